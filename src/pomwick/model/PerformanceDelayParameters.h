/*
 * Holds one delay's settings, which TypedControls.cpp fills by position, so the member order
 * matters.
 */
#pragma once

namespace pomwick
{
struct PerformanceDelayParameters
{
    float time = 0.0f;     // ms
    float feedback = 0.0f; // 0..0.95
    float mix = 0.0f;      // fraction
    bool pingPong = false;

    bool operator==(const PerformanceDelayParameters&) const = default;
};
} // namespace pomwick
