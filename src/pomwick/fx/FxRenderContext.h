#pragma once

#include <cstdint>

namespace pomwick
{
// How the saturation stages oversample. Every value but `none` gives each stage a fixed latency
// of 31 samples, whatever the factor in use.
enum class SaturationQuality : std::int32_t
{
    none = 0,
    fixed4x = 1,
    fixed8x = 2,
    // The factor follows the oversampling parameters, block by block.
    chosen = 3,
    chosenAlternate = 4,
};

// The render profile, fixed when the processor is created and handed to every rack graph.
struct FxRenderContext
{
    SaturationQuality saturationQuality = SaturationQuality::none;
    // Saturation 2 exists (and adds its latency).
    bool twoSaturationProfile = false;
    // The compressor slot and the output limiter exist (and the limiter adds its look-ahead).
    bool nativeDynamicsProfile = false;
};
} // namespace pomwick
