#include "pomwick/voice/BodyFilter.h"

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

void BodyFilter::computeCoefficients(double fc, double resonance)
{
    fc = fc < 10.0 ? 10.0 : std::min(fc, 0.49 * sampleRate);
    resonance = resonance < 0.1 ? 0.1 : std::min(resonance, 20.0);
    const double g = std::tan(std::numbers::pi * fc / sampleRate);
    const double k = 1.0 / resonance;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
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
        computeCoefficients(static_cast<double>(static_cast<float>(std::exp(smoothedLogCutoff))), smoothedQ);
        settled = true;
    }
}

} // namespace pomwick
