#pragma once

#include "pomwick/editor/WaveStrings.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The blend picture under the header's title: one chalk string from the object's sound into the
// Wave's shape, with a knob at the Object/Wave balance. Painted in the header's 1200-wide layout.
struct SceneBlend
{
    bool waveLayer = true;
    float objectShare = 1.0f;              // the Object layer's share of the balance, 0..1
    const strings::Trace* trace = nullptr; // the object's 128 peaks; none draws a flat object
    strings::Voice voice;

    // The string this blend draws.
    strings::Joined string() const;

    void paint(juce::Graphics& g) const;
};
} // namespace pomwick::ui
