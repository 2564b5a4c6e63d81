#include "pomwick/sources/SampleReader.h"

#include <algorithm>
#include <array>
#include <cmath>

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

double levelScale(std::int32_t level)
{
    return std::ldexp(1.0, -level);
}

// Wraps a frame into first..last (inclusive); the window is never empty here.
std::int64_t wrapInto(std::int64_t frame, std::int64_t first, std::int64_t last)
{
    const std::int64_t length = last - first + 1;
    return ((frame - first) % length + length) % length + first;
}

float interpolated(const float* table, double index, std::size_t lastIndex)
{
    if (index >= static_cast<double>(lastIndex))
        return table[lastIndex];
    const auto whole = static_cast<std::size_t>(index);
    const auto fraction = static_cast<float>(index - static_cast<double>(whole));
    return table[whole] + (table[whole + 1] - table[whole]) * fraction;
}

StereoFrame linearRead(const LevelChannels& channels, double x)
{
    if (x < 0.0)
        return {};
    const auto whole = static_cast<std::size_t>(x);
    const auto fraction = static_cast<float>(x - static_cast<double>(whole));
    auto channel = [&](const std::vector<float>& data)
    {
        if (data.size() < 2 || x >= static_cast<double>(data.size() - 1))
            return 0.0f;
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
        plan.last = std::isfinite(last)
                        ? std::min(levelLast, static_cast<std::int64_t>(std::floor(last * scale)))
                        : levelLast;
        const auto scaledFirst =
            std::isfinite(first) ? static_cast<std::int64_t>(std::floor(first * scale)) : 0;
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
    const float* sinc = plan.kernel;
    const float* window = plan.kernel + PreparedSampleReadKernel::sincSize;
    const double sincStep = plan.cutoff * PreparedSampleReadKernel::stepsPerUnit;
    const double windowStep = static_cast<double>(PreparedSampleReadKernel::stepsPerUnit) / n;
    const double fraction = x - floorX;

    // Weights first (they depend only on the fraction), then the data, which is contiguous
    // except where a loop read wraps or a one-shot read meets the window's edge.
    std::array<float, 2 * maximumTaps> weights;
    double weightSum = 0.0;
    for (int t = 0; t < count; ++t)
    {
        const double d = std::abs(static_cast<double>(t - (n - 1)) - fraction);
        const float weight = interpolated(sinc, d * sincStep, PreparedSampleReadKernel::sincSize - 1) *
                             interpolated(window, d * windowStep, PreparedSampleReadKernel::windowSize - 1);
        weights[static_cast<std::size_t>(t)] = weight;
        weightSum += static_cast<double>(weight);
    }
    if (weightSum == 0.0)
        return {};

    const std::int64_t firstTap = base - (n - 1);
    const std::int64_t lastTap = base + n;
    const auto rightSize = static_cast<std::int64_t>(right.size());
    double sumLeft = 0.0;
    double sumRight = 0.0;
    if (!loop || (firstTap >= plan.first && lastTap <= plan.last))
    {
        const std::int64_t from = std::max(firstTap, plan.first);
        const std::int64_t to = std::min({lastTap, plan.last, static_cast<std::int64_t>(left.size()) - 1});
        for (std::int64_t i = from; i <= to; ++i)
        {
            const double weight = weights[static_cast<std::size_t>(i - firstTap)];
            sumLeft += weight * static_cast<double>(left[static_cast<std::size_t>(i)]);
        }
        if (!mono)
        {
            const std::int64_t rightTo = std::min(to, rightSize - 1);
            for (std::int64_t i = from; i <= rightTo; ++i)
            {
                const double weight = weights[static_cast<std::size_t>(i - firstTap)];
                sumRight += weight * static_cast<double>(right[static_cast<std::size_t>(i)]);
            }
        }
    }
    else
    {
        std::int64_t j = wrapInto(firstTap, plan.first, plan.last);
        for (int t = 0; t < count; ++t)
        {
            const double weight = weights[static_cast<std::size_t>(t)];
            sumLeft += weight * static_cast<double>(left[static_cast<std::size_t>(j)]);
            if (!mono && j < rightSize)
                sumRight += weight * static_cast<double>(right[static_cast<std::size_t>(j)]);
            if (++j > plan.last)
                j = plan.first;
        }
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
