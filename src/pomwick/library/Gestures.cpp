/*
 * Turns a seed into a sketch in two ways: newSketch evaluates one of six formulas at 32 points and
 * then scales and shifts the result, while procedural runs a spline through random control points.
 * Both take their numbers from one random stream in a fixed order, so adding, dropping or
 * reordering a draw changes the sketch that a given seed yields.
 */
#include "pomwick/library/Gestures.h"

#include "pomwick/library/Xorshift32.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
using drawings::Xorshift32;

Sketch newSketch(std::uint32_t seed) noexcept
{
    constexpr float pi = 3.1415927f;
    constexpr int points = 32;
    Sketch sketch;
    Xorshift32 random(seed);
    sketch.seed = seed == 0 ? 1u : seed;
    sketch.count = points;
    const auto style = seed % 6;
    for (int i = 0; i < points; ++i)
    {
        const float t = static_cast<float>(i) / 31.0f;
        // Every style takes its draw, so the scale and shift below come from the same positions.
        const float f = Xorshift32::fraction16(random.next());
        float x = t, y = 0.5f;
        switch (style)
        {
        case 0:
            // Bit 2 of the index flips every four points: 0 to 3 sit at 0.2, 4 to 7 at 0.8.
            y = 0.2f + 0.6f * static_cast<float>((i >> 2) & 1);
            break;
        case 1:
            y = 0.5f + 0.3f * std::sin(t * 6.0f * pi);
            break;
        case 2:
            x = 0.5f + 0.4f * std::cos(t * 4.0f * pi);
            // The factor t opens the height from 0 to 0.4 over two turns, while the width stays at
            // 0.4.
            y = 0.5f + 0.4f * t * std::sin(t * 4.0f * pi);
            break;
        case 3:
            // Even points advance from the left and odd ones come back from the right, so x starts
            // 0, 0.968, 0.065.
            x = i % 2 == 0 ? t : 1.0f - t;
            y = 0.3f + 0.4f * f;
            break;
        case 4:
            y = 0.2f + 0.6f * std::abs(std::sin(t * 3.0f * pi));
            break;
        default:
            x = 0.05f + 0.9f * f;
            // This style takes a second draw for each point.
            y = 0.25f + static_cast<float>(random.next() & 0xFFFFu) * 0.5f / 65535.0f;
            break;
        }
        sketch.points[static_cast<std::size_t>(i)] = {x, y, false};
    }
    const float shift = 0.12f * Xorshift32::fraction16(random.next()) - 0.06f;
    const float scale = 0.72f + 0.28f * Xorshift32::fraction16(random.next());
    for (int i = 0; i < points; ++i)
    {
        auto& p = sketch.points[static_cast<std::size_t>(i)];
        // Scaling keeps the middle at 0.5: with scale 0.8, x from 0 to 1 becomes 0.1 to 0.9.
        p.x = std::clamp(p.x * scale + (1.0f - scale) * 0.5f, 0.0f, 1.0f);
        p.y = std::clamp((p.y - 0.5f) * scale + 0.5f + shift, 0.05f, 0.95f);
    }
    return sketch;
}

namespace drawings
{
Sketch procedural(std::uint32_t seed) noexcept
{
    struct Point
    {
        float x, y;
    };
    constexpr std::size_t mostControls = 18;
    Sketch sketch;
    Xorshift32 random(seed);
    sketch.seed = seed == 0 ? 1u : seed;

    // 6 to 18 control points: at least the four a spline segment needs, at most what the array
    // holds.
    const auto n = static_cast<int>(random.next() % 13u) + 6;
    const float sx = 0.12f + 0.8f * Xorshift32::fraction24(random.next());
    const float sy = 0.35f + 0.5f * Xorshift32::fraction24(random.next());
    std::array<Point, mostControls> c{};
    for (int k = 0; k < n; ++k)
    {
        const float px = Xorshift32::fraction24(random.next());
        const float py = Xorshift32::fraction24(random.next());
        c[static_cast<std::size_t>(k)] = {(px - 0.5f) * sx + 0.5f, (py - 0.5f) * sy + 0.5f};
    }
    const auto count = static_cast<int>(random.next() % 145u) + 80;
    sketch.count = static_cast<std::uint16_t>(count);

    // Uniform Catmull-Rom through P[g..g+3]: the curve runs from P[1] to P[n-2].
    const auto spline = [](float p0, float p1, float p2, float p3, float t)
    {
        const float t2 = t * t;
        const float t3 = t2 * t;
        return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
    };
    for (int i = 0; i < count; ++i)
    {
        const float a = static_cast<float>(i) * static_cast<float>(n - 3) / static_cast<float>(count - 1);
        // The last point has a = n - 3, which would start a segment one past the end. With n = 6,
        // a = 3 is held to g = 2 and tau becomes 1, so the curve ends exactly on P[4].
        const int g = std::min(n - 4, static_cast<int>(a));
        const float tau = a - static_cast<float>(g);
        const auto& p0 = c[static_cast<std::size_t>(g)];
        const auto& p1 = c[static_cast<std::size_t>(g + 1)];
        const auto& p2 = c[static_cast<std::size_t>(g + 2)];
        const auto& p3 = c[static_cast<std::size_t>(g + 3)];
        sketch.points[static_cast<std::size_t>(i)] = {
            std::clamp(spline(p0.x, p1.x, p2.x, p3.x, tau), 0.03f, 0.97f),
            std::clamp(spline(p0.y, p1.y, p2.y, p3.y, tau), 0.03f, 0.97f), i == 0};
    }
    return sketch;
}
} // namespace drawings
} // namespace pomwick
