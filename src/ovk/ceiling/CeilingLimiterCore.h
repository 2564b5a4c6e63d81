#pragma once

#include "ovk/audio/DualStageRelease.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ovk::ceiling
{
// Look-ahead sample-peak limiter core. The gain for a sample is planned from the largest detector
// value within the look-ahead on both sides of it and reached by a straight ramp (a box average of
// the required gain), so the delayed signal never exceeds the ceiling.
class CeilingLimiterCore
{
public:
    // Allocates; never call on the audio thread.
    void prepare(double sampleRate, int lookAhead);
    // Times in ms: fast release, slow release, minimum release, maximum release, dependence,
    // smoothing amount, hold, blend floor, look-back. Hold and look-back are accepted but this core
    // does not build those stages.
    void configureRelease(float fastMs, float slowMs, float minimumMs, float maximumMs, float dependence,
                          float smoothing, float holdMs, float blendFloor, float lookBack);
    void prepareWindowsAndRamps();
    void reset();

    // Limits `left` (and `right`, when given, on its own lane) in place, delayed by the look-ahead.
    // The detectors default to the signals themselves. Returns the smallest gain of the call.
    float process(float* left, float* right, const float* detectLeft, const float* detectRight, int count,
                  float ceiling);
    // process() with a ceiling for each sample, as if each sample were processed alone with its own.
    float process(float* left, float* right, const float* detectLeft, const float* detectRight, int count,
                  const float* ceilings);

    int lookAhead() const { return look; }

    // True when the left lane holds nothing but silence and its release rests: process() of silent
    // samples on that lane alone (as a mono detector) would change nothing but the positions and
    // counters that skipSilence() moves. Costs a scan of the look-ahead.
    bool restsInSilence(float ceiling) const;
    // What process() of `count` silent samples on the left lane alone does to a core that
    // restsInSilence(): the output is silence, the gain 1.
    void skipSilence(int count);

private:
    struct Lane
    {
        // Sliding-window maximum: a monotonic queue of (sample index, value), in a ring.
        std::vector<std::uint64_t> queueIndex;
        std::vector<float> queueValue;
        std::size_t queueHead = 0;
        std::size_t queueSize = 0;
        std::uint64_t sampleIndex = 0;
        // Box average of the required gain over the look-ahead.
        std::vector<float> box;
        std::size_t boxPosition = 0;
        double boxSum = 0.0;
        // Delay of the limited signal.
        std::vector<float> delay;
        std::size_t delayPosition = 0;
        audio::DualStageRelease release;
    };

    // `ceilingAt(i)` gives the ceiling of the call's sample i.
    template<typename CeilingAt>
    float processLanes(float* left, float* right, const float* detectLeft, const float* detectRight,
                       int count, CeilingAt ceilingAt);
    template<typename CeilingAt>
    float processLane(Lane& lane, float* samples, const float* detectors, int count, CeilingAt ceilingAt);
    // The largest of the last 2 look + 1 levels as each of `count` levels enters.
    void windowMaxima(Lane& lane, const float* levels, float* peaks, int count);
    // The box average of the required gain after each of `count` gains enters.
    void boxAverages(Lane& lane, const float* gains, float* averages, int count);

    double rate = 48000.0;
    int look = 1;
    float releaseScale = 1.0f;
    std::size_t delaySamples = 1;
    std::size_t delayMask = 0;
    std::size_t queueMask = 0;
    std::array<Lane, 2> lanes{};
};
} // namespace ovk::ceiling
