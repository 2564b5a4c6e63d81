#pragma once

#include <cstdint>

namespace pomwick
{
// Tempo and host position of one block or span.
struct Timing
{
    double bpm = 120.0;
    bool bpmFromHost = false;
    double ppq = 0.0;         // quarter notes at the start of the span, when `hasPpq`
    std::int64_t samples = 0; // samples at the start of the span, when `hasSamples`
    bool hasPpq = false;
    bool hasSamples = false;
    bool playing = true; // true when the host tells nothing
};
} // namespace pomwick
