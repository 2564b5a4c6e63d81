#pragma once

#include <cstdint>

namespace pomwick
{
// One envelope's settings. Curves: 0 linear, 1 smoothstep, 2 cubic ease-out.
struct AdsrParameters
{
    float attack = 0.0f;  // ms
    float decay = 0.0f;   // ms
    float sustain = 0.0f; // 0..1
    float release = 0.0f; // ms
    std::int32_t attackCurve = 1;
    std::int32_t decayCurve = 2;
    std::int32_t releaseCurve = 2;

    bool operator==(const AdsrParameters&) const = default;
};
} // namespace pomwick
