#pragma once

#include <cstdint>

namespace pomwick
{
// The Park-Miller minimal-standard generator (multiplier 48,271) turned into uniform white noise
// within +-0.3 * sqrt(1.5): deterministic for a seed.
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

    // state * 48,271 mod 2^31 - 1, reduced with the modulus being a Mersenne number: the product
    // (below 2^47) is its low 31 bits plus its high bits, less the modulus once if that reaches it.
    // The same sequence as Schrage's method, without its divisions.
    std::int64_t nextState()
    {
        const auto product = static_cast<std::uint64_t>(state) * 48271u;
        std::uint64_t t = (product & static_cast<std::uint64_t>(modulus)) + (product >> 31);
        if (t >= static_cast<std::uint64_t>(modulus))
            t -= static_cast<std::uint64_t>(modulus);
        state = static_cast<std::int64_t>(t);
        return state;
    }

    float next() { return static_cast<float>((nextState() >> 7) - (1 << 23)) * 4.380029e-8f; }

    std::int64_t current() const { return state; }

private:
    std::int64_t state = 1;
};
} // namespace pomwick
