/*
 * Turns a request to change the slate's wave into a timed mascot animation. `request` fixes the
 * start pose and six phase lengths, and `pose` then derives the picture from those and `elapsed`
 * without changing anything. The phases are turn, walk, wipe, draw, walk back and settle.
 * Advancing `elapsed` and ending the run are left to the controller, which shares the members.
 */
#include "pomwick/scene/SlateExchange.h"

#include "pomwick/scene/Easing.h"

#include <algorithm>
#include <cmath>

namespace pomwick::scene
{
void SlateExchange::request(int fromWaveId, int toWaveId, bool reducedMotion, const ExchangePose* start)
{
    // With `running` false, `pose` gives the resting picture with the new ids at once.
    if (reducedMotion)
    {
        fromWave = fromWaveId;
        toWave = toWaveId;
        applied = true;
        due = true;
        running = false;
        elapsed = 0.0f;
        return;
    }
    // This comes before the members are overwritten, because `pose` reads them to find where an
    // interrupted run stands.
    from = start != nullptr ? *start : running ? pose().pose : ExchangePose{};
    fromWave = fromWaveId;
    toWave = toWaveId;
    durations = phaseDurations;
    // The walk keeps its speed over long distances but has a minimum length: from x 410 it is 612
    // / 520 = 1.18 units, from x 1000 the minimum 0.22.
    durations[1] = std::max(std::abs(places::atSlateX - from.x) / walkingSpeed, phaseDurations[1]);
    durations[4] =
        std::max(0.4f * phaseDurations[4] + std::abs(places::atSlateX - places::mascotX) / walkingSpeed,
                 phaseDurations[4]);
    // Already at the slate and facing it: no turn and no walk.
    if (std::abs(from.x - places::atSlateX) < 2.0f && !from.faceLeft)
    {
        durations[0] = 0.0f;
        durations[1] = 0.0f;
    }
    elapsed = 0.0f;
    running = true;
    due = false;
    applied = false;
}

float SlateExchange::until(int phases) const
{
    float sum = 0.0f;
    for (int k = 0; k < std::min(phases, 6); ++k)
        sum += durations[static_cast<std::size_t>(k)];
    return sum;
}

SlatePose SlateExchange::pose() const
{
    SlatePose r;
    r.fromWave = fromWave;
    r.toWave = toWave;
    if (!running)
        return r;
    r.running = true;

    const auto [k, start] = phaseAt(durations, elapsed, 5);
    const float t = clamp01(progress(elapsed - start, durations[static_cast<std::size_t>(k)]));
    const float s = smoothstep(t);

    auto& p = r.pose;
    p.y = from.y;
    // The drawer shuts during the turn and the first quarter of the walk, by 0.275 with the
    // default lengths. With both phases at zero it is shut at once, which also avoids dividing by
    // zero.
    const float closing = durations[0] + 0.25f * durations[1];
    p.drawerOpen = closing > 0.0f ? from.drawerOpen * (1.0f - smoothstep(elapsed / closing)) : 0.0f;
    // The old wave is fully wiped before any of the new one is drawn.
    r.wipe = k < 2 ? 0.0f : k == 2 ? s : 1.0f;
    r.draw = k < 3 ? 0.0f : k == 3 ? s : 1.0f;

    constexpr float X = places::atSlateX;
    switch (k)
    {
    case 0: // turn towards the slate
        p.x = from.x;
        p.faceLeft = t < 0.5f ? from.faceLeft : false;
        p.hop = from.faceLeft ? -12.0f * std::sin(pi * t) : 0.0f;
        p.headTurn = mix(from.headTurn, -8.0f, s);
        p.wingTurn = mix(from.wingTurn, -10.0f, s);
        break;
    case 1: // walk
        p.faceLeft = false;
        p.x = mix(from.x, X, s);
        // Three steps; the outer sine brings the hop to zero at both ends, so it joins the
        // neighbouring phases.
        p.hop = -3.0f * std::abs(std::sin(3.0f * pi * t)) * std::sin(pi * t);
        p.feetTurn = 12.0f * std::sin(6.0f * pi * t) * std::sin(pi * t);
        p.headTurn = -8.0f;
        // Ends at -20, where the wipe begins.
        p.wingTurn = -10.0f * s - 10.0f;
        break;
    case 2: // wipe
        p.faceLeft = false;
        p.x = X;
        p.wingTurn = 14.0f * std::sin(pi * t) - 20.0f;
        p.headTurn = 2.0f * std::sin(pi * t) - 8.0f;
        break;
    case 3: // draw
    {
        p.faceLeft = false;
        p.x = X;
        // The wing moves from -20 to -14 in the first third, then holds the angle the walk back
        // starts from.
        const float q = std::min(3.0f * t, 1.0f);
        p.wingTurn = 6.0f * smoothstep(q) - 20.0f;
        p.headTurn = 7.0f * std::sin(pi * t) * std::sin(6.0f * pi * t) - 8.0f;
        p.hop = -1.5f * std::abs(std::sin(6.0f * pi * t)) * std::sin(pi * t);
        break;
    }
    case 4: // walk back
    {
        // The first 35% of the phase is the turn (`b`), the rest the walk (`a`); the mascot flips
        // halfway through the turn, at t = 0.175.
        const float a = clamp01((t - 0.35f) / 0.65f);
        const float b = clamp01(t / 0.35f);
        p.faceLeft = b >= 0.5f;
        p.x = mix(X, places::mascotX, smoothstep(a));
        p.hop = -3.0f * std::abs(std::sin(3.0f * pi * a)) * std::sin(pi * a) - 12.0f * std::sin(pi * b);
        p.feetTurn = 12.0f * std::sin(6.0f * pi * a) * std::sin(pi * a);
        const float u = smoothstep(s);
        p.wingTurn = 14.0f * u - 14.0f;
        p.headTurn = 8.0f * u - 8.0f;
        break;
    }
    default: // settle
        p.faceLeft = true;
        p.x = places::mascotX;
        p.hop = -2.0f * (1.0f - t) * std::sin(pi * t);
        break;
    }
    return r;
}
} // namespace pomwick::scene
