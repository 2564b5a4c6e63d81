#include "pomwick/sources/SampleReader.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pomwick
{
namespace
{
constexpr int maximumTaps = 64;
constexpr double wholeSourceMipRatio = 4.0;

struct LevelChannels
{
    const std::vector<float>* left;
    const std::vector<float>* right;
    bool mono;
};

LevelChannels channelsOf(const Source& source, std::int32_t level)
{
    const bool mono = source.right.empty();
    if (level <= 0)
        return {&source.left, mono ? &source.left : &source.right, mono};
    const auto index = static_cast<std::size_t>(std::min<std::int32_t>(level, Source::mipLevelCount) - 1);
    return {&source.leftMips[index], mono ? &source.leftMips[index] : &source.rightMips[index], mono};
}

std::size_t levelFrames(const Source& source, std::int32_t level)
{
    return channelsOf(source, level).left->size();
}

// 1 / 2^level, exact, from a table: every read needs it and a division is slow.
double levelScale(std::int32_t level)
{
    static constexpr auto scales = []
    {
        std::array<double, 63> values{};
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = 1.0 / static_cast<double>(std::int64_t{1} << k);
        return values;
    }();
    return scales[static_cast<std::size_t>(std::clamp<std::int32_t>(level, 0, 62))];
}

// Wraps a frame into first..last (inclusive); the window is never empty here.
std::int64_t wrapInto(std::int64_t frame, std::int64_t first, std::int64_t last)
{
    const std::int64_t length = last - first + 1;
    return ((frame - first) % length + length) % length + first;
}

// Sum of weights[i] * samples[i] (of the weights alone for null samples). Eight running sums of
// at most 16 products each keep the additions independent (and in vector registers); their total
// is formed in double precision.
double dotNarrow(const float* weights, const float* samples, int count)
{
    float sums[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            sums[k] += weights[i + k] * (samples != nullptr ? samples[i + k] : 1.0f);
    double total = 0.0;
    for (; i < count; ++i)
        total += static_cast<double>(weights[i] * (samples != nullptr ? samples[i] : 1.0f));
    for (float sum : sums)
        total += static_cast<double>(sum);
    return total;
}

#if defined(__x86_64__)
// The same sums with the eight running sums in one AVX register: the same products and additions
// in the same order (no fused ones), so the same total to the bit.
__attribute__((target("avx2"))) double dotWide(const float* weights, const float* samples, int count)
{
    __m256 sums = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= count; i += 8)
        sums = _mm256_add_ps(sums, _mm256_mul_ps(_mm256_loadu_ps(weights + i), _mm256_loadu_ps(samples + i)));
    double total = 0.0;
    for (; i < count; ++i)
        total += static_cast<double>(weights[i] * samples[i]);
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, sums);
    for (float sum : lanes)
        total += static_cast<double>(sum);
    return total;
}
#endif

// The windowed-sinc weights of the 2n taps floor(x) - (n - 1) .. floor(x) + n for a read at
// floor(x) + fraction; returns their sum. Table indices are found in single precision and each
// table is read with linear interpolation (the last entry once an index reaches it).
double tapWeightsNarrow(const float* table, int n, double cutoff, double fraction, float* weights)
{
    constexpr int sincLast = static_cast<int>(PreparedSampleReadKernel::sincSize) - 1;
    const float* sinc = table;
    const float* window = table + PreparedSampleReadKernel::sincSize;
    // No tap lies farther than n frames from the position, so limiting the step keeps every
    // sinc index inside the table without a test per tap.
    const auto sincStep = static_cast<float>(
        std::min(cutoff * PreparedSampleReadKernel::stepsPerUnit, static_cast<double>(sincLast - 1) / n));
    const float windowStep =
        static_cast<float>(PreparedSampleReadKernel::stepsPerUnit) / static_cast<float>(n);
    const auto offset = static_cast<float>(static_cast<double>(n - 1) + fraction);
    const int count = 2 * n;

    // In passes, so that the index arithmetic and the products run four taps at a time and only
    // the table reads go one by one.
    alignas(16) std::array<int, 2 * maximumTaps> sincIndex;
    alignas(16) std::array<int, 2 * maximumTaps> windowIndex;
    alignas(16) std::array<float, 2 * maximumTaps> sincFraction;
    alignas(16) std::array<float, 2 * maximumTaps> windowFraction;
    for (int t = 0; t < count; ++t)
    {
        const float d = std::abs(static_cast<float>(t) - offset);
        const float si = d * sincStep;
        const float wi = d * windowStep;
        const int s0 = static_cast<int>(si);
        // Only a tap exactly n frames away reaches the window's last entry.
        const int w0 = static_cast<int>(wi) - (static_cast<int>(wi) >> 10);
        sincIndex[static_cast<std::size_t>(t)] = s0;
        windowIndex[static_cast<std::size_t>(t)] = w0;
        sincFraction[static_cast<std::size_t>(t)] = si - static_cast<float>(s0);
        windowFraction[static_cast<std::size_t>(t)] = wi - static_cast<float>(w0);
    }
    alignas(16) std::array<float, 2 * maximumTaps> sincLow, sincHigh, windowLow, windowHigh;
    for (int t = 0; t < count; ++t)
    {
        const auto i = static_cast<std::size_t>(t);
        sincLow[i] = sinc[sincIndex[i]];
        sincHigh[i] = sinc[sincIndex[i] + 1];
        windowLow[i] = window[windowIndex[i]];
        windowHigh[i] = window[windowIndex[i] + 1];
    }
    for (int t = 0; t < count; ++t)
    {
        const auto i = static_cast<std::size_t>(t);
        weights[t] = (sincLow[i] + (sincHigh[i] - sincLow[i]) * sincFraction[i]) *
                     (windowLow[i] + (windowHigh[i] - windowLow[i]) * windowFraction[i]);
    }
    return dotNarrow(weights, nullptr, count);
}

#if defined(__x86_64__)
// table[index[k]] and table[index[k] + 1] for eight indices. Each neighbouring pair is gathered as
// one 8-byte element, which halves the loads of gathering the two one by one.
__attribute__((target("avx2"), always_inline)) inline void gatherPairs(const float* table, __m256i index,
                                                                       __m256& low, __m256& high)
{
    const auto* pairs = reinterpret_cast<const double*>(table);
    // The masked form with every lane on: the plain one trips a false uninitialised-use warning.
    const __m256d none = _mm256_setzero_pd();
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    const __m256 first =
        _mm256_castpd_ps(_mm256_mask_i32gather_pd(none, pairs, _mm256_castsi256_si128(index), all, 4));
    const __m256 second =
        _mm256_castpd_ps(_mm256_mask_i32gather_pd(none, pairs, _mm256_extractf128_si256(index, 1), all, 4));
    // first = l0 h0 l1 h1 | l2 h2 l3 h3, second = l4 h4 l5 h5 | l6 h6 l7 h7
    const __m256 lows =
        _mm256_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)); // l0 l1 l4 l5 | l2 l3 l6 l7
    const __m256 highs =
        _mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)); // h0 h1 h4 h5 | h2 h3 h6 h7
    low = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(lows), _MM_SHUFFLE(3, 1, 2, 0)));
    high = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(highs), _MM_SHUFFLE(3, 1, 2, 0)));
}

