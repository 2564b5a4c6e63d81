#pragma once

#include "ovk/audio/ProgramDependentRelease.h"

namespace ovk::audio
{
// Gain envelope of one limiter lane: instant attack, then a fast and a slow one-pole return toward
// the target gain, blended by where the program-dependent release time lies between the two.
class DualStageRelease
{
public:
    void prepare(double sampleRate);
    void setReleaseTimes(float fastMs, float slowMs);
    void setBlendFloor(float floor);
    ProgramDependentRelease& programRelease() { return program; }
    void reset();

    // target: the gain the envelope must not exceed; detector: the level that drives the release
    // choice. Returns the gain.
    float process(float target, float detector);
    // process() of each of `count` targets and detectors, the gains into `gains`.
    void processRun(const float* targets, const float* detectors, float* gains, int count);
    // True when silent samples would meet a settled program release: then skipRest() stands in for
    // process(target, 0), working only the envelopes' recurrences.
    bool restsInSilence() const { return program.restsInSilence(); }
    // What `count` calls of process(target, 0) do to a state that restsInSilence().
    void skipRest(float target, int count);

private:
    // One sample of the blend and of both envelopes toward the target gain `v`.
    void step(double v, double position) noexcept;

    ProgramDependentRelease program;
    double rate = 48000.0;
    float fastRelease = 50.0f;
    float slowRelease = 300.0f;
    double fastCoefficient = 0.0;
    double slowCoefficient = 0.0;
    double blendCoefficient = 0.0;
    float blendFloor = 0.0f;
    double fast = 1.0;
    double slow = 1.0;
    double blend = 0.5;
};
} // namespace ovk::audio
