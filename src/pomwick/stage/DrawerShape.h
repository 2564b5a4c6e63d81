#pragma once

#include <array>
#include <cstdint>

namespace pomwick::drawer
{
// One filled polygon of the drawer picture, projected to world units (z keeps the posed depth).
struct Shape
{
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    std::array<Point, 8> points{};
    int count = 4;
    int part = 0;
    std::uint32_t colour = 0;
    float alpha = 1.0f;
    bool outlined = true; // outlined shapes are stroked and are the drawer's hit shapes
};
} // namespace pomwick::drawer
