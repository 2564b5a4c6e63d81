/*
 * Smooths the stage settings from frame to frame. Motion keeps the last result, and resolve moves
 * it a fraction of the way toward the targets, or the whole way on the first call, when asked for
 * at once, or under reduced motion.
 */
#include "pomwick/scene/Motion.h"

#include <algorithm>
#include <cmath>

namespace pomwick::scene
{
namespace
{
// Whether `ancestor` is on the parent chain of `part` (at most ten links).
bool descendsFrom(const stage::Settings& s, std::size_t part, int ancestor)
{
    // Starting at the parent means a part is not its own descendant, and the step limit ends the
    // walk if the links form a loop.
    int link = s.parts[part].parent;
    for (int step = 0; step < 10 && link >= 0 && link < static_cast<int>(stage::nodeCount); ++step)
    {
        if (link == ancestor)
            return true;
        link = s.parts[static_cast<std::size_t>(link)].parent;
    }
    return false;
}

void ease(float& value, float target, float k)
{
    value += (target - value) * k;
}
} // namespace

stage::Settings Motion::resolve(const stage::Settings& targets, int solo, float dt, bool immediate,
                                bool reducedMotion)
{
    // A dt that is negative or not a number moves nothing.
    const float step = dt > 0.0f ? std::min(dt, 0.1f) : 0.0f;
    // The exponential makes the speed independent of the frame rate: 1/60 s gives about 0.31, and
    // two steps of 1/120 s cover the same distance.
    const float k = immediate || reducedMotion || !initialised ? 1.0f : 1.0f - std::exp(-22.0f * step);
    // This copy also fills fields the loop does not ease, such as parent, which descendsFrom
    // reads.
    if (!initialised)
        settings = targets;

    for (std::size_t i = 0; i < stage::nodeCount; ++i)
    {
        const auto& target = targets.parts[i];
        auto& part = settings.parts[i];
        float shown = 0.0f;
        if (target.visible)
            shown = solo < 0 || static_cast<int>(i) == solo || i == stage::mascot ||
                            descendsFrom(settings, i, solo)
                        ? 1.0f
                        : 0.0f;
        ease(part.x, target.x, k);
        ease(part.y, target.y, k);
        ease(part.z, target.z, k);
        ease(part.scale, target.scale, k);
        ease(part.rotation, target.rotation, k);
        ease(part.motion, target.motion, k);
        ease(part.shadow, target.shadow, k);
        ease(part.yaw, target.yaw, k);
        ease(part.pitch, target.pitch, k);
        ease(part.edge, target.edge, k);
        ease(part.opacity, target.opacity * shown, k);
        // Hidden parts fade out rather than vanish.
        part.visible = true;
    }
    ease(settings.light, targets.light, k);
    ease(settings.parallax, targets.parallax, k);
    ease(settings.camera, targets.camera, k);
    initialised = true;
    return settings;
}
} // namespace pomwick::scene
