#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ovk::audio
{

// 2^x at about half the cost of std::exp2 and within 2 units in the last place of it, for pitch
// ratios taken per voice and per sample: a frequency off by a relative 4e-16 drifts less than a
// millionth of a cycle in an hour. x is split into k/64 and a remainder within 1/128; 2^(k/64) comes
// from a table (exact powers apart) and the remainder's power from its Taylor series up to the fifth
// term (the first dropped one stays under 4e-17). Beyond +-1000, and for NaN, the library's.
class AccurateExp2
{
public:
    static double of(double x) noexcept
    {
        if (!(std::abs(x) < 1000.0))
            return std::exp2(x);
        // Adding and taking away 1.5 * 2^52 rounds to the nearest whole number without a call or a
        // change of rounding mode; the remainder is exact.
        constexpr double shifter = 6755399441055744.0;
        const double k = (64.0 * x + shifter) - shifter;
        const double t = (64.0 * x - k) * (std::numbers::ln2 / 64.0); // |t| <= ln 2 / 128
        const double p = 1.0 + t * (1.0 + t * (0.5 + t * (1.0 / 6.0 + t * (1.0 / 24.0 + t * (1.0 / 120.0)))));
        const auto whole = static_cast<std::int64_t>(k);
        const std::int64_t octave = whole >> 6; // rounds down, also below 0
        const auto power = std::bit_cast<double>(static_cast<std::uint64_t>(octave + 1023) << 52);
        return table()[static_cast<std::size_t>(whole & 63)] * p * power;
    }

    // 2^(semitones[i] / 12) for n values: what of(semitones[i] / 12.0) gives, to the bit, four at a
    // time on processors with AVX2 (the pitch ratios of a run whose pitch moves every sample).
    static void ofSemitones(const float* semitones, double* out, int n) noexcept;
    // of(x[i]) for n values, to the bit, four at a time with AVX2.
    static void ofRun(const double* x, double* out, int n) noexcept;

private:
    friend struct AccurateExp2Lanes;
    using Table = std::array<double, 64>;
    static const Table& table() noexcept { return steps; }
    static Table make() noexcept
    {
        Table t{};
        for (std::size_t j = 0; j < t.size(); ++j)
            t[j] = std::exp2(static_cast<double>(j) / 64.0);
        return t;
    }
    // Filled before main, never on the audio thread.
    static inline const Table steps = make();
};

} // namespace ovk::audio
