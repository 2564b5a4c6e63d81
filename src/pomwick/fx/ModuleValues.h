#pragma once

#include <algorithm>
#include <cmath>

namespace pomwick::fx
{

// Every effect takes its input limited to +-4, with non-finite samples read as silence.
inline float limitedInput(float x) noexcept
{
    return std::isfinite(x) ? std::clamp(x, -4.0f, 4.0f) : 0.0f;
}

// A setting clamped to its range, or the fallback when it is not finite.
inline float settingWithin(float value, float low, float high, float fallback) noexcept
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// The wet share an instance aims for: its mix (0.5 when unreadable) scaled by the rack's wheel
// factor (ignored when unreadable).
inline float effectiveMix(float mix, float mixScale) noexcept
{
    return settingWithin(mix, 0.0f, 1.0f, 0.5f) * settingWithin(mixScale, 0.0f, 1.0f, 1.0f);
}

// Sample rates outside what the modules are built for fall back to 48 kHz.
inline double moduleRate(double rate) noexcept
{
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0 ? rate : 48000.0;
}

// The length of the rack's 5 ms setting ramps.
inline int settingRampLength(double rate) noexcept
{
    return std::max(1, static_cast<int>(std::lround(0.005 * rate)));
}

inline float decibelsToGain(float db) noexcept
{
    return std::pow(10.0f, db / 20.0f);
}

} // namespace pomwick::fx
