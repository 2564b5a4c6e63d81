#pragma once

#include <array>

namespace pomwick::stage
{
// One node projected into world coordinates.
struct Quad
{
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;

        bool operator==(const Point&) const = default;
    };

    std::array<Point, 4> corners{}; // top-left, top-right, bottom-left, bottom-right of the image
    float opacity = 0.0f;
    float shade = 1.0f;
    float depth = 0.0f;
    std::array<float, 4> weights{1.0f, 1.0f, 1.0f, 1.0f}; // perspective divisor of each corner
};
} // namespace pomwick::stage
