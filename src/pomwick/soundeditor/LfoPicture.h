#pragma once

#include "pomwick/model/LfoParameters.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace pomwick::ui
{
// The Mod page's picture of one LFO cycle: the shape's value along the cycle and the place of the
// phase handle on it, in the plot's normalised coordinates ((0, 0) at the top left).
class LfoPicture
{
public:
    LfoPicture() = delete;

    static constexpr int points = 256;
    // Drawn points per sample-and-hold step: four steps to the cycle.
    static constexpr int pointsPerStep = 64;

    // The bipolar value of a shape at phase t (0 <= t < 1); shapes outside 1..3 draw a sine here
    // (sample and hold is drawn by steps instead).
    static float shapeValue(std::int32_t shape, double t);
    // The drawn sample-and-hold value of step s, in -1..1.
    static float stepValue(std::uint32_t s);
    // The value drawn at point i (0..255) of a cycle starting at the LFO's phase.
    static float pointValue(const LfoParameters& lfo, int i);
    // The height of a value in the plot, 0 at the top: unipolar values fill it, bipolar ones keep
    // within 0.48 of it around the middle.
    static float heightOf(float value, bool unipolar);
    // The phase handle: on the curve at the cycle's quarter, moving left as the phase grows.
    static juce::Point<float> phaseHandle(const LfoParameters& lfo);
    // The phase after a drag of dx plot widths (right lowers it), within 0..360 degrees.
    static float phaseAfter(float phaseDegrees, float dx);
};
} // namespace pomwick::ui
