#pragma once

#include "pomwick/sources/SampleRegionKey.h"
#include "pomwick/sources/Source.h"

#include <cstddef>

namespace pomwick
{
// The selected frames of a source cut into a source of their own, with their own mip levels, so
// that a region plays, loops and reads its levels without touching frames outside it. Immutable
// once made and shared as a pointer to const.
struct PreparedSampleRegion
{
    Source source;
    SampleRegionKey key;
    // The source it was cut from: compared as an identity only, never read through.
    const Source* origin = nullptr;

    // Float values held: both channels and all their mip levels.
    std::size_t retainedPcmFrames() const;
};
} // namespace pomwick
