#pragma once

namespace pomwick::drawer
{
// Pose of one piece of the junk drawer, in model units; rotation in degrees about the vertical axis.
struct Part
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    float opacity = 1.0f;
    bool visible = true;

    bool operator==(const Part&) const = default; // floats by value: a NaN is never equal
};
} // namespace pomwick::drawer
