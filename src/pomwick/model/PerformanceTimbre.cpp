/*
 * Adds key tracking, velocity and extra octaves into one shift, then scales the cutoff by that
 * power of two.
 */
#include "pomwick/model/PerformanceTimbre.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
float finiteOrZero(float x)
{
    return std::isfinite(x) ? x : 0.0f;
}
} // namespace

float PerformanceTimbre::cutoffHz(float cutoff, int note, float velocity, float octaves) const
{
    const float k = std::clamp(finiteOrZero(bodyKeyTracking), -1.0f, 1.0f);
    const float v = std::clamp(finiteOrZero(bodyVelocityCutoff), 0.0f, 5.0f);
    const float played = finiteOrZero(velocity);
    // Runs from -1 to 0: velocity 1 gives 0, velocity 0.25 gives -0.75, and a negative velocity
    // counts as 0.
    const float term = played < 0.0f ? -1.0f : std::min(played, 1.0f) - 1.0f;
    const float d = octaves + k * static_cast<float>(std::clamp(note, 0, 127) - 60) / 12.0f + v * term;
    if (d == 0.0f)
        return cutoff;
    return std::clamp(cutoff * std::exp2(d), 20.0f, 20000.0f);
}
} // namespace pomwick
