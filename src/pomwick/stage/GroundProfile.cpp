/*
 * Turns profile points into screen corners and perspective weights, so panels that share a point
 * and the same x range meet without a gap.
 */
#include "pomwick/stage/GroundProfile.h"

#include <cmath>

namespace pomwick::stage
{
GroundProfile::Point GroundProfile::fold(float angle)
{
    // Angle 0 gives nearEdge(), about (14.5, -6.76), and a quarter turn gives cliffTop(), about
    // (6.76, 14.5).
    const float px = 16.0f * std::cos(angle) - 16.0f;
    const float py = 16.0f * std::sin(angle) - 16.0f;
    return {-(cosTilt * py + sinTilt * px), -(cosTilt * px - sinTilt * py)};
}

GroundProfile::Point GroundProfile::cliffBottom(float targetDrop) const
{
    // Solves drop / weight = targetDrop along the face; targetDrop must stay below camera *
    // cosTilt / sinTilt, where the divisor is zero.
    const float k = camera * targetDrop / (camera * cosTilt - targetDrop * sinTilt);
    return {k * sinTilt, k * cosTilt};
}

Quad GroundProfile::panel(float x0, float x1, Point top, Point bottom, float opacity, float shade) const
{
    Quad quad;
    quad.corners = {{{screenX(x0, top), screenY(top)},
                     {screenX(x1, top), screenY(top)},
                     {screenX(x0, bottom), screenY(bottom)},
                     {screenX(x1, bottom), screenY(bottom)}}};
    quad.weights = {weight(top), weight(top), weight(bottom), weight(bottom)};
    quad.opacity = opacity;
    quad.shade = shade;
    quad.depth = -80.0f;
    return quad;
}
} // namespace pomwick::stage
