#pragma once

#include "pomwick/sources/RegionReadiness.h"

#include <juce_core/juce_core.h>

namespace pomwick::ui
{
// What the Object page's audition button says and allows for the region's preparation state.
struct AuditionStatus
{
    juce::String caption;
    juce::String tooltip;
    bool enabled = true;

    // `width` is the button's width; the two widths are those its longer captions need.
    static AuditionStatus of(int width, int shortWidth, int longWidth, RegionReadiness readiness, bool flex);
};
} // namespace pomwick::ui
