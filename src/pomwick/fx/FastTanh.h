#pragma once

#include <cmath>

namespace pomwick::fx
{

// tanh for the character stage at well under half the cost of std::tanh: its Taylor series up to
// y^15 below 0.5 (the next terms stay under 5e-9 there) and 1 - 2 / (e^2|y| + 1) above. Within
// 1e-7 of the exact value everywhere and 2e-7 of it relatively, as close as float tanh itself.
inline float fastTanh(float y) noexcept
{
    const float a = std::abs(y);
    if (a < 0.5f)
    {
        const float y2 = y * y;
        return y *
               (1.0f +
                y2 * (-1.0f / 3.0f +
                      y2 * (2.0f / 15.0f +
                            y2 * (-17.0f / 315.0f +
                                  y2 * (62.0f / 2835.0f + y2 * (-1382.0f / 155925.0f +
                                                                y2 * (21844.0f / 6081075.0f +
                                                                      y2 * (-929569.0f / 638512875.0f))))))));
    }
    return std::copysign(1.0f - 2.0f / (std::exp(2.0f * a) + 1.0f), y);
}

} // namespace pomwick::fx
