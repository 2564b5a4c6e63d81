#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pomwick
{
// A drawing of one or more strokes. The points live in a fixed array so that copying a sketch (inside
// a Patch, into a publication slot) never allocates; only the first `count` points are meaningful.
struct Sketch
{
    struct Point
    {
        float x = 0.0f; // 0..1 across the drawing area
        float y = 0.5f; // 0..1 down the drawing area
        bool strokeStart = false;

        bool operator==(const Point&) const = default;
    };

    static constexpr std::size_t capacity = 2048;

    std::array<Point, capacity> points{};
    std::uint16_t count = 0;
    bool reverse = false;
    bool doubleSpeed = false;
    bool jitter = false;
    std::uint32_t seed = 1;

    // What a stored sketch must satisfy to be read back: at most `capacity` points, each finite and
    // within 0..1.
    bool isValid() const noexcept;
};
} // namespace pomwick
