#include "pomwick/voice/BodyFilter.h"

#include "ovk/audio/AccurateExp2.h"
#include "ovk/audio/TurnSine.h"
#include "pomwick/voice/ModulatedCutoff.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace pomwick
{
BodyFilter::BodyFilter()
{
    computeCoefficients(7000.0, 0.707);
    smoothedLogCutoff = std::log(7000.0);
    glide = 1.0 - std::exp(-16.0 / (0.015 * sampleRate));
}

double BodyFilter::targetLogCutoff()
{
    if (cutoffMoved)
    {
        cutoff = modulatedCutoff(baseCutoff, cutoffOctaves);
        cutoffMoved = false;
    }
    if (cutoff != targetFor)
    {
        targetFor = cutoff;
        targetLog = cutoff < 20.0f
                        ? std::log(20.0)
                        : std::log(std::min({0.45 * sampleRate, 20000.0, static_cast<double>(cutoff)}));
    }
    return targetLog;
}

double BodyFilter::glideCutoff(double logCutoff)
{
    // e^x as 2^(x log2 e), within a few units in the last place of the library's exponential, so
    // that the float it is rounded to comes out the same but for rare ties (see its test): std::exp
    // took about 0.5 % of a held note's profile with every layer on, the Wave's and the Utility's
    // cutoffs moving under modulation.
    return static_cast<double>(static_cast<float>(ovk::audio::AccurateExp2::of(logCutoff * std::numbers::log2e)));
}

BodyFilter::Coefficients BodyFilter::coefficients(double fc, double resonance, double sampleRate)
{
    fc = fc < 10.0 ? 10.0 : std::min(fc, 0.49 * sampleRate);
    resonance = resonance < 0.1 ? 0.1 : std::min(resonance, 20.0);
    // tan(pi fc / rate) is s / c, the sine over the cosine of that angle (a quarter turn at most, within
    // 2e-15 of the exact values); multiplying a1's numerator and denominator by resonance c^2 leaves
    // one division where std::tan and two divisions were (the coefficients, taken every 16 samples
    // while a modulated cutoff moves, were 1.9 % of a held note's profile with every layer on, now
    // 1.4 %). Within 1e-14 of the tangent form relative (see its test).
    const auto [s, c] = ovk::audio::TurnSine::both(0.5 * fc / sampleRate);
    const double rs = resonance * s;
    const double inverse = 1.0 / (resonance * (c * c + s * s) + s * c);
    return {resonance * c * c * inverse, rs * c * inverse, rs * s * inverse};
}

void BodyFilter::computeCoefficients(double fc, double resonance)
{
    const Coefficients next = coefficients(fc, resonance, sampleRate);
    a1 = next.a1;
    a2 = next.a2;
    a3 = next.a3;
}

void BodyFilter::start(double rate, bool on, float cutoffHz, float resonance)
{
    sampleRate = rate < 1.0 || !std::isfinite(rate) ? 48000.0 : rate;
    glide = 1.0 - std::exp(-16.0 / (0.015 * sampleRate));
    mixStep = static_cast<float>(1.0 / (0.01 * sampleRate));
    retarget(on, cutoffHz, resonance);
    targetFor = std::numeric_limits<float>::quiet_NaN();
    smoothedLogCutoff = targetLogCutoff();
    smoothedQ = resonance;
    computeCoefficients(std::exp(smoothedLogCutoff), smoothedQ);
    memory = {};
    mix = on ? 1.0f : 0.0f;
    counter = 0;
    settled = false;
}

void BodyFilter::followGlide()
{
    const double logCutoff = smoothedLogCutoff + (targetLogCutoff() - smoothedLogCutoff) * glide;
    const double resonance = smoothedQ + (static_cast<double>(q) - smoothedQ) * glide;
    // Once the glide has settled the coefficients come out the same: keep them.
    if (!settled || logCutoff != smoothedLogCutoff || resonance != smoothedQ)
    {
        smoothedLogCutoff = logCutoff;
        smoothedQ = resonance;
        computeCoefficients(glideCutoff(smoothedLogCutoff), smoothedQ);
        settled = true;
    }
}

} // namespace pomwick
