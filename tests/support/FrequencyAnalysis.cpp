/*
 * Turns a signal into a windowed copy and a magnitude spectrum once, in the constructor, and
 * answers level and frequency questions from them. peakFrequency() and largestLevelDb() search the
 * spectrum's bins, while levelDb() goes back to the windowed samples to measure one exact
 * frequency. Levels share the `fullScale` reference, so results of the two kinds can be compared.
 */
#include "pomwick_test/FrequencyAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace pomwick::test
{
namespace
{
// In-place radix-2 transform; the length must be a power of two, which the constructor's padding
// ensures.
void fft(std::vector<std::complex<double>>& data)
{
    const std::size_t n = data.size();
    // Puts the data in bit-reversed order by counting `j` upwards from its top bit: with n = 8, i
    // = 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Joins transforms of half the length into longer ones, 2, 4, 8 and so on up to n; `w` is the
    // rotation for bin k and advances by `step`.
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length)
        {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}
} // namespace

FrequencyAnalysis::FrequencyAnalysis(const std::vector<float>& signal, double sampleRate) : rate(sampleRate)
{
    // The smallest power of two that holds the signal: 1000 samples give 1024. An empty signal
    // gives 1.
    size = 1;
    while (size < signal.size())
        size <<= 1;
    std::vector<std::complex<double>> data(size);
    const double n = static_cast<double>(signal.size());
    double windowSum = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        // The lower limit of 1 avoids dividing by zero for a signal of one sample.
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / std::max(n - 1.0, 1.0);
        const double w =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        windowSum += w;
        data[i] = static_cast<double>(signal[i]) * w;
    }
    // Copied before fft() overwrites `data`, because levelDb() needs the samples in time order.
    windowed.resize(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        windowed[i] = data[i].real();
    fft(data);
    // The input is real, so the upper half mirrors the lower one: 1024 points leave 513 bins.
    magnitude.resize(size / 2 + 1);
    for (std::size_t i = 0; i < magnitude.size(); ++i)
        magnitude[i] = std::abs(data[i]);
    // A sine of amplitude 1 has a spectral peak of half the window's sum, so it reads as 0 dB and
    // one of amplitude 0.5 as about -6 dB. The tiny minimum keeps later divisions valid for an
    // empty signal.
    fullScale = std::max(windowSum / 2.0, 1e-30);
}

double FrequencyAnalysis::levelOfBin(std::size_t bin) const
{
    return 20.0 * std::log10(std::max(magnitude[bin] / fullScale, 1e-15));
}

double FrequencyAnalysis::peakFrequency(double fromHz, double toHz) const
{
    const auto last = magnitude.size() - 1;
    // Limits are rounded down to a bin: with bins of 46.875 Hz, 100 Hz starts the search at bin 2,
    // which is 93.75 Hz. A negative `toHz` means up to the last bin.
    const auto from = std::min(last, static_cast<std::size_t>(std::max(0.0, fromHz / binWidth())));
    const auto to = toHz < 0.0 ? last : std::min(last, static_cast<std::size_t>(toHz / binWidth()));
    std::size_t best = from;
    for (std::size_t i = from; i <= to; ++i)
        if (magnitude[i] > magnitude[best])
            best = i;
    // Parabolic interpolation on the log magnitude refines the peak between bins.
    if (best > 0 && best < last)
    {
        const double a = std::log(std::max(magnitude[best - 1], 1e-30));
        const double b = std::log(std::max(magnitude[best], 1e-30));
        const double c = std::log(std::max(magnitude[best + 1], 1e-30));
        const double denominator = a - 2.0 * b + c;
        // The peak moves towards the larger neighbour: logs of -1, 0 and -3 give 0.5 * 2 / -4 =
        // -0.25 bins. Three equal values have no curvature and give no shift.
        const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
        return (static_cast<double>(best) + offset) * binWidth();
    }
    return static_cast<double>(best) * binWidth();
}

double FrequencyAnalysis::levelDb(double hz) const
{
    // A single-frequency transform has no scalloping loss, unlike the nearest bin.
    const double step = 2.0 * std::numbers::pi * hz / rate;
    std::complex<double> sum(0.0, 0.0);
    for (std::size_t i = 0; i < windowed.size(); ++i)
        sum += windowed[i] * std::polar(1.0, -step * static_cast<double>(i));
    return 20.0 * std::log10(std::max(std::abs(sum) / fullScale, 1e-15));
}

double FrequencyAnalysis::largestLevelDb(double fromHz, double toHz, const std::vector<double>& skipHz) const
{
    // The window's main lobe reaches 4 bins to each side without padding, and padding less than
    // doubles the length, so 8 bins cover the lobe of a skipped tone.
    const double guard = 8.0 * binWidth();
    // Also the result when no bin qualifies; it equals the floor of levelOfBin().
    double best = -300.0;
    for (std::size_t i = 0; i < magnitude.size(); ++i)
    {
        const double hz = static_cast<double>(i) * binWidth();
        if (hz < fromHz || hz > toHz)
            continue;
        const bool skipped =
            std::any_of(skipHz.begin(), skipHz.end(), [&](double s) { return std::abs(hz - s) <= guard; });
        if (!skipped)
            best = std::max(best, levelOfBin(i));
    }
    return best;
}
} // namespace pomwick::test
