#include "pomwick/fx/MasterTrim.h"

#include <cmath>

namespace pomwick
{
void MasterTrim::prepare(double sampleRate, float gain)
{
    current = gain;
    target = gain;
    remaining = 0;
    step = 0.0f;
    const double samples = std::isfinite(sampleRate) ? std::round(0.02 * sampleRate) : 1.0;
    length = samples < 2.0 ? 1 : static_cast<int>(samples);
}

void MasterTrim::setTargetGain(float gain) noexcept
{
    if (gain == target)
        return;
    target = gain;
    remaining = length;
    step = (gain - current) / static_cast<float>(length);
}

void MasterTrim::apply(float* left, float* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        if (remaining > 0)
        {
            --remaining;
            current = remaining == 0 ? target : current + step;
        }
        left[i] *= current;
        right[i] *= current;
    }
}
} // namespace pomwick
