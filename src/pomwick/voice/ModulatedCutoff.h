#pragma once

#include <algorithm>
#include <cmath>

namespace pomwick
{
// A filter cutoff moved by `octaves` of modulation, kept within 20 Hz..20 kHz; unmoved when the
// modulation is 0.
inline float modulatedCutoff(float cutoff, float octaves)
{
    if (octaves == 0.0f)
        return cutoff;
    return std::clamp(cutoff * std::exp2(octaves), 20.0f, 20000.0f);
}
} // namespace pomwick
