#pragma once

#include <cmath>
#include <cstdint>

namespace ovk::audio
{

// Moves a phase in [0, 1) on by `count` steps of `increment`, exactly as `count` repetitions of
//     phase += increment; if (phase >= 1.0) { phase -= 1.0; ++wraps; }
// would, and returns the wraps. Clocks that only move while nothing sounds cost next to nothing
// this way: while the sum stays within one binade of the phase every step rounds to the same
// multiple of the phase's last bit, so a whole run is one exact multiply-add. Steps that round to
// even, cross a binade or wrap are taken one by one.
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
    while (count > 0)
    {
        if (!(phase > 0.0 && phase < 1.0 && increment > 0.0 && std::isfinite(increment)) || phase < 0x1p-900)
        {
            one();
            continue;
        }
        int exponent = 0;
        std::frexp(phase, &exponent); // phase in [2^(exponent - 1), 2^exponent)
        const double top = std::ldexp(1.0, exponent);
        const double lastBit = std::ldexp(1.0, exponent - 53);
        const double units = increment / lastBit; // exact: a power of two
        const double whole = std::floor(units);
        // A step of a half-unit rounds to even and alternates: one by one.
        if (units - whole == 0.5 || units >= 0x1p52)
        {
            one();
            continue;
        }
        const double step = (units - whole < 0.5 ? whole : whole + 1.0) * lastBit;
        if (step == 0.0)
            return wraps; // every step rounds back to the phase
        // Steps whose exact sum stays below the binade's top (the wrap included) all add `step`.
        const double room = top - phase - increment - lastBit;
        const double fits = step > 0.0 && room > 0.0 ? std::floor(room / step) : 0.0;
        if (fits < 2.0)
        {
            one();
            continue;
        }
        const auto run = static_cast<std::int64_t>(std::fmin(fits, static_cast<double>(count)));
        phase += static_cast<double>(run) * step;
        count -= run;
    }
    return wraps;
}

} // namespace ovk::audio
