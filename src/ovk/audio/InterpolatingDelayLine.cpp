#include "ovk/audio/InterpolatingDelayLine.h"

#include <algorithm>
#include <bit>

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
    uncleared = {};
}

void InterpolatingDelayLine::clear() noexcept
{
    if (!buffer.empty())
        uncleared.clear(buffer.data(), mask, writePosition);
}

} // namespace ovk::audio
