#pragma once

#include "pomwick/model/SampleParameters.h"
#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/Source.h"

#include <cstdint>
#include <memory>

namespace pomwick
{
// A work order for the region worker: the current sound's source and requested window, the
// sound-choice generation it was made at, and the prepared data the sound already holds (offered
// for reuse).
struct RegionRequest
{
    std::shared_ptr<const Source> source;
    SampleParameters window;
    std::uint64_t generation = 0;
    std::shared_ptr<const PreparedSampleRegion> preparedRegion;
    std::shared_ptr<const PreparedFlexBank> flexBank;

    // The same work: same source object, every window field equal (floats by ==, so a NaN never
    // matches) and the same generation. The offered data is not compared.
    bool sameWork(const RegionRequest& other) const
    {
        return source == other.source && generation == other.generation && window == other.window;
    }
};
} // namespace pomwick
