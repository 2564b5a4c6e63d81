#pragma once

#include "pomwick/core/PerformanceTimbre.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
// The Wave cutoff moved by the played note (key tracking around note 60), the velocity (softer
// notes close it by up to the velocity amount in octaves) and further `octaves`; unchanged when
// nothing moves it.
inline float cutoffHz(const PerformanceTimbre& timbre, float cutoff, int note, float velocity, float octaves)
{
    const auto finiteOr0 = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    const float k = finiteOr0(std::clamp(timbre.bodyKeyTracking, -1.0f, 1.0f));
    const float v = finiteOr0(std::clamp(timbre.bodyVelocityCutoff, 0.0f, 5.0f));
    const float term = velocity < 0.0f ? -1.0f : std::min(finiteOr0(velocity), 1.0f) - 1.0f;
    const float d = octaves + k * static_cast<float>(std::clamp(note, 0, 127) - 60) / 12.0f + v * term;
    if (d == 0.0f)
        return cutoff;
    return std::clamp(cutoff * std::exp2(d), 20.0f, 20000.0f);
}
} // namespace pomwick
