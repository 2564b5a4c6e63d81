#pragma once

#include <algorithm>
#include <cmath>

namespace pomwick
{
// The last stage before the device: non-finite samples become 0 and magnitudes above 0.999 are bent
// softly below 1, so nothing the chain does can clip hard or blow up the output.
// Up to this magnitude a finite sample passes unchanged.
inline constexpr float safetyKnee = 0.999f;

inline float safetyStage(float x) noexcept
{
    if (!std::isfinite(x))
        return 0.0f;
    constexpr float knee = safetyKnee;
    const float magnitude = std::abs(x);
    if (magnitude <= knee)
        return x;
    const double k = static_cast<double>(knee);
    const double r = 1.0 - k;
    const double bent = k + r * std::tanh((static_cast<double>(magnitude) - k) / r);
    return std::copysign(std::min(0.99999994f, static_cast<float>(bent)), x);
}
} // namespace pomwick
