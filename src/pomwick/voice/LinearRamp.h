#pragma once

#include <cstdint>

namespace pomwick
{
// The voice engine's linear ramp: a new target restarts the ramp from the current value over
// `length` samples, and the last step lands exactly on the target.
struct LinearRamp
{
    float value = 0.0f;
    float target = 0.0f;
    float increment = 0.0f;
    std::int32_t stepsLeft = 0;
    std::int32_t length = 1;

    // Stands at `v` with nothing left to do.
    void jumpTo(float v)
    {
        value = target = v;
        increment = 0.0f;
        stepsLeft = 0;
    }

    // Follows `next` (restarting when it changed) and advances one sample.
    float next(float next)
    {
        if (next != target)
        {
            target = next;
            stepsLeft = length;
            increment = (next - value) / static_cast<float>(length);
        }
        if (stepsLeft > 0)
        {
            --stepsLeft;
            value = stepsLeft == 0 ? target : value + increment;
        }
        return value;
    }
};
} // namespace pomwick
