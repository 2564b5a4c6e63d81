#pragma once

#include <array>
#include <cstdint>

namespace pomwick
{
// An additive recipe: partial k (from 1) sounds at k times the fundamental and decays from its
// level toward a floor; softer notes lower the upper partials by their velocity exponents.
struct HarmonicRecipe
{
    struct Partial
    {
        double level = 0.0;          // amplitude, at least 0
        double decaySeconds = 1.0;   // time constant, above 0
        double floor = 0.0;          // share of the amplitude that never decays, 0..1
        double velocityExponent = 0; // at least 0
    };

    std::array<Partial, 12> partials{};
    std::uint64_t count = 0; // partials used, 1..12
    double velocityFloor = 0.0;
    double level = 0.0;
};

namespace recipes
{
extern const HarmonicRecipe pocketKeys;
extern const HarmonicRecipe felt;
extern const HarmonicRecipe tines;
extern const HarmonicRecipe reed;
} // namespace recipes

// The recipe of a Wave shape: 1 pocket keys, 5 felt, 6 tines, 7 reed; 2 a sine, 3 an additive
// saw and any other shape an additive square.
HarmonicRecipe waveformRecipe(int shape);
} // namespace pomwick
