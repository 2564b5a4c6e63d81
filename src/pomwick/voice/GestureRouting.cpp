/*
 * Turns the XY pad and the sketch point into offsets for a voice. The pad is first mixed into the
 * sketch point, which also yields the blend and depth terms of the assignment. The second step
 * takes that point and sends each axis either along its default behaviour or to a chosen
 * destination. Nothing is kept between calls, so the results depend on the arguments alone.
 */
#include "pomwick/voice/GestureRouting.h"

#include <algorithm>

namespace pomwick
{
namespace
{
// The XY destinations the instrument acts on; 0 keeps the axis's assignment behaviour, and 1, 9
// and 10 ("Off", "FX Character", "FX Space") do nothing here.
enum Destination : int
{
    presetDefault = 0,
    blend = 2,
    waveCutoff = 3,
    utilityCutoff = 4,
    position = 5,
    texture = 6,
    wavePitch = 7,
    objectPitch = 8,
    utilityLevel = 11,
};

// The unclamped working values of the routing, before they become offsets.
struct Routing
{
    GestureRouteValues out;
    float position = 0.5f;
    float tone = 0.5f;
    float waveTone = 0.0f;
    float utilityTone = 0.0f;

    // Adds rather than sets, so both axes may share a destination and sum. An f of 1 means 0.5 of
    // blend or position, five octaves of cutoff or twelve semitones; codes without a case change
    // nothing.
    void move(int destination, float f)
    {
        switch (destination)
        {
        case Destination::blend:
            out.blend += 0.5f * f;
            break;
        case Destination::waveCutoff:
            waveTone += 5.0f * f;
            break;
        case Destination::utilityCutoff:
            utilityTone += 5.0f * f;
            break;
        case Destination::position:
            position += 0.5f * f;
            break;
        case Destination::texture:
            out.objectDepth += f;
            break;
        case Destination::wavePitch:
            out.wavePitch += 12.0f * f;
            break;
        case Destination::objectPitch:
            out.objectPitch += 12.0f * f;
            break;
        case Destination::utilityLevel:
            out.utilityLevel += f;
            break;
        default:
            break;
        }
    }
};
} // namespace

bool gestureInUse(const GestureParameters& g)
{
    return g.gestureAssignment > 0 || g.gestureXTarget != 0 || g.gestureYTarget != 0;
}

GestureValues gestureValues(const GestureParameters& g, GesturePosition pad, float mix, float px, float py,
                            float amount)
{
    if (!gestureInUse(g))
        return {px, py, 0.0f, 0.0f};
    GestureValues v;
    v.x = px + (pad.x - px) * mix;
    v.y = py + (pad.y - py) * mix;
    const float k = std::clamp(g.gestureDepth, 0.0f, 1.0f) * amount;
    v.material = g.gestureAssignment == 1 ? (v.x - 0.5f) * k : 0.0f;
    // Y is inverted: y = 0 gives +k, 0.5 gives 0 and y = 1 gives -k.
    v.texture = g.gestureAssignment == 2 ? (0.5f - v.y) * 2.0f * k : 0.0f;
    return v;
}

GestureRouteValues gestureRoutes(const GestureParameters& g, const GestureValues& v, float amount, float sb,
                                 float su, float od)
{
    Routing r;
    r.out.blend = v.material;
    r.out.objectDepth = v.texture;
    const int xTarget = g.gestureXTarget, yTarget = g.gestureYTarget;
    const float xDepth = g.gestureXDepth, yDepth = g.gestureYDepth;
    // With plain default axes only the assignment terms are returned; the object depth adjustment
    // further down is not reached.
    if (xTarget == presetDefault && yTarget == presetDefault && xDepth == 1.0f && yDepth == 1.0f)
        return r.out;

    // The sketch's own vertical tone movement, as the instrument adds it.
    const float yv = g.gestureAssignment == 2
                         ? 0.0f
                         : (0.5f - v.y) * 2.0f * amount * (g.gestureAssignment > 0 ? g.gestureDepth : 1.0f);
    const float o = std::clamp(g.gestureDepth, 0.0f, 1.0f) * amount;

    if (xTarget == presetDefault)
    {
        r.out.blend = v.material * xDepth;
        r.position = (v.x - 0.5f) * xDepth + 0.5f;
    }
    else
        r.out.blend = 0.0f;
    if (yTarget == presetDefault)
    {
        r.out.objectDepth = v.texture * yDepth;
        r.waveTone = sb * yv * yDepth;
        r.utilityTone = su * yv * yDepth;
        r.tone = (v.y - 0.5f) * yDepth + 0.5f;
    }
    else
        r.out.objectDepth = 0.0f;

    // An axis left at its default does nothing here, since code 0 has no case. For example, xDepth
    // 1, v.x 0.75 and o 1 give f = 0.5, which is 6 semitones on a pitch.
    r.move(xTarget, xDepth * (v.x - 0.5f) * 2.0f * o);
    r.move(yTarget, yDepth * (0.5f - v.y) * 2.0f * o);

    // Where the pad replaces the sketch, the sketch's object depth gives way to it; where the
    // material assignment moves the position, the sketch's depth is kept.
    const bool movesPosition = xTarget == Destination::position || yTarget == Destination::position;
    if (g.gestureAssignment == 0 && g.gestureInput && !movesPosition)
        r.out.objectDepth -= amount * od;
    else if (g.gestureAssignment == 1 && movesPosition)
        r.out.objectDepth += amount * od;

    // The instrument adds the plain sketch tone anyway, so it is subtracted here. With Y routed
    // elsewhere waveTone starts at 0, and the offset cancels that tone.
    r.out.waveCutoff = r.waveTone - sb * yv;
    r.out.utilityCutoff = r.utilityTone - su * yv;
    // An X axis with its own destination leaves the working position at 0.5, so v.x = 0.9 gives
    // -0.4 and brings the position back to the centre unless a route moves it.
    r.out.position = std::clamp(r.position, 0.0f, 1.0f) - v.x;
    r.out.tone = std::clamp(r.tone, 0.0f, 1.0f) - v.y;
    return r.out;
}
} // namespace pomwick
