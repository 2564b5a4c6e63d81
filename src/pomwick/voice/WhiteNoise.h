#pragma once

#include <cstdint>

namespace pomwick
{
// The Park-Miller minimal-standard generator (multiplier 48,271, Schrage's method) turned into
// uniform white noise within +-0.3 * sqrt(1.5): deterministic for a seed.
class WhiteNoise
{
public:
    static constexpr std::int64_t modulus = 2147483647;

    void seed(std::uint32_t value)
    {
        state = static_cast<std::int64_t>(value % static_cast<std::uint32_t>(modulus));
        if (state == 0)
            state = 1;
    }

    std::int64_t nextState()
    {
        const std::int64_t hi = state / 44488;
        const std::int64_t lo = state % 44488;
        std::int64_t t = 48271 * lo - 3399 * hi;
        if (t <= 0)
            t += modulus;
        state = t;
        return state;
    }

    float next() { return static_cast<float>((nextState() >> 7) - (1 << 23)) * 4.380029e-8f; }

    std::int64_t current() const { return state; }

private:
    std::int64_t state = 1;
};
} // namespace pomwick
