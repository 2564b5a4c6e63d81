#pragma once

#include "ovk/audio/RingClearing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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
    // Zeroes what was written since the last clear (the rest of the ring is zero already).
    void clear() noexcept;

    // Writes the newest sample.
    void push(float sample) noexcept;

    // The sample `delay` samples behind the newest written one (0 gives the newest).
    float read(float delay) const noexcept;

    // Where a read `delay` samples back lands: worked out once while the delay holds still, it
    // spares the clamp, floor and fraction of every sample (the samples read are the same).
    struct Tap
    {
        int back = 1; // the second of the four samples read, this many behind the write position
        float t = 0.0f;
    };
    Tap tap(float delay) const noexcept;
    float read(Tap tap) const noexcept;
    // What read(at) gives over `count` successive samples, each followed by a push, taken before
    // those pushes: the same values while count <= at.back - 2 (every read lands behind what the run
    // writes).
    void readRun(Tap at, float* out, int count) const noexcept;
    // push() for `count` successive samples.
    void pushRun(const float* samples, int count) noexcept;

    int maximumDelay() const noexcept { return largest; }

    // True when every sample read() can reach is +0.
    bool holdsSilence() const noexcept;
    // `count` pushes of +0.
    void rest(int count) noexcept;

private:
    // The four-point read whose second sample is at ring position i.
    float readAt(int i, float t) const noexcept;

    std::vector<float> buffer;
    int writePosition = 0;
    int mask = 0;
    int largest = 0;
    RingClearing uncleared;
};

// Defined here so that the delays reading the line every sample can inline them.
inline void InterpolatingDelayLine::push(float sample) noexcept
{
    if (buffer.empty())
        return;
    buffer[static_cast<std::size_t>(writePosition)] = sample;
    writePosition = (writePosition + 1) & mask;
    uncleared.written(mask + 1);
}

inline InterpolatingDelayLine::Tap InterpolatingDelayLine::tap(float delay) const noexcept
{
    const float limited = std::isfinite(delay) ? std::clamp(delay, 0.0f, static_cast<float>(largest)) : 0.0f;
    const float wholeDelay = std::floor(limited);
    const float fraction = limited - wholeDelay;
    Tap result{1 + static_cast<int>(wholeDelay), 0.0f};
    if (fraction > 0.0f)
    {
        result.back += 1;
        result.t = 1.0f - fraction;
    }
    return result;
}

inline float InterpolatingDelayLine::readAt(int i, float t) const noexcept
{
    const float* ring = buffer.data();
    const float ym1 = ring[(i - 1) & mask];
    const float y0 = ring[i & mask];
    const float y1 = ring[(i + 1) & mask];
    const float y2 = ring[(i + 2) & mask];
    return y0 + t * ((y1 - ym1) * 0.5f + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) +
                                              t * (1.5f * (y0 - y1) + (y2 - ym1) * 0.5f)));
}

inline float InterpolatingDelayLine::read(Tap at) const noexcept
{
    return buffer.empty() ? 0.0f : readAt(writePosition - at.back, at.t);
}

inline void InterpolatingDelayLine::readRun(Tap at, float* out, int count) const noexcept
{
    for (int n = 0; n < count; ++n)
        out[n] = buffer.empty() ? 0.0f : readAt(writePosition + n - at.back, at.t);
}

inline void InterpolatingDelayLine::pushRun(const float* samples, int count) noexcept
{
    if (buffer.empty() || count <= 0)
        return;
    for (int n = 0; n < count; ++n)
        buffer[static_cast<std::size_t>((writePosition + n) & mask)] = samples[n];
    writePosition = (writePosition + count) & mask;
    uncleared.written(mask + 1, count);
}

inline float InterpolatingDelayLine::read(float delay) const noexcept
{
    return read(tap(delay));
}

} // namespace ovk::audio
