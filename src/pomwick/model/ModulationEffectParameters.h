#pragma once

#include <cstdint>

namespace pomwick
{
// A flanger or phaser instance.
struct ModulationEffectParameters
{
    float rate = 0.0f;     // Hz
    float depth = 0.0f;    // fraction
    float feedback = 0.0f; // -0.8..0.8
    float mix = 0.0f;      // fraction
    std::int32_t shape = 0;
    std::int32_t stages = 0;

    bool operator==(const ModulationEffectParameters&) const = default;
};
} // namespace pomwick
