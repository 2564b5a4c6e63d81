#pragma once

#include <algorithm>

namespace ovk::audio
{
// Counts the samples written into a power-of-two ring since it was last cleared, so that a clear
// zeroes only those (a ring that was zeroed stays zero where nothing was written). Resets can come
// in bursts (a panic sends two of them on every channel): each costs what was written since the
// previous one, not the whole ring.
class RingClearing
{
public:
    // One more sample written; the count stops at the ring's length.
    void written(int ringLength) noexcept { count += count < ringLength ? 1 : 0; }
    // `samples` more written.
    void written(int ringLength, int samples) noexcept
    {
        count = count < ringLength ? std::min(ringLength, count + std::max(samples, 0)) : count;
    }

    // Zeroes the `count` newest samples of `ring` (of length mask + 1), whose next write goes to
    // `next`, and starts counting again.
    void clear(float* ring, int mask, int next) noexcept
    {
        const int length = mask + 1;
        const int n = std::min(count, length);
        const int start = (next - n) & mask;
        const int first = std::min(n, length - start);
        std::fill(ring + start, ring + start + first, 0.0f);
        std::fill(ring, ring + (n - first), 0.0f);
        count = 0;
    }

    int pending() const noexcept { return count; }

private:
    int count = 0;
};
} // namespace ovk::audio
