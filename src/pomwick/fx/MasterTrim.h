#pragma once

namespace pomwick
{
// The session's output trim. A new gain is reached by a linear ramp from the gain reached so far,
// and the ramp never passes its target.
class MasterTrim
{
public:
    // The ramp length becomes round(0.02 x rate) samples (at least 1); the gain jumps to `gain`.
    void prepare(double sampleRate, float gain);
    // Once per block, before rendering.
    void setTargetGain(float gain) noexcept;
    void apply(float* left, float* right, int count) noexcept;

    float currentGain() const noexcept { return current; }
    int rampLength() const noexcept { return length; }

private:
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int remaining = 0;
    int length = 960;
    float limit = 1.0f;
    bool rising = false;
};
} // namespace pomwick
