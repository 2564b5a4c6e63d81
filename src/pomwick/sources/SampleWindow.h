#pragma once

#include "pomwick/model/SampleParameters.h"

#include <cstddef>
#include <cstdint>

namespace pomwick
{
// The concrete window a player reads for a sound's object-sample settings: first frame, length,
// pitch ratios, fade lengths and gain. The one place where those settings are judged. Runs on the
// audio thread at every note start, so it never allocates, locks or throws.
struct SampleWindow
{
    std::uint8_t region = 0;
    std::uint8_t tracking = 1;
    double first = 0.0;
    double length = 0.0;
    double ratio = 1.0;     // with key tracking: 2^((note - root)/12) * fineRatio
    double fineRatio = 1.0; // 2^(fine/1200)
    double fadeInSamples = 0.0;
    double fadeOutSamples = 0.0;
    float gain = 1.0f;

    // Validates the settings against a source of `frames` frames at `sampleRate` and fills the
    // window for `note`; on false the window is left exactly as it was.
    bool configure(const SampleParameters& parameters, std::size_t frames, double sampleRate, int note);

    // Moves a region's start and end fractions so that they cover at least two frames of a source
    // of `frames` frames, stepping toward 0 for the start and toward 1 for the end so both stay
    // inside 0..1. Applies only to a source of at least 2 frames with finite bounds and
    // 0 <= start < end <= 1; returns whether it changed anything.
    static bool widenToTwoFrames(float& start, float& end, std::size_t frames);
};
} // namespace pomwick
