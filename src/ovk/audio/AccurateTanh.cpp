#include "ovk/audio/AccurateTanh.h"

#include "ovk/audio/AccurateExp2.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace ovk::audio
{
void accurateTanh(const double* x, double* out, int n) noexcept
{
    constexpr int chunk = 256;
    std::array<double, chunk> powers;
    for (int from = 0; from < n; from += chunk)
    {
        const int count = std::min(chunk, n - from);
        // e^2|x| as 2^(2|x| log2 e); the size is capped where tanh is 1 to the last bit already
        // (std::min keeps a NaN).
        for (int i = 0; i < count; ++i)
            powers[static_cast<std::size_t>(i)] = std::min(std::abs(x[from + i]), 20.0) * (2.0 * std::numbers::log2e);
        AccurateExp2::ofRun(powers.data(), powers.data(), count);
        for (int i = 0; i < count; ++i)
            out[from + i] = std::copysign(1.0 - 2.0 / (powers[static_cast<std::size_t>(i)] + 1.0), x[from + i]);
    }
}
} // namespace ovk::audio
