#include "pomwick/editor/StageChange.h"

#include <cmath>

namespace pomwick::ui
{
namespace
{
constexpr float place = 0.3f;   // world units
constexpr float angle = 0.3f;   // degrees
constexpr float level = 0.004f; // opacities, shadows, weights
constexpr float size = 0.0005f; // scale factors
constexpr float look = 0.005f;  // the pointer's look, -1..1

bool close(float a, float b, float tolerance)
{
    // A NaN is never close to anything, so a broken value is always handed on.
    return std::abs(a - b) <= tolerance;
}

bool alike(const stage::Part& a, const stage::Part& b)
{
    return close(a.x, b.x, place) && close(a.y, b.y, place) && close(a.z, b.z, place) &&
           close(a.width, b.width, place) && close(a.height, b.height, place) &&
           close(a.scale, b.scale, size) && close(a.rotation, b.rotation, angle) &&
           close(a.yaw, b.yaw, angle) && close(a.pitch, b.pitch, angle) &&
           close(a.opacity, b.opacity, level) && close(a.motion, b.motion, level) &&
           close(a.shadow, b.shadow, level) && close(a.edge, b.edge, level) && a.parent == b.parent &&
           a.visible == b.visible;
}

// The clock moves the mascot and the object only with the scene's energy, and never when reduced.
bool clockMatters(const stage::Input& i)
{
    return !i.reduced && i.energy > 0.001f;
}
} // namespace

bool looksAlike(const stage::Settings& a, const stage::Input& inputA, const stage::Settings& b,
                const stage::Input& inputB)
{
    for (std::size_t i = 0; i < a.parts.size(); ++i)
        if (!alike(a.parts[i], b.parts[i]))
            return false;
    if (!close(a.light, b.light, level) || !close(a.parallax, b.parallax, level) ||
        !close(a.camera, b.camera, place))
        return false;
    const auto& x = inputA;
    const auto& y = inputB;
    if ((clockMatters(x) || clockMatters(y)) && x.time != y.time)
        return false;
    return close(x.energy, y.energy, level) && close(x.lookX, y.lookX, look) &&
           close(x.lookY, y.lookY, look) && close(x.press, y.press, level) &&
           close(x.attack, y.attack, level) && close(x.recoil, y.recoil, level) &&
           close(x.attention, y.attention, level) && x.focus == y.focus && x.object == y.object &&
           x.reduced == y.reduced && x.faceLeft == y.faceLeft && x.instrumentScene == y.instrumentScene &&
           close(x.frontY, y.frontY, place) && close(x.cliffBottom, y.cliffBottom, place) &&
           x.verticalCliff == y.verticalCliff && x.surface == y.surface && x.board == y.board &&
           x.solo == y.solo;
}
} // namespace pomwick::ui
