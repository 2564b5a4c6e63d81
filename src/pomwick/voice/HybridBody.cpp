/*
 * Sums sines at one, two and three times a frequency that may change every sample, each with its
 * own exponential decay. start sets the weights and decays and rewinds the phase; next reads the
 * phase, sums the partials, decays them and only then advances, so the first sample is at phase
 * zero.
 */
#include "pomwick/voice/HybridBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{
void HybridBody::start(double rate, float velocity)
{
    sampleRate = rate;
    phasor.reset();
    // At velocity 1, q2 is 0.43 and q3 0.1935, so dividing by 1.6235 gives weights of about 0.62,
    // 0.26 and 0.12.
    const double q2 = velocity < 0.0f ? 0.08 : 0.08 + 0.35 * std::min(static_cast<double>(velocity), 1.0);
    const double q3 = 0.45 * q2;
    const double norm = 1.0 + q2 + q3;
    amplitude = {1.0 / norm, q2 / norm, q3 / norm};
    envelope = {1.0, 1.0, 1.0};
    decay = {std::exp(-1.0 / (2.2 * rate)), std::exp(-1.0 / (0.65 * rate)), std::exp(-1.0 / (0.22 * rate))};
    // A clamped frequency is never negative, so -1 makes the first next() work out fades and
    // increment.
    fadeFrequency = -1.0;
}

float HybridBody::next(double frequencyHz)
{
    const double g = std::isnan(frequencyHz) ? 0.0 : std::clamp(frequencyHz, 0.0, 0.49 * sampleRate);
    const double s1 = phasor.sine();
    const double c1 = phasor.cosine();
    const double s2 = 2.0 * s1 * c1;
    // The triple-angle identity, which saves another sine call.
    const double s3 = s1 * (3.0 - 4.0 * s1 * s1);
    const double sines[3] = {s1, s2, s3};
    // The fades and the phase step follow the frequency only: worked out again when it moves.
    if (g != fadeFrequency)
    {
        fadeFrequency = g;
        increment = g / sampleRate;
        // At 48 kHz the fade runs from 19200 to 23040 Hz: with g at 7000, the third partial gets
        // (23040 - 21000) / 3840 = 0.53.
        for (int k = 0; k < 3; ++k)
            fades[static_cast<std::size_t>(k)] =
                std::clamp((0.48 * sampleRate - (k + 1) * g) / (0.08 * sampleRate), 0.0, 1.0);
    }
    double sum = 0.0;
    for (std::size_t k = 0; k < 3; ++k)
        sum += amplitude[k] * envelope[k] * fades[k] * sines[k];
    for (std::size_t k = 0; k < 3; ++k)
    {
        envelope[k] *= decay[k];
        if (envelope[k] < 1e-12)
            envelope[k] = 0.0;
    }
    phasor.advanceBy(increment);
    return static_cast<float>(sum) * 0.42f;
}
} // namespace pomwick
