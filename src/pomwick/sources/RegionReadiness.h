#pragma once

#include <cstdint>

namespace pomwick
{
// How far the current sound's prepared sample data is, as the interface shows it.
enum class RegionReadiness : std::int32_t
{
    none = 0, // nothing to prepare
    preparing = 1,
    ready = 2,
    waitingForMemory = 3,
    failed = 4
};
} // namespace pomwick
