#pragma once

#include <array>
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

    static double lfo(double phase, int row, FlangerShape shape) noexcept;

private:
    std::array<std::vector<float>, 2> lines;
    std::array<int, 2> writePositions{};
    float sampleRate = 48000.0f;
    float samplesPerMs = 48.0f;
};

} // namespace pomwick
