#pragma once

#include "pomwick/stage/Quad.h"

namespace pomwick::stage
{
// The instrument scene's ground: a paper top rising away from the viewer at 25 degrees, a cliff
// face below the front line leaning back by 25 degrees, and a quarter circle of radius 16 joining
// them. A profile point is given by its depth behind the front line and its drop below it.
class GroundProfile
{
public:
    struct Point
    {
        float behind = 0.0f;
        float drop = 0.0f;
    };

    static constexpr float sinTilt = 0.42261827f;
    static constexpr float cosTilt = 0.906307757f;

    GroundProfile(float cameraDistance, float frontLine) : camera(cameraDistance), frontY(frontLine) {}

    static Point farEdge() { return {326.270782f, -152.142578f}; }
    static Point nearEdge() { return {14.5009241f, -6.76189232f}; }
    static Point cliffTop() { return {6.76189232f, 14.5009241f}; }
    static Point fold(float angle);
    Point cliffBottom(float targetDrop) const;

    float weight(Point p) const { return (camera + p.behind) / camera; }
    float screenY(Point p) const { return frontY + p.drop / weight(p); }
    float screenX(float x, Point p) const { return 600.0f + (x - 600.0f) / weight(p); }

    // The panel between world x0 and x1 whose top edge is at `top` and bottom edge at `bottom`.
    Quad panel(float x0, float x1, Point top, Point bottom, float opacity, float shade) const;

private:
    float camera;
    float frontY;
};
} // namespace pomwick::stage
