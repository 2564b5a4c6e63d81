/*
 * Computes one frame of the mascot and both sound objects from the exchange's mode, elapsed time
 * and starting pose. Settle mode blends the starting pose towards rest. Drawer mode finds the
 * current phase, fills in values shared by several phases, then lets that phase override them.
 * Nothing is stored between calls, so any moment can be evaluated by itself. Idle mode and a
 * finished drawer timeline give the rest pose with the outgoing object invisible.
 */
#include "pomwick/scene/Exchange.h"

#include "pomwick/scene/Easing.h"

#include <cmath>

namespace pomwick::scene
{
namespace
{
// Undoes the shared drawer-mode values, which hide the new object at the drawer mouth and show the
// old one. Phases 4 and 5 need this once the swap is over.
void objectAtRest(ExchangePose& r)
{
    r.objectX = places::objectX;
    r.objectY = places::objectY;
    r.objectScale = places::objectScale;
    r.objectAlpha = 1.0f;
    r.outgoingAlpha = 0.0f;
}
} // namespace

ExchangePose Exchange::pose() const
{
    ExchangePose r;
    r.outgoingX = from.objectX;
    r.outgoingY = from.objectY;
    r.outgoingScale = from.objectScale;
    r.outgoingIndex = outgoingIndex;

    if (mode == settle)
    {
        const float s = smoothstep(progress(elapsed, settleSeconds));
        r.x = mix(from.x, places::mascotX, s);
        r.y = mix(from.y, places::mascotY, s);
        r.objectX = mix(from.objectX, places::objectX, s);
        r.objectY = mix(from.objectY, places::objectY, s);
        r.objectScale = mix(from.objectScale, places::objectScale, s);
        r.objectAlpha = mix(from.objectAlpha, 1.0f, s);
        r.drawerOpen = mix(from.drawerOpen, 0.0f, s);
        return r;
    }
    if (mode != drawer)
        return r;

    const auto [k, start] = phaseAt(durations, elapsed, 6);
    // Index 6 means the timeline is over, or elapsed is NaN. Returning here also keeps the lookup
    // below inside the six durations.
    if (k == 6)
        return r;
    const float t = progress(elapsed - start, durations[static_cast<std::size_t>(k)]);
    const float s = smoothstep(t);

    // Until the swap in phase 3, the old object stays visible where the starting pose had it, and
    // the new one waits, transparent, at the drawer mouth.
    r.phase = k;
    r.x = from.x;
    r.y = from.y;
    r.drawerOpen = from.drawerOpen;
    r.outgoingAlpha = from.objectAlpha;
    r.objectX = places::drawerMouthX;
    r.objectY = places::drawerMouthY;
    r.objectScale = places::drawerMouthScale;
    r.objectAlpha = 0.0f;
    if (k >= 2)
    {
        r.x = places::atDrawerX;
        r.y = places::mascotY;
        r.drawerOpen = 1.0f;
        r.wingTurn = -20.0f;
        r.headTurn = -8.0f;
    }

    switch (k)
    {
    case 0: // turn towards the drawer
        r.wingTurn = mix(from.wingTurn, -12.0f, s);
        r.headTurn = mix(from.headTurn, -10.0f, s);
        // The flip comes at the middle of the turn, when the hop is at its highest; a mascot
        // already facing left doesn't hop.
        r.faceLeft = t < 0.5f ? from.faceLeft : true;
        r.hop = from.faceLeft ? 0.0f : -12.0f * std::sin(pi * t);
        break;
    case 1: // walk to the drawer
    {
        r.x = mix(from.x, places::atDrawerX, s);
        r.y = mix(from.y, places::mascotY, s);
        // Scales the steps to the distance, in full from 200 units: a 50-unit walk gives 0.25, so
        // hops reach 1.5 units instead of 6, and starting at the drawer gives none.
        const float stride = std::min(std::abs(places::atDrawerX - from.x) / 200.0f, 1.0f);
        r.hop = -6.0f * std::abs(std::sin(5.0f * pi * t)) * stride;
        r.feetTurn = 14.0f * std::sin(10.0f * pi * t) * stride;
        r.wingTurn = -10.0f;
        r.headTurn = 0.0f;
        break;
    }
    case 2: // open the drawer
        r.drawerOpen = mix(from.drawerOpen, 1.0f, s);
        break;
    case 3: // the old object in, the new one out
    {
        // Splits the phase by the two shares: 0.3 / 0.65 is about 0.46. The switch therefore falls
        // 0.3 units into the phase, at 1.02 on the timeline, which equals handOver.
        const float v = outgoingShare / (outgoingShare + incomingShare);
        if (t < v)
        {
            const float u = t / v;
            const float w = smoothstep(u);
            r.outgoingX = mix(from.objectX, places::drawerMouthX, w);
            r.outgoingY = mix(from.objectY, places::drawerMouthY, w) - outgoingArc * std::sin(pi * u);
            r.outgoingScale = mix(from.objectScale, places::drawerMouthScale, w);
            // Fades only over the last fifth of the flight; before that smoothstep clamps the
            // negative argument to 0. At u = 0.9 half the starting alpha is left.
            r.outgoingAlpha = from.objectAlpha * (1.0f - smoothstep((u - 0.8f) / 0.2f));
            r.wingTurn = -8.0f * std::sin(pi * u) - 20.0f;
        }
        else
        {
            const float u = (t - v) / (1.0f - v);
            const float w = smoothstep(u);
            r.outgoingAlpha = 0.0f;
            r.objectX = mix(places::drawerMouthX, places::objectX, w);
            r.objectY = mix(places::drawerMouthY, places::objectY, w) - incomingArc * std::sin(pi * u);
            r.objectScale = mix(places::drawerMouthScale, places::objectScale, w);
            r.objectAlpha = w;
            // Starts and ends at -20, where the outgoing half also ends, so the wing doesn't jump
            // at the switch.
            r.wingTurn = 30.0f * std::sin(pi * u) - 20.0f;
        }
        break;
    }
    case 4: // walk back
        objectAtRest(r);
        r.x = mix(places::atDrawerX, places::mascotX, s);
        r.drawerOpen = 1.0f - s;
        r.faceLeft = false;
        r.hop = -5.0f * std::abs(std::sin(5.0f * pi * t));
        r.feetTurn = 14.0f * std::sin(10.0f * pi * t);
        r.wingTurn = 5.0f * std::sin(pi * t);
        r.headTurn = 0.0f;
        break;
    default: // settle
        objectAtRest(r);
        r.x = places::mascotX;
        r.drawerOpen = 0.0f;
        r.wingTurn = 0.0f;
        r.headTurn = 0.0f;
        // The bounce shrinks as t grows and reaches 0 at the end, meeting the rest pose.
        r.hop = -3.0f * (1.0f - t) * std::sin(pi * t);
        break;
    }
    return r;
}
} // namespace pomwick::scene
