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
    counter = 0;
}

float PinkNoiseSource::next()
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
} // namespace pomwick
