#pragma once

#include "pomwick/stage/NodeIds.h"
#include "pomwick/stage/Part.h"

#include <array>

namespace pomwick::stage
{
// The scene layout: the ten nodes in the order of `ids`, the light and the camera.
struct Settings
{
    std::array<Part, nodeCount> parts{};
    float light = 0.75f;
    float parallax = 1.0f;
    float camera = 1800.0f;

    bool operator==(const Settings&) const = default;
};
} // namespace pomwick::stage
