#pragma once

namespace pomwick
{
// The session's output trim with a linear gain ramp.
class MasterTrim
{
public:
    void prepare(double sampleRate, float gain);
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
};
} // namespace pomwick
