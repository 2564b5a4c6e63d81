#pragma once

// Windowed FFT spectra of rendered audio for DSP tests: the frequency of the strongest peak, the
// strongest component inside a band, and the level of one bin.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

namespace pomwick::test
{
class Spectrum
{
public:
    // The magnitude spectrum of the first power-of-two samples of `signal` (at most `maxSize`),
    // Blackman-Harris windowed and scaled so that a sine of amplitude A reads A at its peak bin.
    Spectrum(const std::vector<float>& signal, double sampleRate, std::size_t maxSize = 65536)
        : rate(sampleRate)
    {
        std::size_t n = 1;
        while (n * 2 <= std::min(signal.size(), maxSize))
            n *= 2;
        size = n;
        std::vector<std::complex<double>> x(n);
        double windowSum = 0.0, windowEnergy = 0.0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const double p = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
            const double w =
                0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
            windowSum += w;
            windowEnergy += w * w;
            x[i] = static_cast<double>(signal[i]) * w;
        }
        transform(x);
        magnitude.resize(n / 2 + 1);
        for (std::size_t k = 0; k <= n / 2; ++k)
            magnitude[k] = 2.0 * std::abs(x[k]) / windowSum;
        lobeScale = windowSum * windowSum / (static_cast<double>(n) * windowEnergy);
    }

    double binWidth() const { return rate / static_cast<double>(size); }
    std::size_t bins() const { return magnitude.size(); }
    double at(std::size_t bin) const { return magnitude[bin]; }

    // Frequency of the strongest bin in [low, high], refined by a parabola through its neighbours.
    double peakFrequency(double low = 0.0, double high = -1.0) const
    {
        const std::size_t k = strongestBin(low, high);
        if (k == 0 || k + 1 >= magnitude.size())
            return static_cast<double>(k) * binWidth();
        const double a = std::log(magnitude[k - 1] + 1e-300), b = std::log(magnitude[k] + 1e-300),
                     c = std::log(magnitude[k + 1] + 1e-300);
        const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (static_cast<double>(k) + offset) * binWidth();
    }

    // The largest magnitude in [low, high] Hz.
    double peakIn(double low, double high) const { return magnitude[strongestBin(low, high)]; }

    // The amplitude of a sine at `frequency`, from the energy of the window's main lobe (four bins
    // either side), so it does not depend on where the frequency falls between bins.
    double levelAt(double frequency) const
    {
        const double centre = frequency / binWidth();
        const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(centre) - 4.0));
        const auto last = std::min(magnitude.size() - 1, static_cast<std::size_t>(std::ceil(centre) + 4.0));
        double energy = 0.0;
        for (std::size_t k = first; k <= last; ++k)
            energy += magnitude[k] * magnitude[k];
        return std::sqrt(energy * lobeScale);
    }

    static double decibels(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-300)); }

private:
    std::size_t strongestBin(double low, double high) const
    {
        if (high < 0.0)
            high = rate / 2.0;
        const auto first = static_cast<std::size_t>(
            std::clamp(std::ceil(low / binWidth()), 0.0, static_cast<double>(magnitude.size() - 1)));
        const auto last = static_cast<std::size_t>(
            std::clamp(std::floor(high / binWidth()), 0.0, static_cast<double>(magnitude.size() - 1)));
        std::size_t best = first;
        for (std::size_t k = first; k <= last; ++k)
            if (magnitude[k] > magnitude[best])
                best = k;
        return best;
    }

    static void transform(std::vector<std::complex<double>>& x)
    {
        const std::size_t n = x.size();
        for (std::size_t i = 1, j = 0; i < n; ++i)
        {
            std::size_t bit = n >> 1;
            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(x[i], x[j]);
        }
        for (std::size_t len = 2; len <= n; len <<= 1)
        {
            const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
            const std::complex<double> step(std::cos(angle), std::sin(angle));
            for (std::size_t i = 0; i < n; i += len)
            {
                std::complex<double> w(1.0, 0.0);
                for (std::size_t j = 0; j < len / 2; ++j)
                {
                    const auto u = x[i + j];
                    const auto v = x[i + j + len / 2] * w;
                    x[i + j] = u + v;
                    x[i + j + len / 2] = u - v;
                    w *= step;
                }
            }
        }
    }

    double rate;
    double lobeScale = 1.0;
    std::size_t size = 0;
    std::vector<double> magnitude;
};
} // namespace pomwick::test
