#pragma once

#include "pomwick/voice/WhiteNoise.h"

#include <array>
#include <bit>
#include <cstdint>

namespace pomwick
{
// Pink noise by the Voss-McCartney method: sixteen rows of white noise, row r renewed every 2^(r+1)
// samples, summed with one fresh white sample. The running sum is rebuilt every 65,536 samples so
// rounding never accumulates.
class PinkNoiseSource
{
public:
    void start(std::uint32_t seed);
    // Inline: the Utility layer takes one every sample beside its other colours.
    float next()
    {
        return step([this] { return white.next(); });
    }

    // A run of samples in two steps, the same as next() for each to the bit: draw() works out the
    // white samples that the next `n` samples take, several at a time (see WhiteNoise::fill), into
    // `draws` (room for 2 n); then next(at) gives each sample from them in turn, `at` starting at
    // `draws` and moving past the ones it takes.
    void draw(float* draws, int n)
    {
        // Two each, but one at a multiple of 65,536 of the counter (where no row is renewed).
        const auto rebuilds = ((counter & 0xFFFFu) + static_cast<std::uint32_t>(n)) >> 16;
        white.fill(draws, 2 * n - static_cast<int>(rebuilds));
    }
    float next(const float*& at)
    {
        return step([&at] { return *at++; });
    }

private:
    // One sample, with `draw` giving the white samples in the order they are drawn.
    template<typename Draw>
    float step(Draw&& draw)
    {
        ++counter;
        const int row = std::countr_zero(counter);
        if (row <= 15)
        {
            const float fresh = draw();
            sum += fresh - rows[static_cast<std::size_t>(row)];
            rows[static_cast<std::size_t>(row)] = fresh;
        }
        if ((counter & 0xFFFFu) == 0)
        {
            sum = 0.0f;
            for (float r : rows)
                sum += r;
        }
        return (sum + draw()) * 0.24253562503633297f;
    }

    WhiteNoise white;
    std::array<float, 16> rows{};
    float sum = 0.0f;
    std::uint32_t counter = 0;
};
} // namespace pomwick
