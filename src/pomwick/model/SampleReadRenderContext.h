#pragma once

#include <cstdint>

namespace pomwick
{
// How the object sample is read, chosen when the processor is built: two flag bytes.
struct SampleReadRenderContext
{
    std::uint8_t sincKernel = 0;  // build the windowed-sinc read kernel
    std::uint8_t liveRegions = 0; // prepare the selected region live

    // Live regions need the sinc kernel as well.
    bool liveRegionsOn() const noexcept { return sincKernel != 0 && liveRegions != 0; }
};
} // namespace pomwick
