#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ovk::audio
{

// Moves a phase in [0, 1) on by `count` steps of `increment`, exactly as `count` repetitions of
//     phase += increment; if (phase >= 1.0) { phase -= 1.0; ++wraps; }
// would, and returns the wraps. Clocks that only move while nothing sounds cost next to nothing
// this way: while the sum stays within one binade of the phase every step rounds to the same
// multiple of the phase's last bit, so a whole run is one exact multiply-add. Steps that round to
// even, cross a binade or wrap are taken one by one. (No library calls: it runs every block.)
inline std::int64_t advancePhase(double& phase, double increment, std::int64_t count) noexcept
{
    std::int64_t wraps = 0;
    const auto one = [&]
    {
        phase += increment;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            ++wraps;
        }
        --count;
    };
    const auto power = [](int biased)
    { return std::bit_cast<double>(static_cast<std::uint64_t>(biased) << 52); };
    while (count > 0)
    {
        // The phase's biased exponent: a positive normal phase in [2^-899, 1), else one by one.
        const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(phase) >> 52);
        if (biased < 124 || biased > 1022 || !(increment > 0.0 && increment < 1.0))
        {
            one();
            continue;
        }
        const double top = power(biased + 1);      // the binade is [top / 2, top)
        const double lastBit = power(biased - 52); // the phase's last bit
        const double units = increment / lastBit;  // exact: a power of two
        if (units >= 0x1p52)
        {
            one();
            continue;
        }
        const auto whole = static_cast<double>(static_cast<std::int64_t>(units));
        // A step of a half-unit rounds to even and alternates: one by one.
        if (units - whole == 0.5)
        {
            one();
            continue;
        }
        const double step = (units - whole < 0.5 ? whole : whole + 1.0) * lastBit;
        if (step == 0.0)
            return wraps; // every step rounds back to the phase
        // Steps whose exact sum stays below the binade's top (the wrap included) all add `step`.
        const double room = top - phase - increment - lastBit;
        const auto fits = room > 0.0 ? static_cast<std::int64_t>(room / step) : 0;
        if (fits < 2)
        {
            one();
            continue;
        }
        const std::int64_t run = std::min(fits, count);
        phase += static_cast<double>(run) * step;
        count -= run;
    }
    return wraps;
}

} // namespace ovk::audio
