#include "pomwick/fx/NativeLimiter.h"

#include "pomwick/fx/ModuleValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace pomwick
{

namespace
{

constexpr float defaultCeilingDb = -1.0f;
constexpr float defaultReleaseMs = 100.0f;
// Keeps the detector finite whatever the drive does to a huge input.
constexpr float largestDetector = 2.305843e18f; // 2^61

} // namespace

void NativeLimiter::prepare(double rate)
{
    const double usable = fx::moduleRate(rate);
    look = std::max(1, static_cast<int>(std::ceil(0.0015 * usable)));
    core.prepare(usable, look);
    appliedRelease = defaultReleaseMs;
    core.configureRelease(0.05f * defaultReleaseMs, defaultReleaseMs, defaultReleaseMs, defaultReleaseMs,
                          0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    std::size_t size = 1;
    while (size <= static_cast<std::size_t>(look) + 8)
        size <<= 1;
    ringMask = size - 1;
    for (auto& ring : rings)
        ring.values.assign(size, 0.0f);
    const int ramp = fx::settingRampLength(usable);
    for (auto* r : {&drive, &ceiling, &onOff})
        r->setLength(ramp);
    reset();
}

void NativeLimiter::reset() noexcept
{
    core.reset();
    for (auto& ring : rings)
        std::fill(ring.values.begin(), ring.values.end(), 0.0f);
    ringPosition = 0;
    drive.reset(1.0f);
    ceiling.reset(fx::decibelsToGain(defaultCeilingDb));
    onOff.reset(0.0f);
    reduction = 0.0f;
    started = false;
    silentRun = 0;
}

void NativeLimiter::configure(bool on, const LimiterParameters& parameters) noexcept
{
    const float driveDb = fx::settingWithin(parameters.drive, 0.0f, 24.0f, 0.0f);
    const float ceilingDb = fx::settingWithin(parameters.ceiling, -24.0f, 0.0f, defaultCeilingDb);
    const float releaseMs = fx::settingWithin(parameters.release, 10.0f, 1000.0f, defaultReleaseMs);
    const float driveGain = fx::decibelsToGain(driveDb);
    const float ceilingGain = fx::decibelsToGain(ceilingDb);
    const float onValue = on ? 1.0f : 0.0f;
    if (started)
    {
        drive.setTarget(driveGain);
        ceiling.setTarget(ceilingGain);
        onOff.setTarget(onValue);
    }
    else
    {
        drive.reset(driveGain);
        ceiling.reset(ceilingGain);
        onOff.reset(onValue);
    }
    if (releaseMs != appliedRelease)
    {
        appliedRelease = releaseMs;
        core.configureRelease(0.05f * releaseMs, releaseMs, releaseMs, releaseMs, 0.0f, 1.0f, 0.0f, 0.0f,
                              0.0f);
    }
}

bool NativeLimiter::passSilence(const float* left, const float* right, int count) noexcept
{
    const auto silent = [](float v) { return std::bit_cast<std::uint32_t>(v) == 0u; };
    // Long enough for every ring, the core's delay and its windows to hold nothing but silence.
    const auto settled = static_cast<std::int64_t>(4 * (ringMask + 1));
    if (silentRun < settled || drive.moving() || ceiling.moving() || onOff.moving() ||
        !std::all_of(left, left + count, silent) || !std::all_of(right, right + count, silent) ||
        !core.restsInSilence(ceiling.value()))
        return false;
    started = true;
    core.skipSilence(count);
    ringPosition = (ringPosition + static_cast<std::size_t>(count)) & ringMask;
    reduction = 0.0f;
    silentRun += count;
    return true;
}

float NativeLimiter::limitSample(float& left, float& right) noexcept
{
    started = true;
    const float d = drive.next();
    const float cg = ceiling.next();
    const float g = onOff.next();

    const float xl = std::isfinite(left) ? left : 0.0f;
    const float xr = std::isfinite(right) ? right : 0.0f;
    silentRun =
        std::bit_cast<std::uint32_t>(xl) == 0u && std::bit_cast<std::uint32_t>(xr) == 0u ? silentRun + 1 : 0;
    constexpr float largest = std::numeric_limits<float>::max();
    const float dl = std::clamp(xl * d, -largest, largest);
    const float dr = std::clamp(xr * d, -largest, largest);
    float s = std::min(std::max(std::abs(dl), std::abs(dr)), largestDetector);
    core.process(&s, nullptr, &s, nullptr, 1, cg);

    const auto delay = static_cast<std::size_t>(look);
    const float yl = rings[0].push(xl, ringPosition, delay, ringMask);
    const float yr = rings[1].push(xr, ringPosition, delay, ringMask);
    const float el = rings[2].push(dl, ringPosition, delay, ringMask);
    const float er = rings[3].push(dr, ringPosition, delay, ringMask);
    ringPosition = (ringPosition + 1) & ringMask;

    const float e = std::max(std::abs(el), std::abs(er));
    const float f = e > 0.0f ? std::clamp(s / e, 0.0f, 1.0f) : 1.0f;
    // Rounding in e * (s / e) may land a hair above the ceiling; the limited pair never may.
    const float ll = std::clamp(el * f, -cg, cg);
    const float lr = std::clamp(er * f, -cg, cg);
    if (g == 0.0f)
    {
        left = yl;
        right = yr;
    }
    else if (g < 1.0f)
    {
        left = yl * (1.0f - g) + ll * g;
        right = yr * (1.0f - g) + lr * g;
    }
    else
    {
        left = ll;
        right = lr;
    }

    const float j = (1.0f - g) * std::max(std::abs(yl), std::abs(yr));
    const float k = g * e + j;
    return k > 0.0f ? (j + e * f * g) / k : std::numeric_limits<float>::infinity();
}

float NativeLimiter::reductionOf(float passed) noexcept
{
    if (passed == std::numeric_limits<float>::infinity())
        return 0.0f;
    return passed < 1e-12f ? 240.0f : -20.0f * std::log10(std::min(1.0f, passed));
}

void NativeLimiter::process(float& left, float& right) noexcept
{
    reduction = reductionOf(limitSample(left, right));
}

float NativeLimiter::processRun(float* left, float* right, int count) noexcept
{
    // The reduction only grows as the share let through shrinks: one logarithm of the run's smallest
    // share instead of one a sample (the limiter's part of the full-load rack).
    float smallest = std::numeric_limits<float>::infinity();
    float last = smallest;
    for (int i = 0; i < count; ++i)
    {
        last = limitSample(left[i], right[i]);
        smallest = std::min(smallest, last);
    }
    reduction = reductionOf(last);
    return std::max(0.0f, reductionOf(smallest));
}

} // namespace pomwick
