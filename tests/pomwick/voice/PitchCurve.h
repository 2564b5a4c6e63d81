#pragma once

// The pitch of a rendered Wave sine over time, in semitones from a reference frequency, read cycle
// by cycle from its zero crossings.

#include "pomwick_test/SignalMeasures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pomwick::test
{
struct PitchCurve
{
    std::vector<double> times, semitones;

    // Readings before `fromSeconds` (the note's onset) are left out.
    PitchCurve(const std::vector<float>& signal, double rate, double referenceHz, double fromSeconds = 0.005)
    {
        for (const PitchReading& r : pitchTrack(signal, rate))
        {
            if (r.seconds < fromSeconds)
                continue;
            times.push_back(r.seconds);
            semitones.push_back(12.0 * std::log2(r.hz / referenceHz));
        }
    }

    double highest() const { return *std::max_element(semitones.begin(), semitones.end()); }
    double lowest() const { return *std::min_element(semitones.begin(), semitones.end()); }
    // Seconds between rising passes through `level` semitones.
    double period(double level = 0.0) const { return crossingPeriod(times, semitones, level); }
};
} // namespace pomwick::test
