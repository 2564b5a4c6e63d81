/*
 * Builds the drawer as flat faces and projects them to the screen. Each face starts as a
 * four-cornered row in unturned model space, already slid by the opening distance. Part 1 is cut
 * at the front plane, then every face is scaled, turned and moved by its part's settings and
 * divided by depth. The cut has to come first, because it compares model depths and interpolates
 * along straight model edges.
 */
#include "pomwick/stage/DrawerGeometry.h"

#include "pomwick/stage/Projection.h"

#include <algorithm>
#include <cmath>

namespace pomwick::drawer
{
namespace
{
struct Row
{
    // Index into the settings' parts; 1 also selects the cut at the front plane.
    int part;
    std::uint32_t colour;
    bool outlined;
    // Corners in order around the outline, since the cut joins each one to the next and the last
    // to the first.
    std::array<Shape::Point, 4> points;
};

// Keeps the part of a polygon with z <= front, inserting the crossing points.
void clipToFront(Shape& shape, float front)
{
    // A flat four-cornered face gains at most one corner from a single cut, so eight slots are
    // enough. A face wholly beyond the front ends with a count of 0.
    std::array<Shape::Point, 8> kept{};
    int count = 0;
    const int n = shape.count;
    for (int i = 0; i < n; ++i)
    {
        const auto& a = shape.points[static_cast<std::size_t>(i)];
        const auto& b = shape.points[static_cast<std::size_t>((i + 1) % n)];
        const bool aIn = a.z <= front;
        const bool bIn = b.z <= front;
        if (aIn && count < 8)
            kept[static_cast<std::size_t>(count++)] = a;
        if (aIn != bIn && count < 8)
        {
            // The ends lie on different sides, so the divisor is never zero. With a.z = 40, b.z =
            // 120 and front = 96, f is 56 / 80 = 0.7.
            const float f = (front - a.z) / (b.z - a.z);
            kept[static_cast<std::size_t>(count++)] = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, front};
        }
    }
    shape.points = kept;
    shape.count = count;
}
} // namespace

