#pragma once

#include <cstdint>

namespace pomwick
{
// Tempo and host position of one block or span.
struct Timing
{
    // The host positions the engine counts from: a sample count beyond this bound, or a quarter-note
    // count beyond its own, is ignored.
    static constexpr std::int64_t sampleLimit = 9'000'000'000'000;
    static constexpr double ppqLimit = 1.0e9;

    double bpm = 120.0;
    bool bpmFromHost = false;
    double ppq = 0.0;         // quarter notes at the start of the span, when `hasPpq`
    std::int64_t samples = 0; // samples at the start of the span, when `hasSamples`
    bool hasPpq = false;
    bool hasSamples = false;
    bool playing = true; // true when the host tells nothing
};
} // namespace pomwick
