/*
 * Converts points between the flat drawing and the screen, by way of either a tilted plane or a
 * lifted, turned and scaled board. The constructor works out the plane's corners and weights once;
 * after that the const methods only read them. The general conversions pick plane or board by one
 * flag, and each pair of methods undoes the other.
 */
#include "pomwick/stage/DrawingSurface.h"

#include "pomwick/stage/Projection.h"

#include <cmath>

namespace pomwick::stage
{
namespace
{
constexpr float sinTilt = 0.42261827f; // sin 25 degrees
constexpr float cosTilt = 0.90630776f;
constexpr float planeTop = 16.0f; // distance along the plane of its top edge

// With y pointing down, positive degrees turn clockwise: (1, 0) by 90 becomes (0, 1).
juce::Point<float> rotated(juce::Point<float> p, float degrees)
{
    const float r = degrees * degreesToRadians;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
} // namespace

DrawingSurface::DrawingSurface(const Settings& settings, const Input& input)
    : board(input.surface == 0),
      camera(settings.camera),
      frontY(input.frontY),
      cliffBottom(input.cliffBottom),
      placement(input.board)
{
    const float height = cliffBottom - frontY;
    // A weight is (camera + depth) / camera; at camera 1800 the top edge gets 1 + 6.76 / 1800,
    // about 1.0038.
    kTop = (camera + planeTop * sinTilt) / camera;
    const float topY = frontY + planeTop * cosTilt / kTop;
    // Solves distance * cosTilt / kBottom = height, so that the plane ends on cliffBottom; camera
    // 1800 and height 264 give about 312.7 and a kBottom of 1.073. The divisor must stay positive.
    const float distance = height * camera / (camera * cosTilt - height * sinTilt);
    kBottom = (camera + distance * sinTilt) / camera;
    topLeft = {centreX - centreX / kTop, topY};
    topRight = {centreX + centreX / kTop, topY};
    bottomLeft = {centreX - centreX / kBottom, cliffBottom};
}

juce::Point<float> DrawingSurface::toScreen(juce::Point<float> flat) const
{
    return board ? boardToScreen(flat) : planeToScreen(flat);
}

juce::Point<float> DrawingSurface::toFlat(juce::Point<float> screen) const
{
    return board ? boardToFlat(screen) : planeToFlat(screen);
}

juce::Point<float> DrawingSurface::planeToScreen(juce::Point<float> flat) const
{
    // Position is interpolated as (X k, Y k, k) and divided by k last, which keeps straight lines
    // straight; u = 0, t = 0 yields topLeft.
    const float u = flat.x / worldWidth;
    const float t = (flat.y - frontY) / (cliffBottom - frontY);
    const float k = kTop + t * (kBottom - kTop);
    const float x = topLeft.x * kTop + u * (topRight.x - topLeft.x) * kTop +
                    t * (bottomLeft.x * kBottom - topLeft.x * kTop);
    const float y = topLeft.y * kTop + u * (topRight.y - topLeft.y) * kTop +
                    t * (bottomLeft.y * kBottom - topLeft.y * kTop);
    return {x / k, y / k};
}

// The same k that planeToScreen divides by, so both must change together.
float DrawingSurface::planeWeight(juce::Point<float> flat) const
{
    const float t = (flat.y - frontY) / (cliffBottom - frontY);
    return kTop + t * (kBottom - kTop);
}

juce::Point<float> DrawingSurface::planeToFlat(juce::Point<float> screen) const
{
    // px (kTop + t dk) = TLx kTop + u ex + t fx, and the same for y, solved for (u, t).
    const float dk = kBottom - kTop;
    const float ex = (topRight.x - topLeft.x) * kTop;
    const float ey = (topRight.y - topLeft.y) * kTop;
    const float fx = bottomLeft.x * kBottom - topLeft.x * kTop;
    const float fy = bottomLeft.y * kBottom - topLeft.y * kTop;
    // u ex + t (fx - px dk) = px kTop - TLx kTop
    const float a11 = ex, a12 = fx - screen.x * dk, b1 = (screen.x - topLeft.x) * kTop;
    const float a21 = ey, a22 = fy - screen.y * dk, b2 = (screen.y - topLeft.y) * kTop;
    const float determinant = a11 * a22 - a12 * a21;
    float u = 0.0f;
    float t = 0.0f;
    // Near zero there is no usable solution; u and t stay 0 and the result is (0, frontY).
    if (std::abs(determinant) > 1.0e-8f)
    {
        u = (b1 * a22 - a12 * b2) / determinant;
        t = (a11 * b2 - b1 * a21) / determinant;
    }
    return {u * worldWidth, frontY + t * (cliffBottom - frontY)};
}

juce::Rectangle<float> DrawingSurface::boardArea() const
{
    return juce::Rectangle<float>::leftTopRightBottom(12.0f, frontY + 16.0f, 1188.0f, cliffBottom - 12.0f);
}

juce::Point<float> DrawingSurface::boardToScreen(juce::Point<float> point) const
{
    const auto middle = boardArea().getCentre();
    // A lift of 180 at camera 1800 gives k = 0.9, which enlarges the board about the centre by 1 /
    // 0.9.
    const float k = (camera - placement.lift) / camera;
    const auto placed = juce::Point<float>(centreX + placement.x, middle.y + placement.y) +
                        rotated((point - middle) * placement.scale, placement.rotation);
    const juce::Point<float> centre(centreX, centreY);
    return centre + (placed - centre) / k;
}

juce::Point<float> DrawingSurface::boardToFlat(juce::Point<float> screen) const
{
    const auto middle = boardArea().getCentre();
    const float k = (camera - placement.lift) / camera;
    const juce::Point<float> centre(centreX, centreY);
    // Undoes boardToScreen in reverse order: perspective, shift, turn, then scale, which must not
    // be 0.
    const auto placed = centre + (screen - centre) * k;
    return middle + rotated(placed - juce::Point<float>(centreX + placement.x, middle.y + placement.y),
                            -placement.rotation) /
                        placement.scale;
}
} // namespace pomwick::stage
