#pragma once

#include "pomwick/model/AdsrParameters.h"

#include <cstdint>

namespace pomwick
{
// The Utility noise layer's settings for one block; copied into each voice at note start.
struct UtilityParameters
{
    bool utilityEnabled = false;
    std::uint32_t utilityColor = 0; // 0 white, 1 pink, 2 brown
    float utilityLevel = 0.0f;      // 0..1
    AdsrParameters envelope;
    bool utilityFilter = false;
    float utilityCutoff = 0.0f; // Hz
    float utilityResonance = 0.0f;

    bool operator==(const UtilityParameters&) const = default;
};
} // namespace pomwick
