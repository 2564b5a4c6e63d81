/*
 * Holds one saturation's settings, filled by position in TypedControls.cpp, so the member order
 * matters.
 */
#pragma once

#include <cstdint>

namespace pomwick
{
struct SaturationParameters
{
    float drive = 0.0f; // dB
    float trim = 0.0f;  // dB
    float mix = 0.0f;   // fraction
    std::int32_t model = 0;

    bool operator==(const SaturationParameters&) const = default;
};
} // namespace pomwick
