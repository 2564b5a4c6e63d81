/*
 * Groups the pressure, wheel and expression settings into one plain value, compared member by
 * member, which `Controls` carries for each block.
 */
#pragma once

#include <cstdint>

namespace pomwick
{
struct ControllerParameters
{
    std::int32_t pressureMode = 0;
    float pressureCutoff = 0.0f;
    float wheelVibrato = 0.0f;    // percent
    float wheelRate = 0.0f;       // Hz
    float expressionDepth = 0.0f; // 0..1
    std::int32_t wheelPhase = 0;

    bool operator==(const ControllerParameters&) const = default;
};
} // namespace pomwick
