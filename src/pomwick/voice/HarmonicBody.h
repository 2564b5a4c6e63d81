#pragma once

#include "pomwick/voice/HarmonicRecipe.h"
#include "pomwick/voice/SinePhasor.h"

#include <array>

namespace pomwick
{
// The additive body: up to twelve harmonic partials, each decaying toward its floor.
class HarmonicBody
{
public:
    static constexpr int maximumPartials = 12;

    // False (and a silent body) when the recipe, velocity or sample rate cannot be played.
    bool start(double sampleRate, float velocity, const HarmonicRecipe& recipe);
    float next(double frequencyHz);

private:
    // Partial k sounds at amplitude (decaying * envelope + steady); unused partials hold zeros.
    // Kept as separate arrays so the per-sample loop vectorises.
    std::array<double, maximumPartials> decaying{};
    std::array<double, maximumPartials> steady{};
    std::array<double, maximumPartials> decay{};
    std::array<double, maximumPartials> envelope{};
    int count = 0;
    double sampleRate = 48000.0;
    // The slope of the partials' fade near the top of the band, per hertz: 1 / (8 % of the rate).
    double fadeScale = 1.0 / (0.08 * 48000.0);
    SinePhasor phasor;
    double level = 0.0;
};
} // namespace pomwick
