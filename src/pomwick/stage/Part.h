#pragma once

namespace pomwick::stage
{
// One paper cut-out of the scene, in world units (1200 x 680, y downward, z towards the viewer).
// A child's x and y are relative to its parent's rotated and scaled frame.
struct Part
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f; // degrees, clockwise on screen
    float opacity = 1.0f;
    float motion = 1.0f;
    float shadow = 0.27f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float edge = 0.0f;
    int parent = -1;
    bool visible = true;

    bool operator==(const Part&) const = default;
};
} // namespace pomwick::stage
