#pragma once

#include "pomwick/core/LfoParameters.h"
#include "pomwick/core/Timing.h"

#include <cstdint>

namespace pomwick
{
// The clock of one LFO: per voice, or shared by all voices of the instrument.
// Neutral for now: it keeps its phase and reads 0.
struct LfoClock
{
    double phase = 0.0;
    std::int64_t cycles = 0;

    void reset()
    {
        phase = 0.0;
        cycles = 0;
    }

    float next(const LfoParameters&, double, const Timing&, int, unsigned, bool) { return 0.0f; }
};
} // namespace pomwick
