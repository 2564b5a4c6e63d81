#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace pomwick::fx
{

// True when every sample of both channels is +0: a block that changes nothing in a module whose
// memory holds only silence.
inline bool silentSpan(const float* left, const float* right, int count) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
        bits |= std::bit_cast<std::uint32_t>(left[i]) | std::bit_cast<std::uint32_t>(right[i]);
    return bits == 0u;
}

// process() for every sample of a buffer, or the module's own processSamples() where it has one
// (which gives the same samples).
template<typename Module>
void processSamples(Module& module, float* left, float* right, int count) noexcept
{
    if constexpr (requires { module.processSamples(left, right, count); })
        module.processSamples(left, right, count);
    else
        for (int i = 0; i < count; ++i)
            module.process(left[i], right[i]);
}

// Runs a per-sample stereo module over a buffer in place. A module that is off and settled only
// keeps its clocks moving: effects that are off cost next to nothing with no notes playing.
template<typename Module>
void processEach(Module& module, float* left, float* right, int count) noexcept
{
    if (module.idle())
    {
        module.skip(count);
        return;
    }
    processSamples(module, left, right, count);
}

// processEach() inside a chain that knows whether the block is silent (`silent`, updated for the
// next module): a module whose memory holds only silence passes a silent block over and only moves
// its clocks, which gives the same samples and state as processing it. Returns true when it did.
template<typename Module>
bool processEach(Module& module, float* left, float* right, int count, bool& silent) noexcept
{
    if (module.idle())
    {
        module.skip(count);
        return false;
    }
    if (silent && module.resting())
    {
        module.rest(count);
        return true;
    }
    processSamples(module, left, right, count);
    module.heard(silent, count);
    silent = silent && silentSpan(left, right, count);
    return false;
}

} // namespace pomwick::fx
