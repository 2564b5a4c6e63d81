#pragma once

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/model/UtilityParameters.h"

#include <array>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// What the Utility page draws of the noise layer: an offline render of its noise without the
// envelope, and the places of its graph handles. Message thread only; a private voice, never the
// audio thread's.
class UtilityPreview
{
public:
    UtilityPreview() = delete;

    // "utilityEnabled", "utilityColor", "utilityLevel", "utilityAttack", "utilityDecay",
    // "utilitySustain", "utilityRelease", "utilityFilter", "utilityCutoff", "utilityResonance",
    // "utilityBrownNoise": the values the preview and the curve are made from, in this order.
    static constexpr std::array<const char*, 11> ids{"utilityEnabled",   "utilityColor",     "utilityLevel",
                                                     "utilityAttack",    "utilityDecay",     "utilitySustain",
                                                     "utilityRelease",   "utilityFilter",    "utilityCutoff",
                                                     "utilityResonance", "utilityBrownNoise"};
    using Values = std::array<float, ids.size()>;

    static constexpr double sampleRate = 48000.0;
    static constexpr std::uint32_t seed = 0x3CFEE5EF;
    static constexpr int skipped = 2400;
    static constexpr int length = 512;
    using Samples = std::array<float, length>;

    // The layer as a voice takes it; brown wins over the colour flag.
    static UtilityParameters parameters(const Values& values);
    // 512 samples after 2400 of a fresh voice, with the envelope taken out and the layer on.
    static Samples render(UtilityParameters parameters);

    // The level handle: 0.45 of the plot's height is the whole 0..100 % range.
    static juce::Point<float> levelHandle(float levelPercent);
    static float levelAfter(float levelPercent, float dy);
    // The filter handle: x the cutoff on 20 Hz..20 kHz, y the resonance peak on +12..-48 dB.
    static juce::Point<float> filterHandle(float cutoffHz, float resonance);
    static float cutoffAt(float x);
    static float resonanceAt(float y);
};
} // namespace pomwick::ui
