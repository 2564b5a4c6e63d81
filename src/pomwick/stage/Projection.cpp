/*
 * Works out where the four corners of a node's picture land on the stage, and how opaque and how
 * bright it is drawn. The node is first carried through its chain of parents, then moved by the
 * frame's input, and last put through the perspective divide corner by corner. Feet to head are
 * mirrored afterwards when the mascot faces left, which needs a second projection, of the mascot
 * node. Everything is computed from the arguments, so equal input gives equal quads.
 */
#include "pomwick/stage/Projection.h"

#include <algorithm>
#include <cmath>

namespace pomwick::stage
{
namespace
{
// Bounds the walk up the parents, so a chain that loops back on itself still ends.
constexpr int maximumAncestors = 10;

float ownOpacity(const Part& part)
{
    return part.visible ? part.opacity : 0.0f;
}

bool isMascotPart(std::size_t index)
{
    return index >= Node::feet && index <= Node::head;
}

int parentOf(const Settings& settings, int node)
{
    return node >= 0 && node < static_cast<int>(nodeCount)
               ? settings.parts[static_cast<std::size_t>(node)].parent
               : -1;
}
} // namespace

// A negative `ancestor` matches nothing. Otherwise `index` must be below nodeCount, as it is used
// unchecked to read the parent.
bool isInSubtree(std::size_t index, int ancestor, const Settings& settings)
{
    if (ancestor < 0)
        return false;
    if (static_cast<int>(index) == ancestor)
        return true;
    int p = settings.parts[index].parent;
    for (int step = 0; step < maximumAncestors - 1 && p >= 0 && p < static_cast<int>(nodeCount); ++step)
    {
        if (p == ancestor)
            return true;
        p = parentOf(settings, p);
    }
    return false;
}

Quad project(std::size_t index, const Settings& settings, Input input)
{
    Quad quad;
    if (index >= nodeCount)
        return quad;

    const auto& parts = settings.parts;
    const Part& own = parts[index];
    float opacity = ownOpacity(own);
    float x = own.x;
    float y = own.y;
    float z = own.z;
    float scale = own.scale;
    float rotation = own.rotation;

    int p = own.parent;
    for (int step = 0; step < maximumAncestors && p >= 0 && p < static_cast<int>(nodeCount); ++step)
    {
        const Part& parent = parts[static_cast<std::size_t>(p)];
        const float r = parent.rotation * degreesToRadians;
        const float c = std::cos(r);
        const float s = std::sin(r);
        // The child's offset is turned and scaled by the parent, then moved to the parent's place.
        // With a parent at (100, 50), scale 2 and rotation 90, a child at (10, 0) lands at (100,
        // 70).
        const float nx = parent.x + parent.scale * (x * c - y * s);
        const float ny = parent.y + parent.scale * (x * s + y * c);
        x = nx;
        y = ny;
        // Depth only adds up: a parent's scale and rotation do not change it.
        z += parent.z;
        scale *= parent.scale;
        rotation += parent.rotation;
        opacity *= ownOpacity(parent);
        p = parent.parent;
    }

    // Soloing hides the other nodes through their opacity alone; their corners are still computed.
    if (input.solo >= 0 && !isInSubtree(index, input.solo, settings))
        opacity = 0.0f;

    float energy = 0.0f;
    float press = 0.0f;
    float attack = 0.0f;
    float recoil = 0.0f;
    float attention = 0.0f;
    // Reduced motion leaves all five at zero, which also cancels each sine term below, as those
    // are multiplied by energy.
    if (!input.reduced)
    {
        energy = std::clamp(input.energy, 0.0f, 1.0f);
        press = input.press;
        attack = input.attack;
        recoil = input.recoil;
        attention = input.attention;
    }
    const float m = own.motion;
    const float t = input.time;

    if (isMascotPart(index))
    {
        // The absolute sine makes this a hop that only goes up (y grows downwards). It takes the
        // mascot's motion, not the part's own, so the parts rise together.
        y -= std::abs(std::sin(12.0f * t)) * energy * parts[Node::mascot].motion * 12.0f;
        y -= 5.0f * attack * m;
    }
    if (input.focus >= 0 && isInSubtree(index, input.focus, settings))
        y -= 3.0f * attention;

    float heightFactor = 1.0f;
    if (index == Node::head)
    {
        rotation += m * (5.0f * attack + 4.0f * recoil) + 5.0f * energy * m * std::sin(10.0f * t);
    }
    else if (index == Node::wing)
    {
        rotation +=
            m * (9.0f * recoil - 21.0f * attack - 5.0f * press) + 17.0f * energy * m * std::sin(23.0f * t);
    }
    else if (index == Node::band)
    {
        const int object = input.object;
        // Objects 0 and 6 stretch the band's height, other numbers below 8 swing it, and 8 leaves
        // it still.
        if (object == 0 || object == 6)
            heightFactor = 1.0f + 0.15f * energy * m * std::sin(50.0f * t) +
                           m * (0.055f * press - 0.1f * attack + 0.08f * recoil);
        else if (object < 8)
        {
            const float rate = (object == 2 || object == 3) ? 25.0f : 35.0f;
            rotation += m * (4.0f * energy * std::sin(rate * t) - 6.0f * attack + 3.0f * recoil);
        }
    }

    const float halfWidth = own.width * scale / 2.0f;
    const float halfHeight = own.height * scale * heightFactor / 2.0f;
    const float r = rotation * degreesToRadians;
    const float cosR = std::cos(r);
    const float sinR = std::sin(r);
    const float yaw = own.yaw * degreesToRadians;
    const float pitch = own.pitch * degreesToRadians;
    const float sinYaw = std::sin(yaw);
    const float cosYaw = std::cos(yaw);
    const float sinPitch = std::sin(pitch);
    const float cosPitch = std::cos(pitch);
    const float camera = settings.camera;
    const float lookX = input.reduced ? 0.0f : settings.parallax * input.lookX;
    const float lookY = input.reduced ? 0.0f : settings.parallax * input.lookY;

    const float offsets[4][2] = {{-halfWidth, -halfHeight},
                                 {halfWidth, -halfHeight},
                                 {-halfWidth, halfHeight},
                                 {halfWidth, halfHeight}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const float dx = offsets[i][0];
        const float dy = offsets[i][1];
        const float ox = dx * cosR - dy * sinR;
        const float oy = dx * sinR + dy * cosR;
        const float d = z + oy * sinPitch - ox * sinYaw;
        // Nearer points get a smaller divisor and so spread from the centre: camera 1000 and depth
        // 100 give 0.9. The floor keeps the divisor positive for points at or behind the camera.
        const float w = std::max(0.08f, (camera - d) / camera);
        quad.corners[i].x = centreX + (x + ox * cosYaw + z * lookX * 0.055f - centreX) / w;
        quad.corners[i].y = centreY + (y + oy * cosPitch + z * lookY * 0.025f - centreY) / w;
        quad.weights[i] = w;
    }

    if (input.faceLeft && isMascotPart(index))
    {
        // Mirrors around the x of the mascot's first corner: with 600 there, 650 becomes 550. The
        // corners keep their indices, so the picture itself flips. The mascot node lies outside
        // feet to head, so this call does not recurse again.
        const float cx = project(Node::mascot, settings, input).corners[0].x;
        for (auto& corner : quad.corners)
            corner.x = 2.0f * cx - corner.x;
    }

    quad.opacity = opacity;
    quad.depth = z;
    quad.shade =
        index == Node::back ? 1.0f : (0.96f + 0.04f * cosYaw * cosPitch) * (0.9f + 0.1f * settings.light);
    return quad;
}
} // namespace pomwick::stage
