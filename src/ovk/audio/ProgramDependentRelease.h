#pragma once

#include <algorithm>

namespace ovk::audio
{
// Chooses a release time between a minimum and a maximum from the material: dense transients and a
// low crest factor lengthen it. With dependence 0 it answers the base release.
class ProgramDependentRelease
{
public:
    void prepare(double sampleRate);
    // Times in ms; dependence 0..1.
    void setTimes(float minimumMs, float baseMs, float maximumMs, float dependence, float smoothingMs,
                  float multiplier);
    void reset();

    // One detector sample in, the release time in ms out.
    float processSample(float x);
    // processSample() of each of `count` detector samples, the release times into `releases`.
    void processRun(const float* x, float* releases, int count);
    // True when silent samples would give the same release time from now on: no dependence on the
    // program, the release settled and the level too low to move the crest factor.
    bool restsInSilence() const;
    // What `count` calls of processSample(0) do to a state that restsInSilence(): the measures decay
    // as they would, and the release stays.
    void countSilence(int count);
    // The release time every silent sample gives while restsInSilence().
    float restingRelease() const
    {
        return static_cast<float>(std::clamp(smoothed * releaseMultiplier, minimumRelease, maximumRelease));
    }

private:
    // processSample() without dependence on the program.
    float followLevel(float x) noexcept;

    double rate = 48000.0;
    double peakDecay = 0.0;
    double meanSquareCoefficient = 0.0;
    double slowCoefficient = 0.0;
    double smoothingCoefficient = 0.0;

    double minimumRelease = 50.0;
    double baseRelease = 300.0;
    double maximumRelease = 310.0;
    double dependenceAmount = 0.0;
    double releaseMultiplier = 1.0;

    double peak = 0.0;
    double meanSquare = 0.0;
    double crest = 1.0;
    double transientRate = 0.0;
    double smoothed = 0.0;
    long long counter = 0;
};
} // namespace ovk::audio
