/*
 * Fills every row up front, so noise starts at full level.
 */
#include "pomwick/voice/PinkNoiseSource.h"

#include <bit>

namespace pomwick
{
void PinkNoiseSource::start(std::uint32_t seed)
{
    white.seed(seed);
    sum = 0.0f;
    for (float& row : rows)
    {
        row = white.next();
        sum += row;
    }
    // The first step counts to 1, renewing row 0.
    counter = 0;
}
} // namespace pomwick
