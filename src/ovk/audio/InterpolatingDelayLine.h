#pragma once

#include <vector>

namespace ovk::audio
{

// A float ring read at fractional delays with four-point cubic (Catmull-Rom) interpolation.
// Sized once by prepare(); push() and read() never allocate.
class InterpolatingDelayLine
{
public:
    // Holds delays of up to maximumDelay samples; the ring is a few samples longer so that the
    // interpolation's neighbours of the oldest allowed sample are still intact.
    void prepare(int length, int maximumDelay);
    void clear() noexcept;

    // Writes the newest sample.
    void push(float sample) noexcept;

    // The sample `delay` samples behind the newest written one (0 gives the newest).
    float read(float delay) const noexcept;

    int maximumDelay() const noexcept { return largest; }

private:
    std::vector<float> buffer;
    int writePosition = 0;
    int mask = 0;
    int largest = 0;
};

} // namespace ovk::audio
