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

void NativeLimiter::limitChunk(float* left, float* right, int count, float& smallest, float& last) noexcept
{
    // Stage by stage over the chunk: settings, detector, core, delays, mix. A stage loops without a
    // call a sample and the settings that stand are asked once (the limiter was about 4 % of a held
    // note's cost with every layer on; a limiting run now takes about half the time it took).
    started = true;
    const bool ceilingMoves = ceiling.moving();
    const bool switching = onOff.moving();
    const float switchedTo = onOff.value();
    float d[chunk], cg[chunk], g[chunk];
    drive.run(d, count);
    ceiling.run(cg, count);
    onOff.run(g, count);

    // Short loops, so that each vectorises.
    float xl[chunk], xr[chunk], dl[chunk], dr[chunk], s[chunk];
    for (int i = 0; i < count; ++i)
    {
        xl[i] = std::isfinite(left[i]) ? left[i] : 0.0f;
        xr[i] = std::isfinite(right[i]) ? right[i] : 0.0f;
    }
    constexpr float largest = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i)
    {
        dl[i] = std::clamp(xl[i] * d[i], -largest, largest);
        dr[i] = std::clamp(xr[i] * d[i], -largest, largest);
    }
    for (int i = 0; i < count; ++i)
        s[i] = std::min(std::max(std::abs(dl[i]), std::abs(dr[i])), largestDetector);
    int lastSounding = -1;
    for (int i = 0; i < count; ++i)
        if ((std::bit_cast<std::uint32_t>(xl[i]) | std::bit_cast<std::uint32_t>(xr[i])) != 0u)
            lastSounding = i;
    silentRun = lastSounding < 0 ? silentRun + count : count - 1 - lastSounding;

    // The detector is limited in place and becomes the gain's target.
    if (ceilingMoves)
        core.process(s, nullptr, nullptr, nullptr, count, cg);
    else
        core.process(s, nullptr, nullptr, nullptr, count, cg[0]);

    float yl[chunk], yr[chunk], el[chunk], er[chunk];
    const auto delay = static_cast<std::size_t>(look);
    for (int i = 0; i < count; ++i)
    {
        yl[i] = rings[0].push(xl[i], ringPosition, delay, ringMask);
        yr[i] = rings[1].push(xr[i], ringPosition, delay, ringMask);
        el[i] = rings[2].push(dl[i], ringPosition, delay, ringMask);
        er[i] = rings[3].push(dr[i], ringPosition, delay, ringMask);
        ringPosition = (ringPosition + 1) & ringMask;
    }

    // Short loops with no branch and no division left to a selection, so that each vectorises: a
    // division takes a stand-in divisor where its result is not used (any level is at least `tiny`)
    // and goes through a clamp or min that changes nothing, which keeps it out of the selection's arms.
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // e, the level of the delayed driven pair, and f = s / e within 0..1, or 1 without a level.
    float e[chunk], f[chunk];
    for (int i = 0; i < count; ++i)
    {
        e[i] = std::max(std::abs(el[i]), std::abs(er[i]));
        const float share = std::clamp(s[i] / std::max(e[i], tiny), 0.0f, 1.0f);
        f[i] = e[i] > 0.0f ? share : 1.0f;
    }
    float passed[chunk];
    const auto mix = [&](auto switchAt)
    {
        for (int i = 0; i < count; ++i)
        {
            const float on = switchAt(i);
            // Rounding in e * (s / e) may land a hair above the ceiling; the limited pair never may.
            const float ll = std::clamp(el[i] * f[i], -cg[i], cg[i]);
            const float lr = std::clamp(er[i] * f[i], -cg[i], cg[i]);
            const float ml = yl[i] * (1.0f - on) + ll * on;
            const float mr = yr[i] * (1.0f - on) + lr * on;
            left[i] = on == 0.0f ? yl[i] : (on < 1.0f ? ml : ll);
            right[i] = on == 0.0f ? yr[i] : (on < 1.0f ? mr : lr);
        }
        for (int i = 0; i < count; ++i)
        {
            const float on = switchAt(i);
            const float j = (1.0f - on) * std::max(std::abs(yl[i]), std::abs(yr[i]));
            const float k = on * e[i] + j;
            const float share = std::min((j + e[i] * f[i] * on) / std::max(k, tiny), infinity);
            passed[i] = k > 0.0f ? share : infinity;
        }
    };
    // A switch that stands takes one of the three mixes for the whole chunk.
    if (switching)
        mix([&g](int i) { return g[i]; });
    else if (switchedTo == 0.0f)
        mix([](int) { return 0.0f; });
    else if (switchedTo == 1.0f)
        mix([](int) { return 1.0f; });
    else
        mix([switchedTo](int) { return switchedTo; });

    for (int i = 0; i < count; ++i)
        smallest = std::min(smallest, passed[i]);
    last = passed[count - 1];
}

float NativeLimiter::reductionOf(float passed) noexcept
{
    if (passed == std::numeric_limits<float>::infinity())
        return 0.0f;
    return passed < 1e-12f ? 240.0f : -20.0f * std::log10(std::min(1.0f, passed));
}

void NativeLimiter::process(float& left, float& right) noexcept
{
    processRun(&left, &right, 1);
}

float NativeLimiter::processRun(float* left, float* right, int count) noexcept
{
    // The reduction only grows as the share let through shrinks: one logarithm of the run's smallest
    // share instead of one a sample (the limiter's part of the full-load rack).
    float smallest = std::numeric_limits<float>::infinity();
    float last = smallest;
    for (int at = 0; at < count; at += chunk)
        limitChunk(left + at, right + at, std::min(chunk, count - at), smallest, last);
    reduction = reductionOf(last);
    return std::max(0.0f, reductionOf(smallest));
}

} // namespace pomwick
