#pragma once

#include "ovk/audio/TurnSine.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace pomwick
{
// The phase (0..1) of an additive body with its sine and cosine. Between exact re-syncs from the
// phase (every 256 samples) the pair is rotated by the step of the current frequency, which costs
// four multiplies instead of a sine and a cosine per sample; the rounding between re-syncs stays
// near 1e-13.
class SinePhasor
{
public:
    void reset() { *this = SinePhasor{}; }

    double phase() const { return at; }
    double sine() const { return sinX; }
    double cosine() const { return cosX; }

    // Moves on by `frequency` / `sampleRate` of a cycle (frequency 0..0.5 of the rate).
    void advance(double frequency, double sampleRate) { advanceBy(frequency / sampleRate); }

    // Moves on by `increment` of a cycle (a caller that keeps frequency / sampleRate while the
    // frequency holds saves a division a sample).
    void advanceBy(double increment)
    {
        at += increment;
        if (at >= 1.0)
            at -= 1.0;
        if (++sinceSync >= 256)
        {
            sinceSync = 0;
            const double x = 2.0 * std::numbers::pi * at;
            sinX = std::sin(x);
            cosX = std::cos(x);
            stepExact = false; // the step too is taken afresh at its next change
            return;
        }
        if (increment != stepIncrement)
        {
            // Under vibrato the step changes a little every sample: the step's sine and cosine
            // are turned by the change (whose own sine and cosine need two terms each for 1e-22)
            // instead of taken afresh; the rounding this adds is cleared at every re-sync.
            const double change = increment - stepIncrement;
            if (stepExact && std::abs(change) < 1e-5)
            {
                const double d = 2.0 * std::numbers::pi * change, d2 = d * d;
                const double sinD = d - d * d2 * (1.0 / 6.0);
                const double cosD = 1.0 - d2 * 0.5 + d2 * d2 * (1.0 / 24.0);
                const double turned = stepSin * cosD + stepCos * sinD;
                stepCos = stepCos * cosD - stepSin * sinD;
                stepSin = turned;
            }
            else
            {
                const auto step = ovk::audio::TurnSine::both(increment);
                stepSin = step.sine;
                stepCos = step.cosine;
                stepExact = true;
            }
            stepIncrement = increment;
        }
        const double s = sinX * stepCos + cosX * stepSin;
        cosX = cosX * stepCos - sinX * stepSin;
        sinX = s;
    }

private:
    double at = 0.0;
    double sinX = 0.0;
    double cosX = 1.0;
    double stepIncrement = 0.0;
    double stepSin = 0.0;
    double stepCos = 1.0;
    bool stepExact = true; // the step's sine and cosine were taken afresh since the last re-sync
    std::int32_t sinceSync = 0;
};
} // namespace pomwick