// The same weights eight taps at a time, with the table reads as vector gathers, on processors
// that have them. The arithmetic is the same as above, so the weights are the same.
__attribute__((target("avx2,fma"))) double tapWeightsWide(const float* table, int n, double cutoff,
                                                          double fraction, float* weights)
{
    constexpr int sincLast = static_cast<int>(PreparedSampleReadKernel::sincSize) - 1;
    const float* sinc = table;
    const float* window = table + PreparedSampleReadKernel::sincSize;
    const __m256 sincStep = _mm256_set1_ps(static_cast<float>(
        std::min(cutoff * PreparedSampleReadKernel::stepsPerUnit, static_cast<double>(sincLast - 1) / n)));
    const __m256 windowStep =
        _mm256_set1_ps(static_cast<float>(PreparedSampleReadKernel::stepsPerUnit) / static_cast<float>(n));
    const __m256 offset = _mm256_set1_ps(static_cast<float>(static_cast<double>(n - 1) + fraction));
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    __m256 t = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    const __m256 eight = _mm256_set1_ps(8.0f);
    __m256 sum = _mm256_setzero_ps();
    for (int i = 0; i < 2 * n; i += 8)
    {
        const __m256 d = _mm256_andnot_ps(signBit, _mm256_sub_ps(t, offset));
        const __m256 si = _mm256_mul_ps(d, sincStep);
        const __m256 wi = _mm256_mul_ps(d, windowStep);
        const __m256i s0 = _mm256_cvttps_epi32(si);
        const __m256i wTruncated = _mm256_cvttps_epi32(wi);
        const __m256i w0 = _mm256_sub_epi32(wTruncated, _mm256_srai_epi32(wTruncated, 10));
        const __m256 sf = _mm256_sub_ps(si, _mm256_cvtepi32_ps(s0));
        const __m256 wf = _mm256_sub_ps(wi, _mm256_cvtepi32_ps(w0));
        __m256 sLow, sHigh, wLow, wHigh;
        gatherPairs(sinc, s0, sLow, sHigh);
        gatherPairs(window, w0, wLow, wHigh);
        const __m256 s = _mm256_add_ps(sLow, _mm256_mul_ps(_mm256_sub_ps(sHigh, sLow), sf));
        const __m256 w = _mm256_add_ps(wLow, _mm256_mul_ps(_mm256_sub_ps(wHigh, wLow), wf));
        const __m256 weight = _mm256_mul_ps(s, w);
        _mm256_storeu_ps(weights + i, weight);
        sum = _mm256_add_ps(sum, weight);
        t = _mm256_add_ps(t, eight);
    }
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, sum);
    double total = 0.0;
    for (float lane : lanes)
        total += static_cast<double>(lane);
    return total;
}

