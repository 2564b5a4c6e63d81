#pragma once

#include "pomwick/stage/DrawerPart.h"

#include <array>

namespace pomwick::drawer
{
// The junk drawer's appearance: its perspective, the cabinet's size and the pose of its four
// pieces (0 the cabinet, 1 the drawer box, 2 the drawer front, 3 the handle).
struct Settings
{
    float vanishingX = 600.0f;
    float horizonY = -159.149f;
    float focalLength = 1000.0f;
    float floorY = 390.0f;
    float left = -588.0f;
    float front = 1200.0f;
    float width = 264.0f;
    float depth = 180.0f;
    float height = 100.0f;
    float travel = 100.0f;
    std::array<Part, 4> parts{};

    bool operator==(const Settings&) const = default;
};
} // namespace pomwick::drawer
