#pragma once

#include <cstddef>
#include <vector>

namespace pomwick::test
{
// Magnitude spectrum of rendered audio for DSP tests: a Blackman-Harris window (sidelobes below
// -92 dB) over the whole signal, zero-padded to a power of two.
class FrequencyAnalysis
{
public:
    FrequencyAnalysis(const std::vector<float>& signal, double sampleRate);

    // Frequency of the largest bin between the given limits (the whole band by default).
    double peakFrequency(double fromHz = 0.0, double toHz = -1.0) const;
    // Level in dB relative to a full-scale sine of the windowed signal at exactly `hz`.
    double levelDb(double hz) const;
    // Level in dB of the largest bin between the limits, skipping the listed frequencies (each
    // with a few bins around it).
    double largestLevelDb(double fromHz, double toHz, const std::vector<double>& skipHz = {}) const;

    double binWidth() const { return rate / static_cast<double>(size); }

private:
    double levelOfBin(std::size_t bin) const;

    std::vector<double> windowed;
    std::vector<double> magnitude;
    std::size_t size = 0;
    double rate = 48000.0;
    double fullScale = 1.0;
};
} // namespace pomwick::test
