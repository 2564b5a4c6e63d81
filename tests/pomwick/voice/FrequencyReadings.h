#pragma once

// Readings of the shared test spectrum in the units the voice tests compare: amplitudes, so that
// a sine of amplitude A reads A, and their ratios in decibels.

#include "pomwick_test/FrequencyAnalysis.h"

#include <algorithm>
#include <cmath>

namespace pomwick::test
{
// Amplitude of the component at `hz`.
inline double amplitude(const FrequencyAnalysis& s, double hz)
{
    return std::pow(10.0, s.levelDb(hz) / 20.0);
}

// The strongest component between `low` and `high`, as an amplitude.
inline double strongest(const FrequencyAnalysis& s, double low, double high)
{
    return std::pow(10.0, s.largestLevelDb(low, high) / 20.0);
}

inline double decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-300));
}
} // namespace pomwick::test
