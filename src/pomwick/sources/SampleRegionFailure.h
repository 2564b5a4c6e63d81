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
    outOfMemory = 5,     // memory ran out, or the data does not fit the region worker's budget
    flexTooShort = 6,    // the region is shorter than a flex bank's analysis window
    flexRenderFailed = 7 // the flex analysis or time-stretching failed
};
} // namespace pomwick
