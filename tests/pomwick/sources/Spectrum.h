#pragma once

#include <cstddef>
#include <vector>

namespace pomwick::test
{
// Magnitude spectrum of a signal through a 4-term Blackman-Harris window (sidelobes near
// -92 dB), for measuring tones, images and aliases in rendered audio.
class Spectrum
{
public:
    // The window spans `signal` (cut to `size` samples), zero-padded to `size`, a power of two.
    Spectrum(const std::vector<float>& signal, std::size_t size);

    std::size_t bins() const { return magnitudes.size(); }
    // Bin of a frequency given in cycles per sample (0..0.5).
    // (With zero padding a main lobe spans size / signal length times more bins.)
    std::size_t binOf(double cyclesPerSample) const;
    double frequencyOf(std::size_t bin) const;
    // The strongest bin at or above `fromBin`.
    std::size_t peakBin(std::size_t fromBin = 0) const;
    double power(std::size_t bin) const { return powers[bin]; }
    // Level in dB (relative to a full-scale sine) of a tone, from the power within `radius` bins.
    double levelNear(double cyclesPerSample, std::size_t radius = 4) const;
    // Level in dB of the strongest bin farther than `radius` bins from every listed frequency,
    // ignoring bins below `lowestBin` (DC leakage of the window's edges).
    double strongestOutside(const std::vector<double>& cyclesPerSample, std::size_t radius = 8,
                            std::size_t lowestBin = 4) const;

private:
    std::vector<double> magnitudes; // linear, a full-scale sine centred on a bin peaks at 1
    std::vector<double> powers;
    std::size_t fftSize;
};
} // namespace pomwick::test
