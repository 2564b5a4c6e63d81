#pragma once

#include <cstdint>

namespace pomwick::drawings
{
// The one random source of the sketch generators: Marsaglia's 32-bit xorshift (13, 17, 5). A seed of 0
// would stay 0 forever, so it starts from 1 instead.
class Xorshift32
{
public:
    explicit constexpr Xorshift32(std::uint32_t seed) noexcept : state(seed == 0 ? 1u : seed) {}

    constexpr std::uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    // An output as a fraction of its low 24 or 16 bits.
    static constexpr float fraction24(std::uint32_t u) noexcept
    {
        return static_cast<float>(u & 0xFFFFFFu) / 16777215.0f;
    }
    static constexpr float fraction16(std::uint32_t u) noexcept
    {
        return static_cast<float>(u & 0xFFFFu) / 65535.0f;
    }

private:
    std::uint32_t state;
};
} // namespace pomwick::drawings
