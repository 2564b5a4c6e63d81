#pragma once

namespace ovk::audio
{

// A setting that moves linearly to its target over a fixed number of samples; the last step lands
// exactly on the target. A new target restarts the ramp from the value reached.
class LinearRamp
{
public:
    void setLength(int samples) noexcept { length = samples < 1 ? 1 : samples; }
    int rampLength() const noexcept { return length; }

    // Jumps straight to `value` with no ramp running.
    void reset(float value) noexcept
    {
        current = value;
        goal = value;
        step = 0.0f;
        remaining = 0;
    }

    void setTarget(float value) noexcept
    {
        if (value == goal)
            return;
        goal = value;
        remaining = length;
        step = (goal - current) / static_cast<float>(length);
    }

    // Follows `value` (restarting the ramp when it changed) and advances one sample.
    float follow(float value) noexcept
    {
        setTarget(value);
        return next();
    }

    float next() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            if (--remaining == 0)
                current = goal;
        }
        return current;
    }

    // next() for each of `count` samples, into `values`.
    void run(float* values, int count) noexcept
    {
        int i = 0;
        for (; i < count && remaining > 0; ++i)
            values[i] = next();
        for (; i < count; ++i)
            values[i] = current;
    }

    float value() const noexcept { return current; }
    float target() const noexcept { return goal; }
    bool moving() const noexcept { return remaining > 0; }

private:
    float current = 0.0f;
    float goal = 0.0f;
    float step = 0.0f;
    int remaining = 0;
    int length = 1;
};

} // namespace ovk::audio
