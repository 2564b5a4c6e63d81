/*
 * Computes a DFT of any length as a convolution with a chirp. The constructor prepares the chirp
 * and filter, and forward() reuses them. Both work in the FFT's own buffer, so calls on one object
 * must not overlap.
 */
#include "pomwick/sources/AnalysisFFT.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pomwick
{
std::size_t AnalysisFFT::paddedLength(std::size_t length)
{
    if (length == 0)
        throw std::invalid_argument("The analysis transform needs at least one point.");
    std::size_t m = 2;
    // A length of 5 needs at least 9 points and gets 16.
    while (m < 2 * length - 1)
        m *= 2;
    return m;
}

AnalysisFFT::AnalysisFFT(std::size_t w) : length(w), fft(paddedLength(w)), chirp(w), filter(fft.size())
{
    const std::size_t m = fft.size();
    for (std::size_t k = 0; k < w; ++k)
    {
        // k^2 taken modulo 2W keeps the angle exact for long transforms.
        const auto k2 = static_cast<double>((static_cast<unsigned long long>(k) * k) % (2 * w));
        chirp[k] = std::polar(1.0, -std::numbers::pi * k2 / static_cast<double>(w));
    }
    auto* b = fft.data();
    std::fill(b, b + m, std::complex<double>{});
    b[0] = std::conj(chirp[0]);
    // Negative lags wrap to the end: for W = 5 and M = 16, entries 1..4 and 12..15, which never
    // meet.
    for (std::size_t k = 1; k < w; ++k)
        b[k] = b[m - k] = std::conj(chirp[k]);
    fft.forward();
    std::copy(b, b + m, filter.begin());
}

void AnalysisFFT::forward(const std::complex<double>* input, std::complex<double>* output)
{
    const std::size_t m = fft.size();
    auto* a = fft.data();
    for (std::size_t k = 0; k < length; ++k)
        a[k] = input[k] * chirp[k];
    std::fill(a + length, a + m, std::complex<double>{});
    fft.forward();
    for (std::size_t k = 0; k < m; ++k)
        a[k] *= filter[k];
    fft.inverse();
    // Makes up for the factor M that the forward and inverse pair leaves.
    const double scale = 1.0 / static_cast<double>(m);
    for (std::size_t k = 0; k < length; ++k)
        output[k] = chirp[k] * a[k] * scale;
}
} // namespace pomwick
