#include "ovk/audio/InterpolatingDelayLine.h"

#include "ovk/rt/FreshPages.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ovk::audio
{

void InterpolatingDelayLine::prepare(int length, int maximumDelay)
{
    // A power-of-two ring lets positions wrap with a mask; it holds at least `length` samples. A
    // two-second ring is over a hundred fresh pages: mapped in with one call, not a fault each.
    const auto ringLength = std::bit_ceil(static_cast<unsigned>(std::max(length, 4)));
    ovk::rt::assignZeros(buffer, ringLength);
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

bool InterpolatingDelayLine::holdsSilence() const noexcept
{
    // Only what read() can reach counts (the ring is longer), and what was not written since the
    // last clear is zero already.
    const int n = buffer.empty() ? 0 : std::min({uncleared.pending(), largest + 4, mask + 1});
    std::uint32_t bits = 0;
    for (int i = 1; i <= n; ++i)
        bits |= std::bit_cast<std::uint32_t>(buffer[static_cast<std::size_t>((writePosition - i) & mask)]);
    return bits == 0u;
}

void InterpolatingDelayLine::rest(int count) noexcept
{
    if (buffer.empty() || count <= 0)
        return;
    // The silence is written, so the part of the ring that read() cannot reach needs no looking at.
    const int length = mask + 1;
    const int n = std::min(count, length);
    const int start = (writePosition + count - n) & mask;
    const int first = std::min(n, length - start);
    std::fill(buffer.begin() + start, buffer.begin() + start + first, 0.0f);
    std::fill(buffer.begin(), buffer.begin() + (n - first), 0.0f);
    writePosition = (writePosition + (count & mask)) & mask;
    uncleared.written(length, count);
}

} // namespace ovk::audio
