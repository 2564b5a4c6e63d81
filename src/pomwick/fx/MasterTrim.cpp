#include "pomwick/fx/MasterTrim.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
void MasterTrim::prepare(double sampleRate, float gain)
{
    current = gain;
    target = gain;
    limit = gain;
    rising = false;
    remaining = 0;
    step = 0.0f;
    // Checked and bounded while still a double: no rate above the largest the rack supports (384 kHz)
    // can make a length an int cannot hold.
    const double samples = std::isfinite(sampleRate) ? std::round(0.02 * std::min(sampleRate, 384000.0)) : 1.0;
    length = samples < 2.0 ? 1 : static_cast<int>(samples);
}

void MasterTrim::setTargetGain(float gain) noexcept
{
    limit = gain;
    rising = gain > current;
    if (gain == target)
        return;
    target = gain;
    remaining = length;
    step = (gain - current) / static_cast<float>(length);
}

void MasterTrim::apply(float* left, float* right, int count) noexcept
{
    int i = 0;
    for (; i < count && remaining > 0; ++i)
    {
        current += step;
        if (--remaining == 0)
            current = target;
        // Float steps may overshoot; the gain stops at the target instead.
        const float gain = rising ? std::min(limit, current) : std::max(limit, current);
        left[i] *= gain;
        right[i] *= gain;
    }
    if (i == count || current == 1.0f)
        return;
    for (; i < count; ++i)
    {
        left[i] *= current;
        right[i] *= current;
    }
}
} // namespace pomwick
