#pragma once

namespace pomwick::fx
{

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
    for (int i = 0; i < count; ++i)
        module.process(left[i], right[i]);
}

} // namespace pomwick::fx
