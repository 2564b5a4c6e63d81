#include "ovk/audio/InterpolatingDelayLine.h"

#include <algorithm>
#include <cmath>

namespace ovk::audio
{

void InterpolatingDelayLine::prepare(int length, int maximumDelay)
{
    buffer.assign(static_cast<size_t>(std::max(length, 4)), 0.0f);
    largest = std::clamp(maximumDelay, 0, static_cast<int>(buffer.size()) - 4);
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
    if (++writePosition >= static_cast<int>(buffer.size()))
        writePosition = 0;
}

float InterpolatingDelayLine::read(float delay) const noexcept
{
    if (buffer.empty())
        return 0.0f;
    const int size = static_cast<int>(buffer.size());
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
    i %= size;
    if (i < 0)
        i += size;
    const auto at = [&](int offset)
    {
        int index = i + offset;
        if (index < 0)
            index += size;
        else if (index >= size)
            index -= size;
        return buffer[static_cast<size_t>(index)];
    };
    const float ym1 = at(-1);
    const float y0 = at(0);
    const float y1 = at(1);
    const float y2 = at(2);
    return y0 + t * ((y1 - ym1) * 0.5f + t * ((ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2) +
                                              t * (1.5f * (y0 - y1) + (y2 - ym1) * 0.5f)));
}

} // namespace ovk::audio
