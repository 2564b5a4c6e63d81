#pragma once

#include <cstdint>

namespace pomwick
{
// The identity of prepared sample data: the request it was made for and its frames in the origin.
struct SampleRegionKey
{
    std::uint64_t token = 0; // non-zero: the sound-choice generation of the request
    std::uint64_t first = 0;
    std::uint64_t last = 0; // inclusive

    bool operator==(const SampleRegionKey&) const = default;
};
} // namespace pomwick
