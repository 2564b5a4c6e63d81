#pragma once

#include "pomwick/voice/HarmonicRecipe.h"

#include <array>

namespace pomwick
{
// The additive body: up to twelve harmonic partials, each decaying toward its floor.
class HarmonicBody
{
public:
    // False (and a silent body) when the recipe, velocity or sample rate cannot be played.
    bool start(double sampleRate, float velocity, const HarmonicRecipe& recipe);
    float next(double frequencyHz);

private:
    struct Partial
    {
        double amplitude = 0.0;
        double decay = 0.0;
        double envelope = 0.0;
        double floor = 0.0;
    };

    std::array<Partial, 12> partials{};
    int count = 0;
    double sampleRate = 48000.0;
    double phase = 0.0;
    double level = 0.0;
};
} // namespace pomwick
