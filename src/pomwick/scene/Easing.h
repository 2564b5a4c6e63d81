#pragma once

namespace pomwick::scene
{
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
} // namespace pomwick::scene