// Decided once, while the program loads, so the audio thread never asks.
const bool wideWeights = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}();
#endif

double dot(const float* weights, const float* samples, int count)
{
#if defined(__x86_64__)
    if (wideWeights && samples != nullptr)
        return dotWide(weights, samples, count);
#endif
    return dotNarrow(weights, samples, count);
}

StereoFrame linearRead(const LevelChannels& channels, double x)
{
    auto channel = [&](const std::vector<float>& data)
    {
        // Checked while still a double: a NaN or a position beyond the data never becomes an index.
        if (data.size() < 2 || !(x >= 0.0) || x >= static_cast<double>(data.size() - 1))
            return 0.0f;
        const auto whole = static_cast<std::size_t>(x);
        const auto fraction = static_cast<float>(x - static_cast<double>(whole));
        return data[whole] + (data[whole + 1] - data[whole]) * fraction;
    };
    const float left = channel(*channels.left);
    return {left, channels.mono ? left : channel(*channels.right)};
}

StereoFrame linearLoopRead(const LevelChannels& channels, double x, const SampleReader::Plan& plan)
{
    if (plan.last < plan.first)
        return {};
    const double floorX = std::floor(x);
    if (std::abs(floorX) > 9.0e15)
        return {};
    const auto base = static_cast<std::int64_t>(floorX);
    const auto fraction = static_cast<float>(x - floorX);
    const auto i0 = static_cast<std::size_t>(wrapInto(base, plan.first, plan.last));
    const auto i1 = static_cast<std::size_t>(wrapInto(base + 1, plan.first, plan.last));
    auto channel = [&](const std::vector<float>& data)
    {
        if (data.empty() || i0 >= data.size() || i1 >= data.size())
            return 0.0f;
        return data[i0] + (data[i1] - data[i0]) * fraction;
    };
    const float left = channel(*channels.left);
    return {left, channels.mono ? left : channel(*channels.right)};
}
} // namespace

