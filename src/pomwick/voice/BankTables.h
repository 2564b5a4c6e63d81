#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace pomwick::bank
{
// One period of sin(2 pi i / points) for i = 0..points-1, so sin(j theta_i) is a table lookup at
// (i j) mod points: exact, and far cheaper than a sine per harmonic and point.
inline std::vector<double> sineTable(int points)
{
    std::vector<double> sine(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i)
        sine[static_cast<std::size_t>(i)] = std::sin(2.0 * std::numbers::pi * i / points);
    return sine;
}

// 1 / j^power for j = 0..count (entry 0 unused): the harmonic weights of the bank sums.
inline std::vector<double> harmonicWeights(int count, int power)
{
    std::vector<double> w(static_cast<std::size_t>(count) + 1, 0.0);
    for (int j = 1; j <= count; ++j)
        w[static_cast<std::size_t>(j)] = 1.0 / std::pow(static_cast<double>(j), power);
    return w;
}

// Linear read of a table of `points` + 1 values at a phase 0..1.
inline double readTable(const float* table, double phase, int points)
{
    const double x = phase * points;
    const int i = std::clamp(static_cast<int>(x), 0, points - 1);
    const double t = x - i;
    const double a = table[i];
    return a + (static_cast<double>(table[i + 1]) - a) * t;
}

// Which tables a note reads and how it weighs them: weight * upper + (1 - weight) * lower, or, with
// no upper table, the lower (single-sine) table times `weight`.
struct Blend
{
    const float* upper = nullptr;
    const float* lower = nullptr;
    double weight = 0.0;
};

inline float read(const Blend& blend, double phase, int points)
{
    const double lower = readTable(blend.lower, phase, points);
    if (blend.upper == nullptr)
        return static_cast<float>(lower * blend.weight);
    const double upper = readTable(blend.upper, phase, points);
    return static_cast<float>(blend.weight * upper + (1.0 - blend.weight) * lower);
}

// Fades a lone sine out between 0.40 and 0.48 of the sample rate.
inline double topFade(double frequency, double sampleRate)
{
    return std::clamp((0.48 * sampleRate - frequency) / (0.08 * sampleRate), 0.0, 1.0);
}
} // namespace pomwick::bank
