#pragma once

#include "pomwick/model/LfoParameters.h"
#include "pomwick/model/Timing.h"

#include <cstdint>

namespace pomwick
{
// The clock of one LFO: per voice, or shared by all voices of the instrument. It advances one
// sample per call and gives the LFO's value for that sample.
struct LfoClock
{
    double phase = 0.0;
    std::int64_t cycles = 0;

    void reset()
    {
        phase = 0.0;
        cycles = 0;
    }

    // `sampleIndex` places the sample within the render call, for the clock locked to the host;
    // `seed` decides the sample-and-hold sequence; `shared` allows locking to the host position.
    float next(const LfoParameters& parameters, double sampleRate, const Timing& timing, int sampleIndex,
               unsigned seed, bool shared);
};
} // namespace pomwick
