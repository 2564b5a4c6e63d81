#pragma once

#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/SampleRegionFailure.h"

#include <variant>

namespace pomwick
{
// Cuts a region out of a source off the audio thread. Never throws: every problem, memory
// exhaustion included, comes back as a failure value; the origin is only read.
class SampleRegionPreparation
{
public:
    static constexpr std::uint64_t maximumSpan = 1439999; // last - first: 30 s at 48 kHz

    static std::variant<PreparedSampleRegion, SampleRegionFailure> prepare(const Source& source,
                                                                           SampleRegionKey key) noexcept;
};
} // namespace pomwick
