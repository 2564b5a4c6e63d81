#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

namespace pomwick::ui
{
// A filter's magnitude response over 20 Hz to 20 kHz (logarithmic) and +12 to -48 dB, with an
// optional dashed overlay of the ideal resonant low-pass at a cutoff; and the wooden handle.
class BodyFilterPlot
{
public:
    BodyFilterPlot() = delete;

    static constexpr int points = 128;
    using Response = std::array<float, points>;

    // `responseDb[i]` is the level at 20 * 1000^(i / 127) Hz.
    static void paint(juce::Graphics& g, juce::Rectangle<float> area, const Response& responseDb,
                      bool enabled, double resonance, std::optional<float> cutoff);
    static void paintHandle(juce::Graphics& g, juce::Point<float> centre, bool enabled, bool active);

    // The frequency of response point i.
    static double frequency(int i);
    // The ideal two-pole resonant low-pass at 48 kHz (cutoff limited to 20..20000 Hz, Q to 0.5..4).
    static Response idealResponse(double cutoffHz, double resonance);

    // The shared normalised axes: 20 Hz..20 kHz to 0..1, +12..-48 dB to 0..1 (top to bottom).
    static double cutoffToX(double hz);
    static double levelToY(double db);
    static double resonanceToY(double q);

    // Q = 4 and Q = 0.5 on the level axis.
    static constexpr double topY = -0.000686663775987;
    static constexpr double bottomY = 0.3003433318879937;
};
} // namespace pomwick::ui
