#pragma once

#include <cstdint>

namespace pomwick::soundmaker
{
// A 32-bit xorshift generator: the same seed gives the same noise on every machine.
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}

    // Uniform in -1..1.
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483647.5 - 1.0;
    }

    // Uniform in 0..1.
    double unit() { return 0.5 * (next() + 1.0); }

private:
    std::uint32_t state;
};
} // namespace pomwick::soundmaker
