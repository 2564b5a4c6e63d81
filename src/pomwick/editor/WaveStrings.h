#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pomwick::strings
{
// The basic chalk shapes of a Wave source.
enum class Wave : std::uint8_t
{
    sine = 0,
    triangle = 1,
    saw = 2,
    square = 3,
    pulse = 4,
    whiteNoise = 5,
    pinkNoise = 6,
    brownNoise = 7,
};

// The chalk recipe of one Wave source: a basic shape, or a sum of up to 16 harmonics.
struct Voice
{
    Wave wave = Wave::sine;
    std::array<float, 16> harmonics{};
    std::size_t count = 0; // 0 draws the basic shape
    float peak = 1.0f;     // the largest magnitude of the harmonic sum
};

// Where a string lies in its picture.
struct Track
{
    float startX = 497.0f;
    float endX = 797.0f;
    float baseY = 111.0f;
    float fullAmplitude = 10.0f;
    float faintAmplitude = 2.0f;
    float inset = 60.0f;
    float lean = 0.3f;
    float period = 24.0f;
};

// A string through an object's trace on the left and a voice on the right, with the knob at the
// blend between them.
struct Joined
{
    static constexpr std::size_t capacity = 256;

    std::array<std::array<float, 2>, capacity> points{};
    std::size_t count = 2;
    std::array<float, capacity> weights{};
    float knobX = 0.0f;
    float baseY = 0.0f;
    float objectWeight = 1.0f;
    float waveWeight = 0.0f;
};

using Trace = std::array<float, 128>;

// A basic shape at a phase (cycles), in -1..1; `width` is the pulse's duty, kept within 0.05..0.95.
float waveAt(Wave wave, float phase, float width);

// A voice's value at a phase, in -1..1: the basic shape at width `width`, or the normalised sum.
float valueAt(const Voice& voice, float phase, float width = 0.25f);

// 128 signed peaks of a stretch of a stereo sample, normalised to the largest magnitude.
Trace trace(std::span<const float> left, std::span<const float> right, std::size_t start, std::size_t count);

// The string from `trace` (left) into `voice` (right) for a blend 0 (object) .. 1 (wave).
Joined join(const Trace& trace, const Voice& voice, float width, float blend, const Track& track);
} // namespace pomwick::strings
