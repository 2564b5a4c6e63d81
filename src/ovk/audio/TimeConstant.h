#pragma once

#include <cmath>

namespace ovk::audio
{
// Per-sample coefficient of a one-pole follower with the given time constant: the state keeps this
// share of itself each sample.
inline double timeConstantCoefficient(double milliseconds, double sampleRate)
{
    return std::exp(-1.0 / (milliseconds * 0.001 * sampleRate));
}
} // namespace ovk::audio
