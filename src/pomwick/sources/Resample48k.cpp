/*
 * Tabulates one row of filter weights per fractional phase, then forms each output sample as the
 * dot product of one row with the input around its position. The input checks come first and so
 * bound the work: at 192 kHz a row has 512 taps. The table is rebuilt on each call that filters.
 */
#include "pomwick/sources/Resample48k.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pomwick
{
namespace
{
constexpr double outputRate = 48000.0;
constexpr int phases = 1024;
constexpr std::int64_t maxOutput = 1440000;
} // namespace

bool resample48k(std::span<const float> input, double sampleRate, std::vector<float>& output)
{
    const auto length = static_cast<std::int64_t>(input.size());
    if (length < 2 || !std::isfinite(sampleRate) || sampleRate < 8000.0 || sampleRate > 192000.0 ||
        static_cast<double>(length) / sampleRate > 30.0)
        return false;
    if (sampleRate == outputRate)
    {
        output.assign(input.begin(), input.end());
        return true;
    }

    const double q = sampleRate / outputRate; // input samples per output sample
    // The half-width grows with the ratio when decimating: 96 kHz gives q = 2, b = 128 and 256
    // taps, while 44.1 kHz keeps b = 64.
    const int b = static_cast<int>(std::ceil(std::max(q, 1.0) * 64.0));
    const int taps = 2 * b;
    const double cutoff = std::min(1.0 / q, 1.0) * 0.94; // of the input's Nyquist frequency

    std::vector<float> table(static_cast<std::size_t>(phases) * static_cast<std::size_t>(taps));
    std::vector<double> values(static_cast<std::size_t>(taps));
    for (int phase = 0; phase < phases; ++phase)
    {
        float* row = table.data() + static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps);
        double sum = 0.0;
        for (int j = 0; j < taps; ++j)
        {
            // Distance from the read position to tap j; at phase 0 it is zero for j = b - 1.
            const double x = (j - b + 1) - static_cast<double>(phase) / phases;
            const double lowPass = std::abs(x) < 1e-12
                                       ? cutoff
                                       : std::sin(std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
            const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * x / b) +
                                  0.08 * std::cos(2.0 * std::numbers::pi * x / b);
            values[static_cast<std::size_t>(j)] = lowPass * window;
            sum += lowPass * window;
        }
        // Dividing by the row's sum keeps a constant input at the same level whichever phase is
        // picked.
        for (int j = 0; j < taps; ++j)
            row[j] = static_cast<float>(values[static_cast<std::size_t>(j)] / sum);
    }

    auto n = std::llround(static_cast<double>(length) / q);
    // Two samples at 192 kHz would round to one output sample; this raises it to two.
    if (n < 3)
        n = 2;
    n = std::min<std::int64_t>(n, maxOutput);
    std::vector<float> result(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
    {
        // Computed afresh from i, so rounding errors do not build up along the signal.
        const double p = static_cast<double>(i) * q;
        const auto k = static_cast<std::int64_t>(p);
        const int phase = std::clamp(static_cast<int>((p - static_cast<double>(k)) * phases), 0, phases - 1);
        const float* row = table.data() + static_cast<std::size_t>(phase) * static_cast<std::size_t>(taps);
        // Taps over samples outside the signal count as zero: sum only the ones inside.
        const std::int64_t first = k - b + 1;
        // For i = 0 and b = 64, first is -63, so the sum starts at tap 63, which weighs input[0].
        const auto from = static_cast<int>(std::clamp<std::int64_t>(-first, 0, taps));
        const auto to = static_cast<int>(std::clamp<std::int64_t>(length - first, 0, taps));
        double acc = 0.0;
        for (int j = from; j < to; ++j)
            acc +=
                static_cast<double>(input[static_cast<std::size_t>(first + j)]) * static_cast<double>(row[j]);
        result[static_cast<std::size_t>(i)] = static_cast<float>(acc);
    }
    output = std::move(result);
    return true;
}
} // namespace pomwick
