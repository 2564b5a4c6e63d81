#include "ovk/audio/InterpolatingDelayLine.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ovk::audio
{

void InterpolatingDelayLine::prepare(int length, int maximumDelay)
{
    // A power-of-two ring lets positions wrap with a mask; it holds at least `length` samples.
    const auto ringLength = std::bit_ceil(static_cast<unsigned>(std::max(length, 4)));
    buffer.assign(ringLength, 0.0f);
    mask = static_cast<int>(ringLength) - 1;
    largest = std::clamp(maximumDelay, 0, std::max(length, 4) - 4);
    writePosition = 0;
}

void InterpolatingDelayLine::clear() noexcept
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    writePosition = 0;
}

void InterpolatingDelayLine::push(float sample) noexcept
{
    if (buffer.empty())
        return;
    buffer[static_cast<size_t>(writePosition)] = sample;
    writePosition = (writePosition + 1) & mask;
}

float InterpolatingDelayLine::read(float delay) const noexcept
{
    if (buffer.empty())
        return 0.0f;
    // A NaN delay would poison the index arithmetic; read it as the newest sample.
    const float limited = std::isfinite(delay) ? std::clamp(delay, 0.0f, static_cast<float>(largest)) : 0.0f;
    // Split into whole and fractional parts before subtracting from the write position, so that long
    // delays keep the full precision of their fraction.
    const float wholeDelay = std::floor(limited);
    const float fraction = limited - wholeDelay;
    int i = writePosition - 1 - static_cast<int>(wholeDelay);
    float t = 0.0f;
    if (fraction > 0.0f)
    {
        i -= 1;
        t = 1.0f - fraction;
    }
    const float* ring = buffer.data();
    const float ym1 = ring[(i - 1) & mask];
    const float y0 = ring[i & mask];
    const float y1 = ring[(i + 1) & mask];
    const float y2 = ring[(i + 2) & mask];
    return y0 + t * ((y1 - ym1) * 0.5f + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) +
                                              t * (1.5f * (y0 - y1) + (y2 - ym1) * 0.5f)));
}

} // namespace ovk::audio
