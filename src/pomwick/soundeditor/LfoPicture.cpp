/*
 * Computes one LFO cycle as normalised plot points: pointValue samples the curve, heightOf turns
 * values into heights, and phaseHandle and phaseAfter place and drag the handle.
 */
#include "pomwick/soundeditor/LfoPicture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::ui
{
namespace
{
double fraction(double v)
{
    return v - std::floor(v);
}

constexpr std::int32_t sampleAndHold = 4;
} // namespace

float LfoPicture::shapeValue(std::int32_t shape, double t)
{
    switch (shape)
    {
    case 1:
        // Runs from -1 at t = 0 to 1 at 0.5 and back.
        return static_cast<float>(1.0 - 4.0 * std::abs(t - 0.5));
    case 2:
        return static_cast<float>(2.0 * t - 1.0);
    case 3:
        return t < 0.5 ? 1.0f : -1.0f;
    default:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * t));
    }
}

float LfoPicture::stepValue(std::uint32_t s)
{
    std::uint32_t x = s ^ 1u;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    // The mixed top 24 bits, scaled by about 2^-23, span 0..2 before the subtraction.
    return static_cast<float>((x >> 8) ^ (x >> 24)) * 1.192093e-7f - 1.0f;
}

float LfoPicture::pointValue(const LfoParameters& lfo, int i)
{
    if (lfo.shape == sampleAndHold)
        return stepValue(static_cast<std::uint32_t>(i / pointsPerStep));
    // Dividing by 255 makes the last point complete the cycle, wrapping to the first point's
    // phase.
    const double t = fraction(static_cast<double>(lfo.phase) / 360.0 + static_cast<double>(i) / (points - 1));
    return shapeValue(lfo.shape, t);
}

float LfoPicture::heightOf(float value, bool unipolar)
{
    return unipolar ? 1.0f - (value + 1.0f) / 2.0f : 0.5f - 0.48f * value;
}

juce::Point<float> LfoPicture::phaseHandle(const LfoParameters& lfo)
{
    const double b = static_cast<double>(lfo.phase) / 360.0;
    // Phase 180 gives b = 0.5 and u = 0.75; b + u wraps to 0.25.
    const double u = fraction(1.25 - b);
    const float v = lfo.shape == sampleAndHold
                        ? stepValue(static_cast<std::uint32_t>(std::trunc(255.0 * u / pointsPerStep)))
                        : shapeValue(lfo.shape, fraction(b + u));
    return {static_cast<float>(u), heightOf(v, lfo.unipolar)};
}

float LfoPicture::phaseAfter(float phaseDegrees, float dx)
{
    // Stops at the ends without wrapping: 45 dragged right by 0.25 gives 0.
    return std::clamp(phaseDegrees - dx * 360.0f, 0.0f, 360.0f);
}
} // namespace pomwick::ui
