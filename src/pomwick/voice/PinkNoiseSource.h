#pragma once

#include "pomwick/voice/WhiteNoise.h"

#include <array>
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
    float next();

private:
    WhiteNoise white;
    std::array<float, 16> rows{};
    float sum = 0.0f;
    std::uint32_t counter = 0;
};
} // namespace pomwick
