#pragma once

#include <cstdint>

namespace ovk::preset
{
// Where a preset comes from.
enum class PresetSource : std::int32_t
{
    none = 0,
    factory = 1,
    user = 2,
};
} // namespace ovk::preset
