/*
 * Turns the time of a sounding cue into a mascot pose. The owner of a GesturePlayback fills in
 * cueId, object, length and start and sets state to waiting; observe then recomputes current from
 * the matching cue on each call. gesturePose keeps nothing between calls, so a late or skipped
 * frame lands on the same pose as a smooth run.
 */
#include "pomwick/scene/GesturePlayback.h"

#include "pomwick/scene/Contact.h"
#include "pomwick/scene/Easing.h"
#include "pomwick/voice/CuePlayer.h"

#include <algorithm>
#include <cmath>

namespace pomwick::scene
{
namespace
{

// Picture units of a drawer object to stage units, and the stage's object and mascot placement.
constexpr float pictureScale = 0.6625f;
constexpr float peckOffset = 96.0f;

// Seconds of a cue before the mascot reaches the object.
float windUp(const CueFrame& cue)
{
    const auto kind = static_cast<CueKind>(cue.kind);
    // A quick cue has its contact at second 0, and the short blend in observe stands in for the
    // walk.
    if (cue.quick && (kind == CueKind::object || kind == CueKind::tape))
        return 0.0f;
    switch (kind)
    {
    case CueKind::tape:
        return 0.9285714f;
    case CueKind::drawer:
        return 0.7428571f;
    case CueKind::slate:
        return 0.0f;
    default:
        return 0.6714286f;
    }
}

// Counts seconds from the end of the wind-up: the pull lasts until 0.571, the tear until 0.714,
// and the walk home takes 0.5 s more.
void pullTape(GesturePose& g, float seconds, float cx, float hy)
{
    constexpr float pull = 0.5714286f;
    constexpr float tear = 0.1428571f;
    constexpr float home = pull + tear;
    auto& p = g.pose;
    const float v = std::max(seconds, 0.0f);
    const float w = std::min(v / pull, 1.0f);
    g.tapePulling = true;
    p.x = cx + 155.0f * smoothstep(w);
    p.feetTurn = -11.0f * std::sin(8.0f * pi * w);
    p.hop = -2.0f * std::abs(std::sin(4.0f * pi * w));
    g.headY = hy - p.hop / places::mascotScale;
    p.wingTurn = -15.0f;
    if (v >= pull)
    {
        // The head dips while the strip swings on the cutter's arc.
        const float r = clamp01((v - pull) / tear);
        const float dip = 26.0f * smoothstep(r);
        const float across = dip / pictureScale;
        // With dip 0 the root is about 245.96, so x starts at cx + 155 where the pull ended. With
        // the full dip of 26 it gives cx + 152.912, the constant the walk home starts from. Change
        // these numbers together or the mascot jumps between phases.
        p.x = cx + pictureScale * (std::sqrt(std::max(60497.43f - across * across, 0.0f)) - 12.0f);
        g.headY = hy + dip / places::mascotScale;
        g.tapeTorn = r >= 0.5f;
    }
    if (v >= home)
    {
        const float back = smoothstep(clamp01(2.0f * (v - home)));
        g.tapeTorn = true;
        g.tapeTear = 1.1f * back;
        p.x = mix(cx + 152.91237f, places::mascotX, back);
        // 43.333332 is the full dip of 26 divided by a mascotScale of 0.6.
        g.headY = mix(hy + 43.333332f, places::restHeadY, back);
        p.wingTurn = -15.0f * (1.0f - back);
    }
}
} // namespace

GesturePose gesturePose(const CueFrame& cue, int object, double length, float startX, float startY)
{
    GesturePose g;
    if (!cue.active || cue.reduced)
        return g;
    // An index of -1, meaning no source, becomes 0 and keeps the table lookup in range.
    const int index = std::clamp(object, 0, 8);
    const auto& contact = contacts[static_cast<std::size_t>(index)];
    const float cx = (contact.x - 220.0f) * pictureScale + places::objectX + peckOffset;
    const float hy =
        ((contact.y - 110.0f) * pictureScale + places::objectY - places::mascotY) / places::mascotScale -
        10.0f;
    const bool tape = static_cast<CueKind>(cue.kind) == CueKind::tape;
    const float L = windUp(cue);
    const float s = cue.seconds;
    auto& p = g.pose;

    if (s < L && !cue.quick)
    {
        constexpr float setOff = 0.1714286f;
        // The tape walk is given 0.5 s of its longer wind-up, so the mascot stands at the tape
        // before the pull begins.
        const float f = clamp01(progress(s - setOff, tape ? 0.5f : L - setOff));
        const float u = smoothstep(f);
        p.x = mix(startX, cx, u);
        p.y = mix(startY, places::mascotY, u);
        g.headY = mix(places::restHeadY, hy, u);
        p.feetTurn = 11.0f * std::sin(6.0f * pi * f);
        p.headTurn = -5.0f * std::sin(pi * f);
        p.hop = -4.0f * std::abs(std::sin(3.0f * pi * f));
        return g;
    }

    p.x = cx;
    g.headY = hy;
    if (tape)
    {
        pullTape(g, s - L, cx, hy);
        return g;
    }

    // A source of no length (empty, or of no sample rate) swings nothing and walks home at once.
    const float playing = length >= 0.0 ? static_cast<float>(std::min(length, 1.0e6)) : 0.0f;
    const float V = std::max(s - L, 0.0f);
    const float W = std::min(playing, 0.24f);
    // One decaying half sine over at most 0.24 s. At V = 0.12 with W = 0.24 it is exp(-0.36),
    // about 0.70. The test on W avoids dividing by zero.
    const float h = W > 0.0f ? std::exp(-3.0f * V) * std::sin(pi * std::min(V / W, 1.0f)) : 0.0f;
    p.wingTurn = -contact.wingSwing * h;
    p.headTurn = contact.headSwing * h;
    switch (index)
    {
    case 2: // ruler
        g.headY = hy + 12.0f * h;
        break;
    case 3: // pencil
    case 5: // pen
        g.headY = hy + 5.0f * h;
        break;
    case 0: // rubber band
    case 6: // string
        p.x = cx + 14.0f * h;
        break;
    case 7: // receipt paper
        p.wingTurn = -contact.wingSwing * std::exp(-4.0f * V) * std::sin(30.0f * V);
        g.headY = hy + 8.0f * std::abs(h);
        break;
    default:
        break;
    }
    if (V >= playing)
    {
        // The walk home takes 0.5 s: a sound of 1 s is halfway back at V = 1.25.
        const float q = clamp01(2.0f * (V - playing));
        const float back = smoothstep(q);
        p.x = mix(cx, places::mascotX, back);
        g.headY = mix(hy, places::restHeadY, back);
        p.faceLeft = false;
        p.feetTurn = 10.0f * std::sin(6.0f * pi * q);
    }
    return g;
}

void GesturePlayback::stop()
{
    state = idle;
    current = GesturePose{};
}

void GesturePlayback::observe(const CueFrame& cue)
{
    if (state == idle)
        return;
    if (cue.id == cueId)
    {
        // The cue has ended, even if the walk home has not.
        if (!cue.active)
        {
            stop();
            return;
        }
        state = playing;
        if (cue.length > 0.0f)
            length = cue.length;
        current = gesturePose(cue, object, length, start.pose.x, start.pose.y);
        // Position, turns and head height blend; the facing and tape flags switch at once. At 0.03
        // s the blend is one half.
        if (cue.quick && !cue.reduced && cue.seconds < 0.06f)
        {
            // A quick repeat blends from where the mascot stands instead of walking in.
            const float b = smoothstep(cue.seconds / 0.06f);
            auto& c = current.pose;
            const auto& a = start.pose;
            c.x = mix(a.x, c.x, b);
            c.y = mix(a.y, c.y, b);
            c.feetTurn = mix(a.feetTurn, c.feetTurn, b);
            c.wingTurn = mix(a.wingTurn, c.wingTurn, b);
            c.headTurn = mix(a.headTurn, c.headTurn, b);
            c.hop = mix(a.hop, c.hop, b);
            current.headY = mix(start.headY, current.headY, b);
        }
        return;
    }
    // The signed difference survives wrap-around of the counter: id 1 after 0xFFFFFFFF gives 2 and
    // counts as newer. Older ids leave the playback waiting.
    if (cue.id != 0 && static_cast<std::int32_t>(cue.id - cueId) >= 1)
        stop();
}
} // namespace pomwick::scene
