#include "ovk/ceiling/CeilingLimiterCore.h"

#include "ovk/audio/HeldQuotient.h"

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

// The positions are held in locals over the run: stores into the rings could otherwise stand for
// changes to them, and they would go through memory every sample.
void CeilingLimiterCore::windowMaxima(Lane& lane, const float* levels, float* peaks, int count)
{
    std::uint64_t* index = lane.queueIndex.data();
    float* value = lane.queueValue.data();
    std::size_t head = lane.queueHead, size = lane.queueSize;
    std::uint64_t now = lane.sampleIndex;
    const std::size_t mask = queueMask;
    const std::uint64_t window = 2 * static_cast<std::uint64_t>(look) + 1;
    for (int i = 0; i < count; ++i, ++now)
    {
        while (size > 0 && value[(head + size - 1) & mask] <= levels[i])
            --size;
        const std::size_t slot = (head + size) & mask;
        index[slot] = now;
        value[slot] = levels[i];
        ++size;
        while (now - index[head] >= window)
        {
            head = (head + 1) & mask;
            --size;
        }
        peaks[i] = value[head];
    }
    lane.queueHead = head;
    lane.queueSize = size;
    lane.sampleIndex = now;
}

void CeilingLimiterCore::boxAverages(Lane& lane, const float* gains, float* averages, int count)
{
    float* box = lane.box.data();
    const std::size_t length = lane.box.size();
    double sum = lane.boxSum;
    std::size_t position = lane.boxPosition;
    // The sum stands still while the gains that enter equal those that leave (this division was about a
    // fifth of the core's time in a limiting run).
    audio::HeldQuotient<double> average;
    for (int i = 0; i < count; ++i)
    {
        sum += static_cast<double>(gains[i]) - static_cast<double>(box[position]);
        box[position] = gains[i];
        if (++position == length)
        {
            // Recomputed once per turn so that rounding never accumulates.
            position = 0;
            double exact = 0.0;
            for (std::size_t k = 0; k < length; ++k)
                exact += static_cast<double>(box[k]);
            sum = exact;
        }
        averages[i] = static_cast<float>(average(sum, static_cast<double>(length)));
    }
    lane.boxSum = sum;
    lane.boxPosition = position;
}

float CeilingLimiterCore::process(float* left, float* right, const float* detectLeft,
                                  const float* detectRight, int count, float ceiling)
{
    return processLanes(left, right, detectLeft, detectRight, count, [ceiling](int) { return ceiling; });
}

float CeilingLimiterCore::process(float* left, float* right, const float* detectLeft,
                                  const float* detectRight, int count, const float* ceilings)
{
    return processLanes(left, right, detectLeft, detectRight, count,
                        [ceilings](int i) { return ceilings[i]; });
}

template<typename CeilingAt>
float CeilingLimiterCore::processLanes(float* left, float* right, const float* detectLeft,
                                       const float* detectRight, int count, CeilingAt ceilingAt)
{
    // The lanes share nothing: each goes through the whole call in turn.
    float smallest = processLane(lanes[0], left, detectLeft != nullptr ? detectLeft : left, count, ceilingAt);
    if (right != nullptr)
        smallest =
            std::min(smallest, processLane(lanes[1], right, detectRight != nullptr ? detectRight : right,
                                           count, ceilingAt));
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

template<typename CeilingAt>
float CeilingLimiterCore::processLane(Lane& lane, float* samples, const float* detectors, int count,
                                      CeilingAt ceilingAt)
{
    // Stage by stage over a chunk, each stage a loop of its own, instead of a call a sample through
    // every stage (the core was over half of the limiter's time).
    constexpr int chunk = 64;
    float levels[chunk], peaks[chunk], required[chunk], planned[chunk], gains[chunk];
    // The window's peak stands still for many samples at a time, and the required gain with it.
    audio::HeldQuotient<float> requiredFor;
    float smallest = 1.0f;
    for (int at = 0; at < count; at += chunk)
    {
        const int n = std::min(chunk, count - at);
        // Every detector of the chunk is read before its samples are written: they may be the samples.
        for (int i = 0; i < n; ++i)
            levels[i] = std::abs(detectors[at + i]);
        windowMaxima(lane, levels, peaks, n);
        for (int i = 0; i < n; ++i)
        {
            const float ceiling = ceilingAt(at + i);
            required[i] = peaks[i] > ceiling ? requiredFor(ceiling, peaks[i] + 1e-12f) : 1.0f;
        }
        boxAverages(lane, required, planned, n);
        lane.release.processRun(planned, levels, gains, n);
        for (int i = 0; i < n; ++i)
        {
            const float ceiling = ceilingAt(at + i);
            lane.delay[lane.delayPosition] = samples[at + i];
            const float delayed = lane.delay[(lane.delayPosition - delaySamples) & delayMask];
            lane.delayPosition = (lane.delayPosition + 1) & delayMask;
            samples[at + i] = std::clamp(gains[i] * delayed, -ceiling, ceiling);
            smallest = std::min(smallest, gains[i]);
        }
    }
    return smallest;
}
} // namespace ovk::ceiling
