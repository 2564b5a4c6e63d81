#pragma once

#include "pomwick/sources/Source.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace pomwick
{
// The analysis a flex bank's renders share: each channel split into a harmonic part (sustained,
// tonal) and a percussive part (the rest) by median filtering of the spectrogram, and the attacks
// found in the energy envelope. Runs on the region worker's thread.
struct FlexAnalysis
{
    struct Attack
    {
        int position = 0;      // frame in the region
        double strength = 0.0; // the smoothed energy at the attack's peak
    };

    // Analyses the whole region. Throws std::invalid_argument ("Flex selection shorter than analysis
    // window") for a region shorter than the analysis window, FlexCancelled when `cancel` (may be
    // empty) answers true at a spectral frame, and std::bad_alloc when memory runs out.
    FlexAnalysis(const Source& region, const std::function<bool()>& cancel);

    // The analysis window for a rate: 2 * nearest(rate * 2048 / 44100 / 2), ties to even
    // (2,230 frames at 48 kHz, 2,048 at 44.1 kHz).
    static std::size_t windowLength(double rate);

    std::vector<float> left;
    std::vector<float> right; // a copy of `left` for a mono region
    std::vector<float> harmonicLeft;
    std::vector<float> harmonicRight;
    std::vector<float> percussiveLeft;  // `left` minus `harmonicLeft`
    std::vector<float> percussiveRight; // `right` minus `harmonicRight`
    std::vector<Attack> attacks;        // sorted by position
    int sampleRate = 0;
};
} // namespace pomwick
