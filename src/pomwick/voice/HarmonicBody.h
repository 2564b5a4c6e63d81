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
    // Inline, and on processors with AVX2 and FMA one call with the partials and the phasor in it
    // (the phasor's products fused there too: within an ulp of a float of the unfused form, at a few
    // samples in a million): the calls through the Wave layer's source switch, the body and its
    // partials took about 8 % of the layer with its pitch and cutoff moving (24.5 -> 22.6 ns a sample).
    float next(double frequencyHz)
    {
        if (count == 0)
            return 0.0f;
#if defined(__x86_64__)
        if (widePartials)
            return nextWide(frequencyHz);
#endif
        return nextPortable(frequencyHz);
    }

private:
    // What a sample's partials read besides their own state.
    struct Step
    {
        double g;       // the frequency, held within 0..0.49 of the rate
        double fadeTop; // where the fade near the top of the band reaches 0
        bool faded;     // whether any partial reaches the fade
    };
    Step stepFor(double frequencyHz) const;
    // The sample out of the partials' sum; the phasor moves on.
    float finish(double sum, double g);
#if defined(__x86_64__)
    static const bool widePartials; // decided once, while the program loads
    float nextWide(double frequencyHz);
#endif
    float nextPortable(double frequencyHz);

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
