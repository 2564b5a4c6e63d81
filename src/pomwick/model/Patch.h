#pragma once

#include "pomwick/model/BodyKind.h"
#include "pomwick/model/SampleParameters.h"
#include "pomwick/model/Sketch.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace pomwick
{
// Prepared audio is defined with the sample sources; a Patch only shares it.
struct Source;
struct PreparedSampleRegion;
struct PreparedFlexBank;

// Everything about the current sound that is not a parameter value. A plain value: copies share the
// prepared audio, moves hand it over, and nothing else is owned, so a copy into a preallocated slot
// never allocates.
struct Patch
{
    std::shared_ptr<const Source> source;
    // The region the Object layer plays: set only while the region setting of `preparedFor` is on.
    std::shared_ptr<const PreparedSampleRegion> activeRegion;
    // The region prepared for the requested window, whether or not the region setting is on.
    std::shared_ptr<const PreparedSampleRegion> preparedRegion;
    std::shared_ptr<const PreparedFlexBank> flexBank;
    // The settings the prepared audio above was made for; engaged whenever any of it is attached.
    std::optional<SampleParameters> preparedFor;
    Sketch sketch;
    BodyKind bodyKind = BodyKind::hybrid;
    std::int32_t rootNote = 48;
    bool fixedPitch = false;
    bool sketchBendsNotes = false;
    bool waveLayer = false;
    std::int32_t drawerIndex = -1; // -1 for none, else the drawer object 0..8
};
} // namespace pomwick
