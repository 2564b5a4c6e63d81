#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace pomwick
{

enum class FlangerShape : int
{
    sine = 0,
    triangle = 1,
};

// The two short modulated delay lines of one flanger sweep shape (row 0 left, row 1 right; the
// right row's LFO runs a quarter cycle ahead).
class FlangerCore
{
public:
    // Sizes the lines for 20 ms and clears them.
    void prepare(double rate);
    void clear() noexcept;

    // Reads the swept delay for `input`, writes the input with its feedback and returns the
    // delayed (wet) sample.
    float process(int row, float input, double phase, float depth, float feedback, double rate,
                  FlangerShape shape) noexcept;

    // The same with the row's LFO value (-1..1) already computed, as the instance does once per
    // sample for both shapes.
    float processSwept(int row, float input, float lfoValue, float depth, float feedback) noexcept;

    // processSwept() for `count` successive samples of one row.
    void processRun(int row, const float* input, const float* lfoValues, float depth, float feedback,
                    float* out, int count) noexcept;
    static double lfo(double phase, int row, FlangerShape shape) noexcept;

    // What processSwept() does to both rows over `count` samples of silence while the lines hold
    // only silence: the write positions move on.
    void rest(int count) noexcept;
    bool holdsSilence() const noexcept;

private:
    // How far behind the write the read falls for an LFO value (-1..1), in samples.
    float delayOf(float lfoValue, float depth, int length) const noexcept;
    // Reads `delay` samples behind `write`, writes the input with its feedback there and moves on;
    // returns the read.
    static float readWrite(std::vector<float>& line, int& write, float input, float delay,
                           float feedback) noexcept;

    std::array<std::vector<float>, 2> lines;
    std::array<int, 2> writePositions{};
    float sampleRate = 48000.0f;
    float samplesPerMs = 48.0f;
};

// Defined here so that the instance, which calls them for every sample, can inline them.
inline double FlangerCore::lfo(double phase, int row, FlangerShape shape) noexcept
{
    const double offset = 0.25 * row;
    if (shape == FlangerShape::sine)
        return std::sin(2.0 * std::numbers::pi * (phase + offset));
    const double v = phase + offset + 0.25;
    // floor(v) through a conversion rather than the library call (two a sample in a running flanger);
    // the same value wherever a 64-bit integer holds v.
    const double truncated =
        std::abs(v) < 0x1p62 ? static_cast<double>(static_cast<long long>(v)) : std::floor(v);
    const double whole = truncated > v ? truncated - 1.0 : truncated;
    return 1.0 - 4.0 * std::abs(v - whole - 0.5);
}

inline float FlangerCore::delayOf(float lfoValue, float depth, int length) const noexcept
{
    // Sweep 0.4 .. 0.4 + 5.6 * depth ms, less one sample because the read comes before the write.
    const float sweepMs = (lfoValue + 1.0f) * 0.5f * depth * 5.6f + 0.4f;
    return std::clamp(sweepMs * samplesPerMs - 1.0f, 0.0f, static_cast<float>(length - 2));
}

inline float FlangerCore::readWrite(std::vector<float>& line, int& write, float input, float delay,
                                    float feedback) noexcept
{
    const int length = static_cast<int>(line.size());
    const int whole = static_cast<int>(delay);
    const float fraction = delay - static_cast<float>(whole);
    int newer = write - whole - 1;
    if (newer < 0)
        newer += length;
    const int older = newer == 0 ? length - 1 : newer - 1;
    const float a = line[static_cast<size_t>(newer)];
    const float read = a + (line[static_cast<size_t>(older)] - a) * fraction;

    line[static_cast<size_t>(write)] = input * (1.0f - std::abs(feedback)) + feedback * read;
    if (++write >= length)
        write = 0;
    return read;
}

inline float FlangerCore::processSwept(int row, float input, float lfoValue, float depth,
                                       float feedback) noexcept
{
    auto& line = lines[static_cast<size_t>(row & 1)];
    if (line.empty())
        return 0.0f;
    return readWrite(line, writePositions[static_cast<size_t>(row & 1)], input,
                     delayOf(lfoValue, depth, static_cast<int>(line.size())), feedback);
}

} // namespace pomwick
