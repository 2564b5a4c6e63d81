#pragma once

#include "pomwick/model/Sketch.h"

#include <cmath>
#include <numbers>

namespace pomwick::drawings
{
// What a catalogue picture draws with: it appends points to a sketch in the 0..100 picture box. Points
// beyond the sketch's capacity are dropped.
class Pen
{
public:
    explicit Pen(Sketch& target) noexcept : sketch(&target) {}

    void start(float x, float y) noexcept { append(x, y, true); }
    void to(float x, float y) noexcept { append(x, y, false); }

    // n + 1 points around the ellipse, from its rightmost point and back to it.
    void ellipse(float cx, float cy, float rx, float ry, int n) noexcept
    {
        for (int k = 0; k <= n; ++k)
        {
            const auto a = static_cast<float>(static_cast<double>(k) * 2.0 * std::numbers::pi / n);
            append(cx + rx * std::cos(a), cy + ry * std::sin(a), k == 0);
        }
    }

private:
    void append(float x, float y, bool strokeStart) noexcept
    {
        if (sketch->count >= Sketch::capacity)
            return;
        sketch->points[sketch->count] = {x, y, strokeStart};
        ++sketch->count;
    }

    Sketch* sketch;
};
} // namespace pomwick::drawings
