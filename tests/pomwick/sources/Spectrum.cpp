/*
 * Measures tones in a signal by windowing it, zero-padding it to the transform size and running a
 * radix-2 FFT once in the constructor. The result is kept in two scalings of the same bins:
 * magnitudes, for reading a single bin, and powers, for adding up the bins of a lobe. The queries
 * only read these tables. The size must be a power of two, because the FFT splits its data in
 * halves down to pairs.
 */
#include "Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace pomwick::test
{
namespace
{
void fft(std::vector<std::complex<double>>& data)
{
    const std::size_t n = data.size();
    // Puts the data in bit-reversed order, with j counting as i does but from the top bit down:
    // for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair comes up twice; swapping only when i < j keeps the second visit from undoing
        // the first.
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Joins neighbouring transforms of half the length in place, doubling the length until one
    // spans all the data.
    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length)
        {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const auto u = data[i + k];
                const auto v = data[i + k + length / 2] * w;
                data[i + k] = u + v;
                data[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

double toDb(double magnitude)
{
    // The floor keeps silence at -300 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(magnitude, 1e-15));
}
} // namespace

Spectrum::Spectrum(const std::vector<float>& signal, std::size_t size) : fftSize(size)
{
    // The window spans the signal (or its first `size` samples); the rest is zero padding.
    const std::size_t length = std::min(signal.size(), size);
    std::vector<std::complex<double>> data(size);
    double windowSum = 0.0;
    double windowPower = 0.0;
    // Taking at least 2 avoids a division by zero for a signal of one sample.
    const double denominator = static_cast<double>(std::max<std::size_t>(length, 2) - 1);
    for (std::size_t i = 0; i < length; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / denominator;
        const double window = 0.35875 - 0.48829 * std::cos(phase) + 0.14128 * std::cos(2.0 * phase) -
                              0.01168 * std::cos(3.0 * phase);
        windowSum += window;
        windowPower += window * window;
        data[i] = static_cast<double>(signal[i]) * window;
    }
    fft(data);
    // The input is real, so the bins above size / 2 only mirror those below.
    magnitudes.resize(size / 2 + 1);
    powers.resize(size / 2 + 1);
    for (std::size_t i = 0; i < magnitudes.size(); ++i)
    {
        // A sine's amplitude is split between its bin and the mirrored one, hence the 2; dividing
        // by the window's sum undoes the window's gain.
        magnitudes[i] = 2.0 * std::abs(data[i]) / windowSum;
        // Scaled so that the powers of a sine's main lobe add up to its squared amplitude.
        powers[i] = 4.0 * std::norm(data[i]) / (static_cast<double>(size) * windowPower);
    }
}

std::size_t Spectrum::binOf(double cyclesPerSample) const
{
    // Rounds to the nearest bin: 0.1 of 1024 is 102.4, so bin 102.
    const auto bin = static_cast<std::size_t>(std::lround(cyclesPerSample * static_cast<double>(fftSize)));
    return std::min(bin, magnitudes.size() - 1);
}

double Spectrum::frequencyOf(std::size_t bin) const
{
    return static_cast<double>(bin) / static_cast<double>(fftSize);
}

std::size_t Spectrum::peakBin(std::size_t fromBin) const
{
    const auto from =
        magnitudes.begin() + static_cast<std::ptrdiff_t>(std::min(fromBin, magnitudes.size() - 1));
    return static_cast<std::size_t>(std::max_element(from, magnitudes.end()) - magnitudes.begin());
}

double Spectrum::levelNear(double cyclesPerSample, std::size_t radius) const
{
    // The power of the whole main lobe, so a tone between two bins reads its true level.
    const std::size_t centre = binOf(cyclesPerSample);
    // The indices are unsigned, so centre - radius would wrap round to a huge value near bin 0.
    const std::size_t from = centre > radius ? centre - radius : 0;
    const std::size_t to = std::min(centre + radius, powers.size() - 1);
    double power = 0.0;
    for (std::size_t bin = from; bin <= to; ++bin)
        power += powers[bin];
    return toDb(std::sqrt(power));
}

double Spectrum::strongestOutside(const std::vector<double>& cyclesPerSample, std::size_t radius,
                                  std::size_t lowestBin) const
{
    // Stays 0, and so reads -300 dB, if every bin is excluded.
    double strongest = 0.0;
    for (std::size_t bin = lowestBin; bin < magnitudes.size(); ++bin)
    {
        const bool excluded = std::any_of(cyclesPerSample.begin(), cyclesPerSample.end(),
                                          [&](double f)
                                          {
                                              const std::size_t centre = binOf(f);
                                              return (bin > centre ? bin - centre : centre - bin) <= radius;
                                          });
        if (!excluded)
            strongest = std::max(strongest, magnitudes[bin]);
    }
    return toDb(strongest);
}
} // namespace pomwick::test
