#include "pomwick/fx/FlangerCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{

void FlangerCore::prepare(double rate)
{
    sampleRate = static_cast<float>(rate);
    samplesPerMs = static_cast<float>(rate / 1000.0);
    const auto length = static_cast<size_t>(static_cast<int>(20.0 * rate / 1000.0) + 2);
    for (auto& line : lines)
        line.assign(length, 0.0f);
    writePositions.fill(0);
}

void FlangerCore::clear() noexcept
{
    for (auto& line : lines)
        std::fill(line.begin(), line.end(), 0.0f);
    writePositions.fill(0);
}

double FlangerCore::lfo(double phase, int row, FlangerShape shape) noexcept
{
    const double offset = 0.25 * row;
    if (shape == FlangerShape::sine)
        return std::sin(2.0 * std::numbers::pi * (phase + offset));
    const double v = phase + offset + 0.25;
    return 1.0 - 4.0 * std::abs(v - std::floor(v) - 0.5);
}

float FlangerCore::process(int row, float input, double phase, float depth, float feedback, double rate,
                           FlangerShape shape) noexcept
{
    sampleRate = static_cast<float>(rate);
    samplesPerMs = static_cast<float>(rate / 1000.0);
    return processSwept(row, input, static_cast<float>(lfo(phase, row, shape)), depth, feedback);
}

float FlangerCore::processSwept(int row, float input, float lfoValue, float depth, float feedback) noexcept
{
    auto& line = lines[static_cast<size_t>(row & 1)];
    if (line.empty())
        return 0.0f;
    const int length = static_cast<int>(line.size());
    int& write = writePositions[static_cast<size_t>(row & 1)];

    // Sweep 0.4 .. 0.4 + 5.6 * depth ms, less one sample because the read comes before the write.
    const float sweepMs = (lfoValue + 1.0f) * 0.5f * depth * 5.6f + 0.4f;
    const float delay = std::clamp(sweepMs * samplesPerMs - 1.0f, 0.0f, static_cast<float>(length - 2));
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

} // namespace pomwick
