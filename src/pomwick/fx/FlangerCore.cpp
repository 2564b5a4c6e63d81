#include "pomwick/fx/FlangerCore.h"

#include "pomwick/fx/QuietMemory.h"

#include <algorithm>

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

void FlangerCore::rest(int count) noexcept
{
    for (std::size_t row = 0; row < 2; ++row)
    {
        const auto length = static_cast<int>(lines[row].size());
        if (length > 0)
            writePositions[row] =
                static_cast<int>((writePositions[row] + static_cast<long long>(count)) % length);
    }
}

bool FlangerCore::holdsSilence() const noexcept
{
    for (const auto& line : lines)
        if (!fx::holdsSilence(line))
            return false;
    return true;
}

void FlangerCore::processRun(int row, const float* input, const float* lfoValues, float depth, float feedback,
                             float* out, int count) noexcept
{
    auto& line = lines[static_cast<size_t>(row & 1)];
    if (line.empty())
    {
        std::fill(out, out + count, 0.0f);
        return;
    }
    const int length = static_cast<int>(line.size());
    int& write = writePositions[static_cast<size_t>(row & 1)];
    // The run's delays first, in a loop of float arithmetic alone that the compiler runs four lanes
    // wide, then the reads and writes along the line: the same operations as processSwept() on every
    // sample (about a fifth of the flanger's cost under full load).
    constexpr int chunk = 64;
    float delays[chunk];
    for (int start = 0; start < count; start += chunk)
    {
        const int n = std::min(chunk, count - start);
        for (int i = 0; i < n; ++i)
            delays[i] = delayOf(lfoValues[start + i], depth, length);
        for (int i = 0; i < n; ++i)
            out[start + i] = readWrite(line, write, input[start + i], delays[i], feedback);
    }
}

float FlangerCore::process(int row, float input, double phase, float depth, float feedback, double rate,
                           FlangerShape shape) noexcept
{
    sampleRate = static_cast<float>(rate);
    samplesPerMs = static_cast<float>(rate / 1000.0);
    return processSwept(row, input, static_cast<float>(lfo(phase, row, shape)), depth, feedback);
}

} // namespace pomwick