double SampleReader::tapWeights(const float* table, int taps, double cutoff, double fraction, float* weights,
                                bool wide)
{
#if defined(__x86_64__)
    if (wide && wideWeights && taps % 4 == 0)
        return tapWeightsWide(table, taps, cutoff, fraction, weights);
#else
    (void)wide;
#endif
    return tapWeightsNarrow(table, taps, cutoff, fraction, weights);
}

SampleReader::Plan SampleReader::select(const Source& source, double ratio,
                                        const PreparedSampleReadKernel* kernel, double first, double last)
{
    Plan plan;
    const auto frames = static_cast<std::int64_t>(source.left.size());
    const double lastFrame = static_cast<double>(frames - 1);
    if (last < 0.0)
        last = lastFrame;

    if (kernel == nullptr)
    {
        // Linear reads stay valid and only step down to the level nearest a ratio of 1.
        std::int32_t level = 0;
        double remaining = ratio;
        while (remaining > 1.0 && level < static_cast<std::int32_t>(Source::mipLevelCount) &&
               !source.leftMips[static_cast<std::size_t>(level)].empty())
        {
            remaining *= 0.5;
            ++level;
        }
        plan.level = level;
        const double scale = levelScale(level);
        const auto levelLast = static_cast<std::int64_t>(levelFrames(source, level)) - 1;
        // Bounded while still doubles, so no far-off window turns into an out-of-range integer.
        const auto levelLastAsDouble = static_cast<double>(levelLast);
        plan.last = std::isfinite(last) ? static_cast<std::int64_t>(
                                              std::clamp(std::floor(last * scale), -9.0e15, levelLastAsDouble))
                                        : levelLast;
        const auto scaledFirst =
            std::isfinite(first) ? static_cast<std::int64_t>(std::clamp(std::floor(first * scale), -9.0e15,
                                                                        levelLastAsDouble))
                                 : 0;
        plan.first = std::min(plan.last, scaledFirst);
        return plan;
    }

    plan.kernel = kernel->data();
    if (ratio == 0.0 || !std::isfinite(ratio) || !std::isfinite(first) || !std::isfinite(last) ||
        last > lastFrame || first < 0.0 || first >= last)
    {
        plan.valid = false;
        return plan;
    }

    plan.first = static_cast<std::int64_t>(first);
    plan.last = static_cast<std::int64_t>(last);
    const bool wholeSource = plan.first == 0 && plan.last == frames - 1;

    double remaining = std::abs(ratio);
    std::int32_t level = 0;
    if (wholeSource && remaining >= wholeSourceMipRatio && !source.leftMips[0].empty())
    {
        while (remaining >= wholeSourceMipRatio && level < static_cast<std::int32_t>(Source::mipLevelCount) &&
               !source.leftMips[static_cast<std::size_t>(level)].empty())
        {
            remaining *= 0.5;
            ++level;
        }
        plan.first = 0;
        plan.last = static_cast<std::int64_t>(levelFrames(source, level)) - 1;
    }
    plan.level = level;
    plan.ratio = remaining;
    plan.cutoff = 0.94 / std::max(remaining, 1.0);
    plan.taps = wholeSource && remaining <= 2.0 ? 32 : 64;
    return plan;
}

