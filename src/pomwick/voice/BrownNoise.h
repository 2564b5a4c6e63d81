#pragma once

#include "pomwick/voice/WhiteNoise.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace pomwick
{
// Brown noise: white noise through a one-pole lowpass at 5 Hz, scaled to keep unit variance gain.
class BrownNoise
{
public:
    void start(std::uint32_t seed, double sampleRate)
    {
        white.seed(seed);
        const double rate = std::isfinite(sampleRate) && sampleRate >= 8000.0 && sampleRate <= 384000.0
                                ? sampleRate
                                : 48000.0;
        const double k = 2.0 * std::numbers::pi * 5.0 / rate;
        a = std::exp(-k);
        b = std::sqrt(1.0 - std::exp(-2.0 * k));
        y = 0.0;
    }

    float next() { return follow(white.next()); }
    // The next sample from a white sample given instead of the own one: a white noise seeded alike
    // gives the own one to the bit, so its owner can take it once for both.
    float follow(float whiteSample)
    {
        y = a * y + b * static_cast<double>(whiteSample);
        return static_cast<float>(y);
    }

private:
    WhiteNoise white;
    double y = 0.0;
    double a = 0.0;
    double b = 0.0;
};
} // namespace pomwick
