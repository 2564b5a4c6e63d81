#pragma once

#include <array>

namespace pomwick
{

// The phaser's allpass coefficient (tan w - 1) / (tan w + 1), w = pi x corner / rate, as a function of
// the sweep position u = (LFO + 1) x depth in 0..2, where the corner is 180 x 20^(u / 2) Hz kept
// below 0.4 x the rate. Read from a cubic Hermite table of its values and slopes, which costs a
// fraction of the exp and tan it replaces and is as close: within 4e-7 of the exact coefficient at
// every rate (float exp and tan are within 4.3e-7 at 8 kHz).
class AllpassSweepTable
{
public:
    static constexpr int intervals = 512;

    // Fills the table; `rate` is already within 8 kHz..384 kHz.
    void prepare(double rate);

    float operator()(float u) const noexcept
    {
        const float x = (u > 0.0f ? (u < end ? u : end) : 0.0f) * knotsPerUnit;
        int i = static_cast<int>(x);
        i = i < intervals ? i : intervals - 1;
        const float t = x - static_cast<float>(i);
        const auto k = static_cast<std::size_t>(i);
        const float t2 = t * t;
        const float t3 = t2 * t;
        return (2.0f * t3 - 3.0f * t2 + 1.0f) * value[k] + (t3 - 2.0f * t2 + t) * slope[k] +
               (3.0f * t2 - 2.0f * t3) * value[k + 1] + (t3 - t2) * slope[k + 1];
    }

    // The coefficient computed directly, in double.
    static double exact(double u, double rate) noexcept;

private:
    std::array<float, intervals + 1> value{};
    // Slopes per interval (the derivative times the knot spacing).
    std::array<float, intervals + 1> slope{};
    float end = 2.0f;
    float knotsPerUnit = intervals / 2.0f;
};

} // namespace pomwick