StereoFrame SampleReader::bandLimited(const std::vector<float>& left, const std::vector<float>& right,
                                      bool mono, double position, const Plan& plan, bool loop)
{
    const double x = position;
    // A loop read also covers the span between its last frame and the first one again, so that
    // the seam reads continuously instead of dropping to silence.
    const double end = static_cast<double>(plan.last) + (loop ? 1.0 : 0.0);
    if (left.empty() || !(x >= static_cast<double>(plan.first)) || (loop ? x >= end : x > end))
        return {};
    if (!loop && x >= static_cast<double>(left.size() - 1))
        return {};
    // A window outside the channel (a plan made for another source) reads nothing.
    if (plan.first < 0 || plan.last < plan.first ||
        (loop && plan.last >= static_cast<std::int64_t>(left.size())))
        return {};

    const double floorX = std::floor(x);
    const auto base = static_cast<std::int64_t>(floorX);
    if (plan.ratio == 1.0 && floorX == x)
    {
        const auto at = static_cast<std::size_t>(base);
        const float l = left[at];
        if (mono)
            return {l, l};
        const std::size_t rightLimit = loop ? right.size() : (right.empty() ? 0 : right.size() - 1);
        return {l, at < rightLimit ? right[at] : 0.0f};
    }

    const int n = std::clamp(plan.taps, 1, maximumTaps);
    const int count = 2 * n;
    std::array<float, 2 * maximumTaps> weights;
    const double weightSum = tapWeights(plan.kernel, n, plan.cutoff, x - floorX, weights.data());
    if (weightSum == 0.0)
        return {};

    const std::int64_t firstTap = base - (n - 1);
    const std::int64_t lastTap = base + n;
    double sumLeft = 0.0;
    double sumRight = 0.0;
    if (!loop || (firstTap >= plan.first && lastTap <= plan.last))
    {
        // Taps outside the window (or the channel) count as silence; their weights still count.
        const std::int64_t from = std::max(firstTap, plan.first);
        const std::int64_t to = std::min({lastTap, plan.last, static_cast<std::int64_t>(left.size()) - 1});
        if (to >= from)
        {
            const float* w = weights.data() + (from - firstTap);
            sumLeft = dot(w, left.data() + from, static_cast<int>(to - from + 1));
            const std::int64_t rightTo = std::min(to, static_cast<std::int64_t>(right.size()) - 1);
            if (!mono && rightTo >= from)
                sumRight = dot(w, right.data() + from, static_cast<int>(rightTo - from + 1));
        }
    }
    else
    {
        // Near the loop's ends the taps wrap: gather them first, then weigh them as one run.
        std::array<float, 2 * maximumTaps> gatheredLeft;
        std::array<float, 2 * maximumTaps> gatheredRight;
        const auto rightSize = static_cast<std::int64_t>(right.size());
        std::int64_t j = wrapInto(firstTap, plan.first, plan.last);
        for (int t = 0; t < count; ++t)
        {
            gatheredLeft[static_cast<std::size_t>(t)] = left[static_cast<std::size_t>(j)];
            gatheredRight[static_cast<std::size_t>(t)] =
                j < rightSize ? right[static_cast<std::size_t>(j)] : 0.0f;
            if (++j > plan.last)
                j = plan.first;
        }
        sumLeft = dot(weights.data(), gatheredLeft.data(), count);
        if (!mono)
            sumRight = dot(weights.data(), gatheredRight.data(), count);
    }
    const auto l = static_cast<float>(sumLeft / weightSum);
    return {l, mono ? l : static_cast<float>(sumRight / weightSum)};
}

StereoFrame SampleReader::readStereo(const Source& source, double position, const Plan& plan)
{
    if (!plan.valid || !std::isfinite(position))
        return {};
    const LevelChannels channels = channelsOf(source, plan.level);
    const double x = position * levelScale(plan.level);
    if (plan.kernel == nullptr)
        return linearRead(channels, x);
    return bandLimited(*channels.left, *channels.right, channels.mono, x, plan, false);
}

StereoFrame SampleReader::readStereoLoop(const Source& source, double position, const Plan& plan)
{
    if (!plan.valid || !std::isfinite(position))
        return {};
    const LevelChannels channels = channelsOf(source, plan.level);
    const double x = position * levelScale(plan.level);
    if (plan.kernel == nullptr)
        return linearLoopRead(channels, x, plan);
    // A loop read at any position wraps into the window first, so the taps straddle the seam.
    const double length = static_cast<double>(plan.last - plan.first + 1);
    double wrapped = x;
    if (wrapped < static_cast<double>(plan.first) || wrapped >= static_cast<double>(plan.last) + 1.0)
    {
        wrapped = std::fmod(wrapped - static_cast<double>(plan.first), length);
        if (wrapped < 0.0)
            wrapped += length;
        wrapped += static_cast<double>(plan.first);
        if (wrapped >= static_cast<double>(plan.last) + 1.0)
            wrapped = static_cast<double>(plan.first);
    }
    return bandLimited(*channels.left, *channels.right, channels.mono, wrapped, plan, true);
}
} // namespace pomwick
