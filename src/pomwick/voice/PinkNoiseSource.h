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
        ++counter;
        const int row = std::countr_zero(counter);
        if (row <= 15)
        {
            const float fresh = white.next();
            sum += fresh - rows[static_cast<std::size_t>(row)];
            rows[static_cast<std::size_t>(row)] = fresh;
        }
        if ((counter & 0xFFFFu) == 0)
        {
            sum = 0.0f;
            for (float r : rows)
                sum += r;
        }
        return (sum + white.next()) * 0.24253562503633297f;
    }

private:
    WhiteNoise white;
    std::array<float, 16> rows{};
    float sum = 0.0f;
    std::uint32_t counter = 0;
};
} // namespace pomwick
