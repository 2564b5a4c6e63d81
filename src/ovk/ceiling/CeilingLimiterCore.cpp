#include "ovk/ceiling/CeilingLimiterCore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ovk::ceiling
{
namespace
{
std::size_t powerOfTwoAbove(std::size_t n)
{
    std::size_t size = 1;
    while (size <= n)
        size <<= 1;
    return size;
}
} // namespace

void CeilingLimiterCore::prepare(double sampleRate, int lookAhead)
{
    rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0;
    look = std::max(1, lookAhead);
    const std::size_t delaySize = powerOfTwoAbove(static_cast<std::size_t>(look) + 8);
    delayMask = delaySize - 1;
    delaySamples = std::min(static_cast<std::size_t>(look), delaySize - 1);
    for (auto& lane : lanes)
    {
        lane.delay.assign(delaySize, 0.0f);
        lane.release.prepare(rate);
        lane.release.setReleaseTimes(50.0f, 300.0f);
        lane.release.programRelease().setTimes(50.0f, 300.0f, 310.0f, 0.0f, 500.0f, 1.0f);
    }
    prepareWindowsAndRamps();
    reset();
}

void CeilingLimiterCore::configureRelease(float fastMs, float slowMs, float minimumMs, float maximumMs,
                                          float dependence, float smoothing, float holdMs, float blendFloor,
                                          float lookBack)
{
    (void)holdMs;
    (void)lookBack;
    const float fast = std::max(fastMs, 0.5f);
    const float minimum = std::max(minimumMs, 5.0f);
    const float maximum = std::max(maximumMs, minimum + 10.0f);
    const float slow = std::max(slowMs, fast + 10.0f);
    const float base = std::max(std::min(slowMs, maximum), minimum);
    const float dependenceAmount = dependence > 0.0f ? std::min(dependence, 1.0f) : 0.0f;
    const float smoothingMs = smoothing > 0.0f ? 2000.0f - 1950.0f * std::min(smoothing, 1.0f) : 2000.0f;
    const float floor = blendFloor > 0.0f ? std::min(blendFloor, 1.0f) : 0.0f;
    for (auto& lane : lanes)
    {
        lane.release.setReleaseTimes(fast, slow);
        lane.release.setBlendFloor(floor);
        lane.release.programRelease().setTimes(minimum, base, maximum, dependenceAmount, smoothingMs,
                                               releaseScale);
    }
}

void CeilingLimiterCore::prepareWindowsAndRamps()
{
    const std::size_t window = 2 * static_cast<std::size_t>(look) + 1;
    const std::size_t queueSize = powerOfTwoAbove(window);
    queueMask = queueSize - 1;
    for (auto& lane : lanes)
    {
        lane.queueIndex.assign(queueSize, 0);
        lane.queueValue.assign(queueSize, 0.0f);
        lane.box.assign(static_cast<std::size_t>(look), 1.0f);
    }
}

void CeilingLimiterCore::reset()
{
    for (auto& lane : lanes)
    {
        std::fill(lane.queueIndex.begin(), lane.queueIndex.end(), 0);
        std::fill(lane.queueValue.begin(), lane.queueValue.end(), 0.0f);
        lane.queueHead = 0;
        lane.queueSize = 0;
        lane.sampleIndex = 0;
        std::fill(lane.box.begin(), lane.box.end(), 1.0f);
        lane.boxPosition = 0;
        lane.boxSum = static_cast<double>(lane.box.size());
        std::fill(lane.delay.begin(), lane.delay.end(), 0.0f);
        lane.delayPosition = 0;
        lane.release.reset();
    }
}

float CeilingLimiterCore::process(float* left, float* right, const float* detectLeft,
                                  const float* detectRight, int count, float ceiling)
{
    float smallest = 1.0f;
    for (int i = 0; i < count; ++i)
    {
        const float detector = detectLeft != nullptr ? detectLeft[i] : left[i];
        smallest = std::min(smallest, processLane(lanes[0], left[i], detector, ceiling));
        if (right != nullptr)
        {
            const float detectorRight = detectRight != nullptr ? detectRight[i] : right[i];
            smallest = std::min(smallest, processLane(lanes[1], right[i], detectorRight, ceiling));
        }
    }
    return smallest;
}

bool CeilingLimiterCore::restsInSilence(float ceiling) const
{
    const Lane& lane = lanes[0];
    const auto zero = [](float v) { return v == 0.0f && !std::signbit(v); };
    if (!(ceiling >= 0.0f && lane.queueSize == 1 && zero(lane.queueValue[lane.queueHead]) &&
          lane.boxSum == static_cast<double>(lane.box.size()) && lane.release.restsInSilence()))
        return false;
    // A silent detector needs no reduction, so every planned gain in the box is 1, and the delay holds
    // +0 only: whole-range reductions of the bits, which vectorise.
    std::uint32_t box = 0, delayed = 0;
    for (const float g : lane.box)
        box |= std::bit_cast<std::uint32_t>(g) ^ std::bit_cast<std::uint32_t>(1.0f);
    for (const float v : lane.delay)
        delayed |= std::bit_cast<std::uint32_t>(v);
    return box == 0u && delayed == 0u;
}

void CeilingLimiterCore::skipSilence(int count)
{
    Lane& lane = lanes[0];
    const auto n = static_cast<std::size_t>(count);
    lane.sampleIndex += n;
    // Each silent sample replaces the queue's one entry with itself, stamped with its index.
    lane.queueIndex[lane.queueHead] = lane.sampleIndex - 1;
    lane.boxPosition = (lane.boxPosition + n) % lane.box.size();
    lane.delayPosition = (lane.delayPosition + n) & delayMask;
    lane.release.skipRest(1.0f, count);
}

float CeilingLimiterCore::windowMaximum(Lane& lane, float value)
{
    const std::uint64_t now = lane.sampleIndex++;
    while (lane.queueSize > 0 && lane.queueValue[(lane.queueHead + lane.queueSize - 1) & queueMask] <= value)
        --lane.queueSize;
    const std::size_t slot = (lane.queueHead + lane.queueSize) & queueMask;
    lane.queueIndex[slot] = now;
    lane.queueValue[slot] = value;
    ++lane.queueSize;
    const std::uint64_t window = 2 * static_cast<std::uint64_t>(look) + 1;
    while (now - lane.queueIndex[lane.queueHead] >= window)
    {
        lane.queueHead = (lane.queueHead + 1) & queueMask;
        --lane.queueSize;
    }
    return lane.queueValue[lane.queueHead];
}

float CeilingLimiterCore::boxAverage(Lane& lane, float gain)
{
    lane.boxSum += static_cast<double>(gain) - static_cast<double>(lane.box[lane.boxPosition]);
    lane.box[lane.boxPosition] = gain;
    if (++lane.boxPosition == lane.box.size())
    {
        // Recomputed once per turn so that rounding never accumulates.
        lane.boxPosition = 0;
        double exact = 0.0;
        for (const float g : lane.box)
            exact += static_cast<double>(g);
        lane.boxSum = exact;
    }
    return static_cast<float>(lane.boxSum / static_cast<double>(lane.box.size()));
}

float CeilingLimiterCore::processLane(Lane& lane, float& sample, float detector, float ceiling)
{
    const float level = std::abs(detector);
    const float peak = windowMaximum(lane, level);
    const float required = peak > ceiling ? ceiling / (peak + 1e-12f) : 1.0f;
    const float planned = boxAverage(lane, required);
    const float gain = lane.release.process(planned, level);

    lane.delay[lane.delayPosition] = sample;
    const float delayed = lane.delay[(lane.delayPosition - delaySamples) & delayMask];
    lane.delayPosition = (lane.delayPosition + 1) & delayMask;
    sample = std::clamp(gain * delayed, -ceiling, ceiling);
    return gain;
}
} // namespace ovk::ceiling
