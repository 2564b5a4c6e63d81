/*
 * Follows a detector signal and gives a smoothed release time in ms for each sample. With
 * dependence, processSample() measures peak, mean square, crest factor and transient rate, builds
 * a target from them and smooths it; without dependence, followLevel() tracks just the level and
 * heads for the base release. restsInSilence() tells when the release has settled, so that a
 * caller can use restingRelease() and countSilence() instead of processing silent samples.
 * prepare() comes before setTimes(), which computes its smoothing from the stored rate.
 */
#include "ovk/audio/ProgramDependentRelease.h"

#include "ovk/audio/TimeConstant.h"

#include <algorithm>
#include <cmath>

namespace ovk::audio
{
void ProgramDependentRelease::prepare(double sampleRate)
{
    rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0;
    peakDecay = timeConstantCoefficient(0.5, rate);
    meanSquareCoefficient = timeConstantCoefficient(50.0, rate);
    slowCoefficient = timeConstantCoefficient(200.0, rate);
    // Holds until setTimes() replaces it; a later prepare() puts 500 ms back.
    smoothingCoefficient = timeConstantCoefficient(500.0, rate);
}

void ProgramDependentRelease::setTimes(float minimumMs, float baseMs, float maximumMs, float dependence,
                                       float smoothingMs, float multiplier)
{
    // The minimum must not exceed the maximum: both are later the bounds of std::clamp, which is
    // undefined for reversed ones.
    minimumRelease = minimumMs;
    baseRelease = baseMs;
    maximumRelease = maximumMs;
    const double previousDependence = dependenceAmount;
    dependenceAmount = std::clamp(static_cast<double>(dependence), 0.0, 1.0);
    if (previousDependence == 0.0 && dependenceAmount != 0.0)
    {
        // Without dependence only the level was followed: the program measures start afresh.
        peak = 0.0;
        // The mean square and the smoothed release carry on, since followLevel() kept them up to
        // date.
        crest = 1.0;
        transientRate = 0.0;
        counter = 0;
    }
    // The floor keeps the coefficient below 1; a negative time would give one above 1 and the
    // release would grow without end.
    smoothingCoefficient = timeConstantCoefficient(std::max(static_cast<double>(smoothingMs), 0.01), rate);
    releaseMultiplier = multiplier;
}

void ProgramDependentRelease::reset()
{
    peak = 0.0;
    meanSquare = 0.0;
    crest = 1.0;
    transientRate = 0.0;
    // The release climbs from zero and is held at the minimum meanwhile: with 50 and 300 ms, 500
    // ms smoothing and multiplier 1, for about 91 ms.
    smoothed = 0.0;
    counter = 0;
}

bool ProgramDependentRelease::restsInSilence() const
{
    if (dependenceAmount != 0.0 || !(std::sqrt(meanSquare) <= 1e-6))
        return false;
    const double low = minimumRelease;
    const double target = low + (baseRelease - low) * (1.0 - dependenceAmount);
    // Takes one smoothing step exactly as followLevel() does and asks for the same bits back. Keep
    // the two expressions alike, or the equality proves nothing about the next sample.
    return smoothed * smoothingCoefficient + target * (1.0 - smoothingCoefficient) == smoothed;
}

void ProgramDependentRelease::countSilence(int count)
{
    // Once the measures have decayed to zero they stay there: the rest of the run changes nothing.
    for (int i = 0; i < count && (peak != 0.0 || meanSquare != 0.0 || transientRate != 0.0); ++i)
    {
        peak *= peakDecay;
        meanSquare = meanSquare * meanSquareCoefficient + (1.0 - meanSquareCoefficient) * 0.0;
        transientRate *= slowCoefficient;
    }
    counter += count;
}

inline float ProgramDependentRelease::followLevel(float x) noexcept
{
    // The program's part of the target is multiplied by 0: the base release, to the bit, without the
    // peak, crest and transient measures (a third of the limiter's cost in a busy rack). The level is
    // still followed for restsInSilence().
    const double magnitude = std::abs(static_cast<double>(x));
    const double square = magnitude * magnitude;
    const double low = minimumRelease;
    meanSquare = meanSquare * meanSquareCoefficient + (1.0 - meanSquareCoefficient) * square;
    const double target = low + (baseRelease - low) * (1.0 - dependenceAmount);
    smoothed = smoothed * smoothingCoefficient + target * (1.0 - smoothingCoefficient);
    // The multiplier acts after the smoothing, so a change is heard at once, but the limits still
    // hold: 300 ms times 2 with a maximum of 310 gives 310.
    return static_cast<float>(std::clamp(smoothed * releaseMultiplier, low, maximumRelease));
}

void ProgramDependentRelease::processRun(const float* x, float* releases, int count)
{
    // The dependence is asked once a run, and the level follower runs without a call a sample.
    if (dependenceAmount == 0.0)
        for (int i = 0; i < count; ++i)
            releases[i] = followLevel(x[i]);
    else
        for (int i = 0; i < count; ++i)
            releases[i] = processSample(x[i]);
}

float ProgramDependentRelease::processSample(float x)
{
    if (dependenceAmount == 0.0)
        return followLevel(x);
    const double magnitude = std::abs(static_cast<double>(x));
    const double square = magnitude * magnitude;
    const double low = minimumRelease;
    const double previousPeak = peak;
    peak = magnitude > peak ? magnitude : peak * peakDecay;
    meanSquare = meanSquare * meanSquareCoefficient + (1.0 - meanSquareCoefficient) * square;
    const double rms = std::sqrt(meanSquare);
    // Near silence the ratio would be meaningless or divide by zero, so the crest factor keeps its
    // last value.
    if (rms > 1e-6)
        crest = 0.99 * crest + 0.01 * peak / rms;

    // A transient must stand out from the level and also raise the peak by over a tenth within one
    // sample; a steady loud passage fails the second test.
    if (peak > 1.5 * rms && peak > 1.1 * previousPeak)
    {
        // Averages the inverse of the distance between transients. The counter is 0 when two come
        // on successive samples, hence the floor of 1.
        transientRate = slowCoefficient * transientRate +
                        (1.0 - slowCoefficient) / static_cast<double>(std::max(counter, 1LL));
        counter = 0;
    }
    else
    {
        ++counter;
        transientRate *= slowCoefficient;
    }

    // Maps a crest factor of 1 to 1, 10.5 to 0.5, and 20 or more to 0.
    const double crestPart = 1.0 - (std::clamp(crest, 1.0, 20.0) - 1.0) / 19.0;
    const double factor = 0.5 * std::clamp(transientRate * 1000.0, 0.0, 1.0) + 0.5 * crestPart;
    // With 50, 300 and 310 ms and a factor of 0.5, dependence 1 gives 50 + 260 x 0.5 = 180 ms and
    // dependence 0.5 gives 50 + 125 + 65 = 240 ms.
    const double target = low + (baseRelease - low) * (1.0 - dependenceAmount) +
                          (maximumRelease - low) * factor * dependenceAmount;
    smoothed = smoothed * smoothingCoefficient + target * (1.0 - smoothingCoefficient);
    return static_cast<float>(std::clamp(smoothed * releaseMultiplier, low, maximumRelease));
}
} // namespace ovk::audio
