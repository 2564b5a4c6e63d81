#pragma once

#include "ovk/stretch/ComplexFft.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace pomwick
{
// The DFT of any fixed length W by Bluestein's chirp-z method over a power-of-two FFT of
// M >= 2W - 1 points: the chirp filter is transformed once, each transform then costs two FFTs.
class AnalysisFFT
{
public:
    // Throws std::invalid_argument for W of 0, std::bad_alloc when memory runs out.
    explicit AnalysisFFT(std::size_t length);

    std::size_t size() const { return length; }
    std::size_t paddedSize() const { return fft.size(); }

    // X(k) = sum over n of x(n) exp(-2 pi i k n / W), k = 0..W-1. `input` and `output` hold W values
    // each and may be the same array.
    void forward(const std::complex<double>* input, std::complex<double>* output);

private:
    static std::size_t paddedLength(std::size_t length);

    std::size_t length;
    ovk::stretch::ComplexFft fft;
    std::vector<std::complex<double>> chirp;  // c(k) = exp(-i pi k^2 / W)
    std::vector<std::complex<double>> filter; // the FFT of the conjugate chirp, mirrored
};
} // namespace pomwick
