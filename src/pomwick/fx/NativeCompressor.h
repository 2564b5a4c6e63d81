#pragma once

#include "ovk/audio/KneeShaper.h"
#include "ovk/audio/LinearRamp.h"
#include "pomwick/model/CompressorParameters.h"

namespace pomwick
{

// The rack's compressor slot: a stereo-linked feed-forward peak compressor with a quadratic soft
// knee, attack and release smoothing of the gain reduction in dB, make-up gain and a parallel mix.
class NativeCompressor
{
public:
    void prepare(double rate);
    void reset() noexcept;

    // Once per block, before processing.
    void configure(bool on, const CompressorParameters& parameters) noexcept;
    // One stereo sample in place; whether the applied gain differs from 1.
    bool process(float& left, float& right) noexcept;
    // process() for `count` samples of each channel in place; returns the largest meter() of them and
    // leaves meter() at the last one's.
    float processRun(float* left, float* right, int count) noexcept;
    // What process() does to `count` samples when it would leave them as they are and its state would
    // not move (off and settled, or nothing to compress with no reduction held): then true, and
    // nothing is left to do. Otherwise false, and nothing happened.
    bool passUnchanged(const float* left, const float* right, int count) noexcept;

    // The gain reduction in dB that the output shows, after the mix.
    float meter() const noexcept { return shown; }
    double reduction() const noexcept { return smoothedReduction; }

private:
    // One sample's gain before the mix's share of it is shown, and the gain applied.
    struct Step
    {
        double shownGain;
        float gain;
    };
    Step compressSample(float& left, float& right) noexcept;
    static float shownOf(double shownGain) noexcept;

    float coefficientFor(float milliseconds) const noexcept;
    // Jumps (reset) or ramps (configure) every setting but the mix to the stored values.
    void follow(bool jump) noexcept;

    ovk::audio::LinearRamp threshold, ratio, knee, makeup, mix, attack, release;
    ovk::audio::KneeShaper shaper;
    CompressorParameters settings{-18.0f, 3.0f, 15.0f, 120.0f, 6.0f, 0.0f, 1.0f};
    double sampleRate = 48000.0;
    double smoothedReduction = 0.0;
    float shown = 0.0f;
    bool on = false;
};

} // namespace pomwick
