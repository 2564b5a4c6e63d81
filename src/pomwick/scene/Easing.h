#pragma once

#include <array>
#include <cstddef>
#include <numbers>

namespace pomwick::scene
{
inline constexpr float pi = std::numbers::pi_v<float>;

// The easing helpers of the scene's timelines. Every one maps a value that is not a number to the
// start of its range, so a timeline never hands a NaN on to a pose.

// t clamped to 0..1; NaN gives 0.
inline float clamp01(float t)
{
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

// t·t·(3 − 2t) of t clamped to 0..1.
inline float smoothstep(float t)
{
    t = clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// From a to b by s.
inline float mix(float a, float b, float s)
{
    return a + (b - a) * s;
}

// `part` over `whole` for a phase or share of the timeline; a phase of no length is already over.
inline float progress(float part, float whole)
{
    return whole > 0.0f ? part / whole : 1.0f;
}

// The phase of a timeline that holds `elapsed` and the time it started. Phases of no length hold
// nothing; past the end (or for a time that is not a number) the search stops at phase `last`.
struct PhaseTime
{
    int index;
    float start;
};

template<std::size_t N>
PhaseTime phaseAt(const std::array<float, N>& durations, float elapsed, int last)
{
    PhaseTime at{0, 0.0f};
    while (at.index < last && !(elapsed < at.start + durations[static_cast<std::size_t>(at.index)]))
        at.start += durations[static_cast<std::size_t>(at.index++)];
    return at;
}
} // namespace pomwick::scene
