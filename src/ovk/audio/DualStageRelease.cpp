#include "ovk/audio/DualStageRelease.h"

#include "ovk/audio/HeldQuotient.h"
#include "ovk/audio/TimeConstant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ovk::audio
{
void DualStageRelease::prepare(double sampleRate)
{
    rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 48000.0;
    program.prepare(rate);
    blendCoefficient = timeConstantCoefficient(100.0, rate);
    setReleaseTimes(fastRelease, slowRelease);
}

void DualStageRelease::setReleaseTimes(float fastMs, float slowMs)
{
    fastRelease = fastMs;
    slowRelease = slowMs;
    fastCoefficient = timeConstantCoefficient(fastMs, rate);
    slowCoefficient = timeConstantCoefficient(slowMs, rate);
}

void DualStageRelease::setBlendFloor(float floor)
{
    blendFloor = std::clamp(floor, 0.0f, 1.0f);
}

void DualStageRelease::reset()
{
    program.reset();
    fast = 1.0;
    slow = 1.0;
    blend = 0.5;
}

[[gnu::always_inline]] inline void DualStageRelease::step(double v, double position) noexcept
{
    blend = blend * blendCoefficient + (1.0 - blendCoefficient) * position;
    if (fast > v)
    {
        fast = v;
        slow = std::min(slow, v);
    }
    else
    {
        fast = fast * fastCoefficient + v * (1.0 - fastCoefficient);
        slow = slow * slowCoefficient + v * (1.0 - slowCoefficient);
    }
}

void DualStageRelease::skipRest(float target, int count)
{
    // process() with the program's release held: the same expressions, sample by sample.
    const double release = program.restingRelease();
    const double span = static_cast<double>(slowRelease) - static_cast<double>(fastRelease);
    const double position = span != 0.0 ? (release - static_cast<double>(fastRelease)) / span : 1.0;
    const double v = target;
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    for (int i = 0; i < count; ++i)
    {
        const std::uint64_t before[3] = {bits(blend), bits(fast), bits(slow)};
        step(v, position);
        // The inputs hold still, so a step that changes nothing is followed by steps that change nothing.
        if (before[0] == bits(blend) && before[1] == bits(fast) && before[2] == bits(slow))
            break;
    }
    program.countSilence(count);
}

float DualStageRelease::process(float target, float detector)
{
    float gain = 1.0f;
    processRun(&target, &detector, &gain, 1);
    return gain;
}

void DualStageRelease::processRun(const float* targets, const float* detectors, float* gains, int count)
{
    const double span = static_cast<double>(slowRelease) - static_cast<double>(fastRelease);
    // The release time mostly stands still, and the position with it (its division was about a third
    // of the release's time in a limiting run).
    HeldQuotient<double> positionOf;
    constexpr int chunk = 64;
    float releases[chunk];
    for (int at = 0; at < count; at += chunk)
    {
        const int n = std::min(chunk, count - at);
        program.processRun(detectors + at, releases, n);
        for (int i = 0; i < n; ++i)
        {
            const double release = releases[i];
            const double position =
                span != 0.0 ? positionOf(release - static_cast<double>(fastRelease), span) : 1.0;
            step(targets[at + i], position);
            // Kept within 0..1 so the gain never rises above the faster envelope, which never exceeds
            // the target.
            const double t = std::clamp(std::max(static_cast<double>(blendFloor), blend), 0.0, 1.0);
            gains[at + i] = static_cast<float>((1.0 - t) * fast + t * slow);
        }
    }
}
} // namespace ovk::audio