std::array<Shape, shapeCount> geometry(float openness, const Settings& s)
{
    // Openness outside 0..1 is held at the ends, so the slide stays between nothing and the full
    // travel.
    const float pull = std::clamp(openness, 0.0f, 1.0f) * s.travel;
    const float L = s.left, W = s.width, F = s.front, D = s.depth, T = s.height, P = pull;
    // Part 0 rows leave out P and stay put; the other parts subtract it from every depth, so they
    // slide together towards smaller z, which projects larger.
    const std::array<Row, shapeCount> rows{{
        {0,
         0x3b647a5e,
         false,
         {{{L - 10, 0, F - 15},
           {L + W + 28, 0, F - 15},
           {L + W + 28, 0, F + D + 30},
           {L - 10, 0, F + D + 30}}}},
        {0, 0xff9cb29a, true, {{{L + W, 0, F}, {L + W, 0, F + D}, {L + W, T, F + D}, {L + W, T, F}}}},
        {0,
         0xff526b58,
         true,
         {{{L + 8, 10, F}, {L + W - 8, 10, F}, {L + W - 8, T - 8, F}, {L + 8, T - 8, F}}}},
        {0,
         0xffd8dfbf,
         true,
         {{{L - 6, T, F - 8}, {L + W + 6, T, F - 8}, {L + W + 6, T, F + D + 7}, {L - 6, T, F + D + 7}}}},
        {0, 0xffa9bda1, true, {{{L, 0, F - 1}, {L + 9, 0, F - 1}, {L + 9, T, F - 1}, {L, T, F - 1}}}},
        {0,
         0xff94ac91,
         true,
         {{{L + W - 9, 0, F - 1}, {L + W, 0, F - 1}, {L + W, T, F - 1}, {L + W - 9, T, F - 1}}}},
        {0, 0xffb9c8a9, true, {{{L, 0, F - 1}, {L + W, 0, F - 1}, {L + W, 10, F - 1}, {L, 10, F - 1}}}},
        {1,
         0xffd1c29c,
         true,
         {{{L + 12, 26, F + 4 - P},
           {L + W - 12, 26, F + 4 - P},
           {L + W - 12, 26, F + D - 16 - P},
           {L + 12, 26, F + D - 16 - P}}}},
        {1,
         0xffb5ac88,
         true,
         {{{L + 12, 26, F + D - 16 - P},
           {L + W - 12, 26, F + D - 16 - P},
           {L + W - 12, T - 16, F + D - 16 - P},
           {L + 12, T - 16, F + D - 16 - P}}}},
        {1,
         0xffe2d1aa,
         true,
         {{{L + 12, 26, F + 4 - P},
           {L + 12, 26, F + D - 16 - P},
           {L + 12, T - 16, F + D - 16 - P},
           {L + 12, T - 16, F + 4 - P}}}},
        {1,
         0xffc6ba94,
         true,
         {{{L + W - 12, 26, F + 4 - P},
           {L + W - 12, 26, F + D - 16 - P},
           {L + W - 12, T - 16, F + D - 16 - P},
           {L + W - 12, T - 16, F + 4 - P}}}},
        {1,
         0xffeee2bb,
         true,
         {{{L + 10, T - 16, F + 4 - P},
           {L + 16, T - 16, F + 4 - P},
           {L + 16, T - 16, F + D - 16 - P},
           {L + 10, T - 16, F + D - 16 - P}}}},
        {1,
         0xffeee2bb,
         true,
         {{{L + W - 16, T - 16, F + 4 - P},
           {L + W - 10, T - 16, F + 4 - P},
           {L + W - 10, T - 16, F + D - 16 - P},
           {L + W - 16, T - 16, F + D - 16 - P}}}},
        {2,
         0xffe7d8ac,
         true,
         {{{L - 4, 16, F - 5 - P},
           {L + W + 4, 16, F - 5 - P},
           {L + W + 4, T - 10, F - 5 - P},
           {L - 4, T - 10, F - 5 - P}}}},
        {2,
         0xffeee2be,
         true,
         {{{L + 7, 26, F - 6 - P},
           {L + W - 7, 26, F - 6 - P},
           {L + W - 7, T - 20, F - 6 - P},
           {L + 7, T - 20, F - 6 - P}}}},
        {3,
         0xff92a89b,
         true,
         {{{L + 90, 48, F - 9 - P},
           {L + 98, 48, F - 9 - P},
           {L + 98, 62, F - 9 - P},
           {L + 90, 62, F - 9 - P}}}},
        {3,
         0xff92a89b,
         true,
         {{{L + 166, 48, F - 9 - P},
           {L + 174, 48, F - 9 - P},
           {L + 174, 62, F - 9 - P},
           {L + 166, 62, F - 9 - P}}}},
        {3,
         0xff647e72,
         true,
         {{{L + 94, 46, F - 17 - P},
           {L + 170, 46, F - 17 - P},
           {L + 170, 53, F - 17 - P},
           {L + 94, 53, F - 17 - P}}}},
    }};

    const float pivot = L + W / 2.0f;
    // Chosen so that height 0 at depth F projects to floorY. With floorY 700, horizonY 300, F 800
    // and focal length 1000 it is 320, and 300 + 320 * 1000 / 800 gives 700 again.
    const float horizonHeight = (s.floorY - s.horizonY) * F / s.focalLength;
    std::array<Shape, shapeCount> shapes{};
    for (std::size_t i = 0; i < shapeCount; ++i)
    {
        const Row& row = rows[i];
        Shape& shape = shapes[i];
        shape.part = row.part;
        shape.colour = row.colour;
        shape.outlined = row.outlined;
        std::copy(row.points.begin(), row.points.end(), shape.points.begin());
        shape.count = 4;
        const Part& part = s.parts[static_cast<std::size_t>(row.part)];
        // A hidden part keeps its shapes at zero alpha, so the result's size and order never
        // change.
        shape.alpha = part.visible ? part.opacity : 0.0f;
        if (row.part == 1)
            clipToFront(shape, F);

        const float r = part.rotation * pomwick::stage::degreesToRadians;
        const float c = std::cos(r);
        const float sn = std::sin(r);
        for (int k = 0; k < shape.count; ++k)
        {
            auto& p = shape.points[static_cast<std::size_t>(k)];
            // Scaling and turning are about the upright line through the middle of the width at
            // depth F, so points on that line keep their place until the part's offset is added.
            const float dx = (p.x - pivot) * part.scale;
            const float dz = (p.z - F) * part.scale;
            const float x = pivot + dx * c + dz * sn + part.x;
            const float y = part.y + p.y * part.scale;
            // A positive angle brings the right side nearer: at 90 degrees, dx = 10 and dz = 0
            // give a depth of F - 10. The offset is added last, so it is neither scaled nor
            // turned.
            const float z = F + dz * c - dx * sn + part.z;
            // x and y become screen positions while z keeps the turned depth used as the divisor.
            // Greater heights land further up the screen, as y is subtracted from the horizon
            // height.
            p = {s.vanishingX + x * s.focalLength / z, s.horizonY + (horizonHeight - y) * s.focalLength / z,
                 z};
        }
    }
    return shapes;
}
} // namespace pomwick::drawer
