#pragma once

#include "pomwick/editor/WaveStrings.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The chalk slate beside the header: the current Wave source as a little chalk wave, wiped off and
// drawn anew during a slate exchange. Painted in the header's 1200-wide scene layout.
struct SceneSlate
{
    strings::Voice current;  // the wave shown, or the new wave during an exchange
    strings::Voice previous; // the old wave during an exchange
    bool waveLayer = true;
    bool exchanging = false;
    bool focused = false;
    float wipe = 0.0f;
    float draw = 1.0f;

    // Two cycles of the voice across `area`, from the share `from` to the share `to` of its width.
    static juce::Path chalk(const strings::Voice& voice, juce::Rectangle<float> area, float to, float from);

    void paint(juce::Graphics& g) const;
};
} // namespace pomwick::ui
