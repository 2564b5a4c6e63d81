#include "ovk/audio/Oversampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ovk::audio
{
namespace
{
// Eight running partial sums keep the loop vectorisable without reassociating float maths.
inline float dot(const float* a, const float* b, int n)
{
    float partial[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            partial[k] += a[i + k] * b[i + k];
    float sum = ((partial[0] + partial[1]) + (partial[2] + partial[3])) +
                ((partial[4] + partial[5]) + (partial[6] + partial[7]));
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

// Four floats processed together (GCC and Clang vector extension).
using Float4 = float __attribute__((vector_size(16)));

Float4 load4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Every phase of one upsampled input: out[k] = gain x sum over j of table[j][k] x window[j], four
// phases per vector operation.
template<int Factor>
void allPhases(const float* table, const float* window, int perPhase, float gain, float* out)
{
    static_assert(Factor % 4 == 0);
    constexpr int lanes = Factor / 4;
    Float4 sum[lanes] = {};
    for (int j = 0; j < perPhase; ++j)
    {
        const Float4 w = Float4{} + window[j];
        const float* taps = table + j * Factor;
        for (int q = 0; q < lanes; ++q)
            sum[q] += load4(taps + 4 * q) * w;
    }
    for (int q = 0; q < lanes; ++q)
    {
        const Float4 scaled = sum[q] * gain;
        std::memcpy(out + 4 * q, &scaled, sizeof scaled);
    }
}

// Two phases: two taps of each per step keep the vector full.
template<>
void allPhases<2>(const float* table, const float* window, int perPhase, float gain, float* out)
{
    Float4 sum{};
    int j = 0;
    for (; j + 2 <= perPhase; j += 2)
        sum += load4(table + 2 * j) * Float4{window[j], window[j], window[j + 1], window[j + 1]};
    float even = sum[0] + sum[2];
    float odd = sum[1] + sum[3];
    for (; j < perPhase; ++j)
    {
        even += table[2 * j] * window[j];
        odd += table[2 * j + 1] * window[j];
    }
    out[0] = gain * even;
    out[1] = gain * odd;
}

void allPhases(int factor, const float* table, const float* window, int perPhase, float gain, float* out)
{
    switch (factor)
    {
    case 2:
        return allPhases<2>(table, window, perPhase, gain, out);
    case 4:
        return allPhases<4>(table, window, perPhase, gain, out);
    case 8:
        return allPhases<8>(table, window, perPhase, gain, out);
    case 16:
        return allPhases<16>(table, window, perPhase, gain, out);
    default:
        return allPhases<32>(table, window, perPhase, gain, out);
    }
}

int factorOf(int mode)
{
    return mode >= 1 && mode <= 5 ? 1 << mode : 1;
}
} // namespace

Oversampler::Oversampler() = default;

void Oversampler::prepareCapacity(double sampleRate, int maxBlock, int channels, FilterQuality quality,
                                  bool large)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    maxBlockSize = maxBlock > 0 ? maxBlock : 512;
    channelCount = channels < 2 ? 1 : 2;
    filterQuality = quality >= shortFilter && quality <= longFilter ? quality : mediumFilter;
    const std::size_t outputSize =
        large && maxBlockSize < 65536 ? std::size_t{2097152} : static_cast<std::size_t>(maxBlockSize) * 32u;
    for (auto& channel : channelState)
    {
        channel.output.assign(outputSize, 0.0f);
        channel.upHistory.assign(2 * historyLength, 0.0f);
        channel.downHistory.assign(2 * historyLength, 0.0f);
    }
    generateAllFilters();
    selectBank();
    clearHistories();
}

void Oversampler::setMode(int mode)
{
    storedModes[static_cast<std::size_t>(modeSelector)] = mode >= 1 && mode <= 3 ? mode : 0;
    selectBank();
    clearHistories();
}

const Oversampler::FilterBank& Oversampler::filterBank(FilterQuality quality, int mode) const
{
    const int q = std::clamp(static_cast<int>(quality), 0, 2);
    const int m = mode >= 1 && mode <= 5 ? mode : 0;
    return banks[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)];
}

void Oversampler::selectBank()
{
    modeInUse = storedModes[static_cast<std::size_t>(modeSelector)];
    bank = &filterBank(filterQuality, modeInUse);
}

void Oversampler::clearHistories()
{
    for (auto& channel : channelState)
    {
        std::fill(channel.upHistory.begin(), channel.upHistory.end(), 0.0f);
        std::fill(channel.downHistory.begin(), channel.downHistory.end(), 0.0f);
        channel.upPosition = 0;
        channel.downPosition = 0;
    }
}

float* Oversampler::upsample(const float* const* input, int count, int channel)
{
    const int index = std::clamp(channel, 0, 1);
    auto& state = channelState[static_cast<std::size_t>(index)];
    float* out = state.output.data();
    const int factor = bank->factor;
    if (factor == 1 || channel != index || channel >= channelCount)
    {
        const int copied = std::clamp(count, 0, static_cast<int>(state.output.size()));
        std::copy(input[index], input[index] + copied, out);
        return out;
    }
    const float* x = input[channel];
    const int perPhase = bank->tapsPerPhase;
    const float* table = bank->polyphase.data();
    const float gain = static_cast<float>(factor);
    float* history = state.upHistory.data();
    count = std::min(count, static_cast<int>(state.output.size()) / factor);
    for (int n = 0; n < count; ++n)
    {
        const int position = state.upPosition;
        history[position] = x[n];
        history[position + historyLength] = x[n];
        state.upPosition = (position + 1) & (historyLength - 1);
        const float* window = history + position + historyLength - perPhase + 1;
        allPhases(factor, table, window, perPhase, gain, out + n * factor);
    }
    return out;
}

void Oversampler::downsample(const float* input, float* output, int count, int channel)
{
    const int factor = bank->factor;
    if (factor == 1 || channel < 0 || channel >= channelCount)
    {
        std::copy(input, input + std::max(count, 0), output);
        return;
    }
    auto& state = channelState[static_cast<std::size_t>(channel)];
    const int taps = bank->taps;
    float* history = state.downHistory.data();
    const float* reversed = bank->reversed.data();
    for (int n = 0; n < count; ++n)
    {
        int newest = 0;
        for (int k = 0; k < factor; ++k)
        {
            const int position = state.downPosition;
            const float value = input[n * factor + k];
            history[position] = value;
            history[position + historyLength] = value;
            newest = position + historyLength;
            state.downPosition = (position + 1) & (historyLength - 1);
        }
        output[n] = taps > 0 ? dot(reversed, history + newest - taps + 1, taps) : 0.0f;
    }
}

void Oversampler::generateAllFilters()
{
    for (int quality = 0; quality < 3; ++quality)
        for (int mode = 0; mode < 6; ++mode)
            generateFilterBank(static_cast<FilterQuality>(quality), static_cast<Mode>(mode));
}

void Oversampler::generateFilterBank(FilterQuality quality, Mode mode)
{
    const int q = std::clamp(static_cast<int>(quality), 0, 2);
    const int m = mode >= 1 && mode <= 5 ? static_cast<int>(mode) : 0;
    FilterBank& target = banks[static_cast<std::size_t>(q)][static_cast<std::size_t>(m)];
    target = FilterBank{};
    if (m == 0)
        return;
    constexpr int perPhaseByQuality[3] = {16, 32, 64};
    constexpr float betaByQuality[3] = {8.0f, 10.0f, 12.0f};
    const int factor = factorOf(m);
    const int taps = factor * perPhaseByQuality[q];
    const float beta = betaByQuality[q];
    const double cutoff = 0.45 / factor;
    const double norm = besselI0(beta);

    std::vector<double> h(static_cast<std::size_t>(taps));
    double sum = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        const double o = i - (taps - 1) / 2.0;
        const double ideal = std::abs(o) < 1e-6
                                 ? 2.0 * cutoff
                                 : std::sin(2.0 * std::numbers::pi * cutoff * o) / (std::numbers::pi * o);
        const double t = 2.0 * i / (taps - 1) - 1.0;
        const double window =
            besselI0(static_cast<float>(static_cast<double>(beta) * std::sqrt(std::max(0.0, 1.0 - t * t)))) /
            norm;
        h[static_cast<std::size_t>(i)] = ideal * window;
        sum += ideal * window;
    }
    if (sum > 1e-10)
        for (auto& c : h)
            c /= sum;

    target.factor = factor;
    target.taps = taps;
    target.tapsPerPhase = taps / factor;
    target.coefficients.resize(static_cast<std::size_t>(taps));
    target.reversed.resize(static_cast<std::size_t>(taps));
    target.polyphase.resize(static_cast<std::size_t>(taps));
    for (int i = 0; i < taps; ++i)
    {
        target.coefficients[static_cast<std::size_t>(i)] = static_cast<float>(h[static_cast<std::size_t>(i)]);
        target.reversed[static_cast<std::size_t>(i)] =
            static_cast<float>(h[static_cast<std::size_t>(taps - 1 - i)]);
    }
    const int perPhase = target.tapsPerPhase;
    for (int k = 0; k < factor; ++k)
        for (int j = 0; j < perPhase; ++j)
            target.polyphase[static_cast<std::size_t>(j * factor + k)] =
                target.coefficients[static_cast<std::size_t>(k + factor * (perPhase - 1 - j))];
}

double Oversampler::besselI0(float x)
{
    const double a = static_cast<double>(x) * static_cast<double>(x) / 4.0;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 24; ++k)
    {
        term *= a / (static_cast<double>(k) * k);
        sum += term;
        if (term < 1e-10)
            break;
    }
    return sum;
}
} // namespace ovk::audio
