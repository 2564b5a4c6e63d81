#pragma once

#include <cstdint>

namespace pomwick
{
// Why sample data could not be prepared.
enum class SampleRegionFailure : std::int32_t
{
    invalidKey = 0,
    invalidBounds = 1,
    invalidSource = 2,
    nonFiniteSamples = 3,
    nonFinitePreparedData = 4,
    outOfMemory = 5
};
} // namespace pomwick
