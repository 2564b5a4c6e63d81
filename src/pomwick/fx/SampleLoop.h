#pragma once

namespace pomwick::fx
{

// Runs a per-sample stereo module over a buffer in place.
template<typename Module>
void processEach(Module& module, float* left, float* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        module.process(left[i], right[i]);
}

} // namespace pomwick::fx
