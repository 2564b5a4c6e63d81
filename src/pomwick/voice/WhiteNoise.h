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

    std::int64_t nextState()
    {
        state = times(static_cast<std::uint64_t>(state), 48271u);
        return state;
    }

    float next() { return sample(nextState()); }
    // The next `n` samples, those of n calls of next(), worked out several at a time: the state
    // `k` steps on is the state times 48,271^k, so each sample of the run needs only the run's
    // first state.
    void fill(float* out, int n);

    std::int64_t current() const { return state; }

    // `state` (1..modulus - 1) times `multiplier` (1..modulus - 1) mod 2^31 - 1, reduced with the
    // modulus being a Mersenne number: the product (below 2^62) is its low 31 bits plus its high
    // bits, at most 2 (2^31 - 1), and that folded once more is 1..modulus - 1 (modulus itself or 0
    // would be a multiple of the prime modulus, which a product of two numbers below it never is).
    // The same sequence as Schrage's method, without its divisions; lanes of it vectorise.
    static constexpr std::int64_t times(std::uint64_t state, std::uint64_t multiplier)
    {
        constexpr auto low = static_cast<std::uint64_t>(modulus);
        const std::uint64_t product = state * multiplier;
        const std::uint64_t folded = (product & low) + (product >> 31);
        return static_cast<std::int64_t>((folded & low) + (folded >> 31));
    }
    // A state as a noise sample: its top 24 bits centred and scaled (exactly converted, one rounding).
    static constexpr float sample(std::int64_t state)
    {
        return static_cast<float>(static_cast<std::int32_t>(state >> 7) - (1 << 23)) * 4.380029e-8f;
    }

private:
    std::int64_t state = 1;
};
} // namespace pomwick
