/*
 * Fills one table with a sinc followed by a Blackman window, both stored from the centre outwards
 * at the same step.
 */
#include "pomwick/sources/PreparedSampleReadKernel.h"

#include <cmath>
#include <numbers>

namespace pomwick
{
PreparedSampleReadKernel::PreparedSampleReadKernel() : values(size)
{
    constexpr double pi = std::numbers::pi;
    // sin(x) / x is 0 / 0 at the centre, so its limit is stored directly.
    values[0] = 1.0f;
    for (std::size_t k = 1; k < sincSize; ++k)
    {
        const double x = pi * static_cast<double>(k) / stepsPerUnit;
        values[k] = static_cast<float>(std::sin(x) / x);
    }
    for (std::size_t k = 0; k < windowSize; ++k)
    {
        const double x = pi * static_cast<double>(k) / stepsPerUnit;
        values[sincSize + k] = static_cast<float>(0.42 + 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
}
} // namespace pomwick
