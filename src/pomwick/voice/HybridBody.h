#pragma once

#include "pomwick/voice/SinePhasor.h"

#include <array>

namespace pomwick
{
// The three-partial hybrid body: a fundamental with two decaying upper partials whose weight
// grows with velocity.
class HybridBody
{
public:
    void start(double sampleRate, float velocity);
    float next(double frequencyHz);

private:
    double sampleRate = 48000.0;
    SinePhasor phasor;
    std::array<double, 3> amplitude{};
    std::array<double, 3> envelope{};
    std::array<double, 3> decay{};
    // Each partial's fade toward the top of the band, for the frequency read last.
    std::array<double, 3> fades{};
    double fadeFrequency = -1.0;
    double increment = 0.0; // the phase step for fadeFrequency
};
} // namespace pomwick
