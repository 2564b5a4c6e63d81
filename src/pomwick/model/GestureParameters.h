#pragma once

#include <cstdint>

namespace pomwick
{
// The XY gesture pad. `gestureY` is upside down relative to its parameter: 0 at the parameter's 100.
struct GestureParameters
{
    std::int32_t gestureAssignment = 0;
    bool gestureInput = false;
    float gestureX = 0.0f; // 0..1
    float gestureY = 0.0f; // 0..1
    float gestureDepth = 0.0f;
    std::int32_t gestureXTarget = 0; // 0..11
    std::int32_t gestureYTarget = 0; // 0..11
    float gestureXDepth = 0.0f;      // -1..1
    float gestureYDepth = 0.0f;      // -1..1

    bool operator==(const GestureParameters&) const = default;
};
} // namespace pomwick
