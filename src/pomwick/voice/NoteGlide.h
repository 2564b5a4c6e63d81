#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pomwick
{
// A voice's pitch in note numbers (fractional) with the glide toward its note.
struct NoteGlide
{
    double current = 60.0;
    double increment = 0.0;
    std::int32_t stepsLeft = 0;

    // Glides from the current pitch to `note` over `milliseconds` (0..1000); 0 jumps at once.
    void target(double note, float milliseconds, double sampleRate)
    {
        const double ms =
            std::isfinite(milliseconds) ? std::clamp(static_cast<double>(milliseconds), 0.0, 1000.0) : 0.0;
        stepsLeft = static_cast<std::int32_t>(std::round(sampleRate * ms / 1000.0));
        if (stepsLeft > 0)
            increment = (note - current) / stepsLeft;
        else
        {
            current = note;
            increment = 0.0;
        }
    }

    // Stands on `note` without a glide.
    void jumpTo(double note)
    {
        current = note;
        increment = 0.0;
        stepsLeft = 0;
    }

    double next()
    {
        if (stepsLeft > 0)
        {
            current += increment;
            --stepsLeft;
        }
        return current;
    }
};
} // namespace pomwick
