#include "pomwick/fx/FlangerCore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick
{

void FlangerCore::prepare(double rate)
{
    sampleRate = static_cast<float>(rate);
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
    auto& line = lines[static_cast<size_t>(row & 1)];
    if (line.empty())
        return 0.0f;
    const int length = static_cast<int>(line.size());
    int& write = writePositions[static_cast<size_t>(row & 1)];

    // Sweep 0.4 .. 0.4 + 5.6 * depth ms, less one sample because the read comes before the write.
    const double value = lfo(phase, row, shape);
    const double sweepMs = (value + 1.0) * 0.5 * static_cast<double>(depth) * 5.6 + 0.4;
    const double delay =
        std::clamp((sweepMs - 1000.0 / rate) * rate / 1000.0, 0.0, static_cast<double>(length - 2));
    const int whole = static_cast<int>(delay);
    const auto fraction = static_cast<float>(delay - whole);
    const auto at = [&](int behind)
    {
        int index = write - behind;
        if (index < 0)
            index += length;
        return line[static_cast<size_t>(index)];
    };
    const float newer = at(whole + 1);
    const float older = at(whole + 2);
    const float read = newer + (older - newer) * fraction;

    line[static_cast<size_t>(write)] = input * (1.0f - std::abs(feedback)) + feedback * read;
    if (++write >= length)
        write = 0;
    return read;
}

} // namespace pomwick
