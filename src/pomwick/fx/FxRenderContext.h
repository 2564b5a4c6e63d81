#pragma once

#include <cstdint>

namespace pomwick
{
// The render profile fixed when the processor is created.
struct FxRenderContext
{
    std::uint8_t saturationQuality = 0;
    bool twoSaturationProfile = false;
    bool nativeDynamicsProfile = false;
};
} // namespace pomwick
