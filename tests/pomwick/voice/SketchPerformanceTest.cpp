#include "pomwick/voice/BasicInstrument.h"
#include "pomwick/voice/GestureRouteState.h"
#include "pomwick/voice/GestureRouting.h"
#include "pomwick/voice/GestureState.h"
#include "pomwick_test/TestConstants.h"

#include "InstrumentHarness.h"
#include "PitchCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace pomwick;
using pomwick::test::Harness;
using pomwick::test::PitchCurve;
using pomwick::test::sketchOf;

namespace
{
using pomwick::test::rate;

// The pad playing, with its position in parameter terms (y already turned over) and both axes
// aimed at destinations of their own.
GestureParameters pad(float x, float y, int xTarget, float xDepth, int yTarget, float yDepth)
{
    GestureParameters g;
    g.gestureInput = true;
    g.gestureX = x;
    g.gestureY = y;
    g.gestureDepth = 1.0f;
    g.gestureXTarget = xTarget;
    g.gestureXDepth = xDepth;
    g.gestureYTarget = yTarget;
    g.gestureYDepth = yDepth;
    return g;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// Reading the sketch

TEST(SketchPoint, ReadsTheDrawingAlongTheCycle)
{
    const Sketch diagonal = sketchOf({{0.0f, 0.0f, true}, {1.0f, 1.0f, false}});
    Sketch reversed = diagonal, doubled = diagonal, both = diagonal;
    reversed.reverse = true;
    doubled.doubleSpeed = true;
    both.reverse = both.doubleSpeed = true;
    const Sketch lifted = sketchOf({{0.1f, 0.2f, true}, {0.3f, 0.4f, false}, {0.9f, 0.8f, true}});
    const Sketch single = sketchOf({{0.3f, 0.7f, true}});
    struct Case
    {
        const char* name;
        const Sketch* sketch;
        double phase;
        bool noDoubleSpeed;
        float x, y;
    };
    const Sketch empty;
    for (const Case c :
         {Case{"an empty sketch reads the phase across the middle", &empty, 0.3, false, 0.3f, 0.5f},
          Case{"a line, a quarter along", &diagonal, 0.25, false, 0.25f, 0.25f},
          Case{"its end", &diagonal, 1.0, false, 1.0f, 1.0f},
          Case{"reversed", &reversed, 0.25, false, 0.75f, 0.75f},
          Case{"double speed plays the line twice", &doubled, 0.75, false, 0.5f, 0.5f},
          Case{"double speed, first half", &doubled, 0.25, false, 0.5f, 0.5f},
          Case{"auditions ignore double speed", &doubled, 0.75, true, 0.75f, 0.75f},
          Case{"reversed at double speed", &both, 0.375, false, 0.25f, 0.25f},
          Case{"a stroke is drawn as a line", &lifted, 0.25, false, 0.2f, 0.3f},
          Case{"a pen lift holds the last point before the midpoint", &lifted, 0.7, false, 0.3f, 0.4f},
          Case{"and jumps to the next stroke after it", &lifted, 0.8, false, 0.9f, 0.8f},
          Case{"a single point holds still", &single, 0.6, false, 0.3f, 0.7f}})
    {
        SCOPED_TRACE(c.name);
        const auto [x, y] = Instrument::point(*c.sketch, c.phase, c.noDoubleSpeed);
        EXPECT_NEAR(x, c.x, 1e-6);
        EXPECT_NEAR(y, c.y, 1e-6);
    }
}

TEST(SketchPoint, JitterShakesOnlyAcrossInThirtyTwoStepsThatRepeatEveryCycle)
{
    // A vertical line at x = 0.5, so that no shake is clamped.
    const Sketch s = sketchOf({{0.5f, 0.2f, true}, {0.5f, 0.8f, false}});
    Sketch shaken = s;
    shaken.jitter = true;
    std::vector<float> steps;
    for (int n = 0; n < 3200; ++n)
    {
        const double phase = n / 3200.0;
        const auto [x, y] = Instrument::point(s, phase, false);
        const auto [jx, jy] = Instrument::point(shaken, phase, false);
        EXPECT_EQ(jy, y);
        const float offset = jx - x;
        EXPECT_LE(std::abs(offset), 0.125f);
        if (n % 100 == 0)
            steps.push_back(offset);
        else
            EXPECT_EQ(offset, steps.back()) << "the offset holds within each 32nd of the cycle";
    }
    EXPECT_GE(std::set<float>(steps.begin(), steps.end()).size(), 30u) << "and changes from one to the next";

    Sketch otherSeed = shaken;
    otherSeed.seed = 99;
    EXPECT_NE(Instrument::point(shaken, 0.5, false), Instrument::point(otherSeed, 0.5, false));
    // Reversed, the shake still follows the plain phase, not the reading position.
    const Sketch line = sketchOf({{0.2f, 0.2f, true}, {0.8f, 0.8f, false}});
    Sketch reversed = line, reversedShaken = line;
    reversed.reverse = reversedShaken.reverse = reversedShaken.jitter = true;
    EXPECT_NEAR(Instrument::point(reversedShaken, 0.3, false).first -
                    Instrument::point(reversed, 0.3, false).first,
                Instrument::point(shaken, 0.3, false).first - 0.5f, 1e-6);
}

// ------------------------------------------------------------------------------------------------
// The pad and its routes

TEST(GestureRouting, TheAxesReachTheirDestinationsAtTheirRanges)
{
    // Point (px, py) combined with the pad at full mix, amount 1.
    struct Case
    {
        const char* name;
        GestureParameters parameters;
        float px, py;
        GestureRouteValues expected;
    };
    const auto routes = [](std::initializer_list<std::pair<float GestureRouteValues::*, float>> fields)
    {
        GestureRouteValues r;
        for (const auto& [field, value] : fields)
            r.*field = value;
        return r;
    };
    using R = GestureRouteValues;
    GestureParameters defaults = pad(0.8f, 0.3f, 0, 1.0f, 0, 1.0f);
    defaults.gestureInput = false;
    defaults.gestureAssignment = 1;
    GestureParameters texture = defaults;
    texture.gestureAssignment = 2;
    GestureParameters mirrored = pad(0.2f, 0.5f, 0, -1.0f, 1, 1.0f);
    mirrored.gestureInput = false;
    for (const Case& c : {
             Case{"preset defaults at full depth keep only the material term", defaults, 0.8f, 0.3f,
                  routes({{&R::blend, 0.3f}})},
             Case{"and the texture term", texture, 0.8f, 0.3f, routes({{&R::objectDepth, 0.4f}})},
             Case{"a reversed X axis mirrors the position", mirrored, 0.2f, 0.5f,
                  routes({{&R::position, 0.6f}})},
             Case{"blend: half the movement", pad(1.0f, 0.5f, 2, 1.0f, 1, 1.0f), 0.0f, 0.0f,
                  routes({{&R::blend, 0.5f}, {&R::position, 0.5f - 1.0f}})},
             Case{"Wave cutoff: five octaves", pad(0.5f, 0.0f, 1, 1.0f, 3, 1.0f), 0.0f, 0.0f,
                  routes({{&R::waveCutoff, 5.0f}, {&R::tone, 0.5f}})},
             Case{"Utility cutoff, reversed", pad(0.5f, 0.0f, 1, 1.0f, 4, -1.0f), 0.0f, 0.0f,
                  routes({{&R::utilityCutoff, -5.0f}, {&R::tone, 0.5f}})},
             Case{"Object position: half the movement", pad(1.0f, 0.5f, 5, 1.0f, 1, 1.0f), 0.0f, 0.0f,
                  routes({{&R::position, 1.0f - 1.0f}})},
             Case{"Object texture", pad(0.75f, 0.5f, 6, 1.0f, 1, 1.0f), 0.0f, 0.0f,
                  routes({{&R::objectDepth, 0.5f}, {&R::position, 0.5f - 0.75f}})},
             Case{"Wave pitch: an octave", pad(0.5f, 0.0f, 1, 1.0f, 7, 1.0f), 0.0f, 0.0f,
                  routes({{&R::wavePitch, 12.0f}, {&R::tone, 0.5f}})},
             Case{"Object pitch, half way down", pad(0.5f, 0.75f, 1, 1.0f, 8, 1.0f), 0.0f, 0.0f,
                  routes({{&R::objectPitch, -6.0f}, {&R::tone, 0.5f - 0.75f}})},
             Case{"both axes on Wave pitch add", pad(1.0f, 0.0f, 7, 1.0f, 7, 1.0f), 0.0f, 0.0f,
                  routes({{&R::wavePitch, 24.0f}, {&R::position, 0.5f - 1.0f}, {&R::tone, 0.5f}})},
             Case{"Utility level", pad(0.0f, 0.5f, 11, 1.0f, 1, 1.0f), 0.0f, 0.0f,
                  routes({{&R::utilityLevel, -1.0f}, {&R::position, 0.5f}})},
             Case{"the effects' destinations do nothing here", pad(1.0f, 0.0f, 9, 1.0f, 10, 1.0f), 0.0f, 0.0f,
                  routes({{&R::position, 0.5f - 1.0f}, {&R::tone, 0.5f}})},
         })
    {
        SCOPED_TRACE(c.name);
        const GestureParameters& g = c.parameters;
        const float mix = g.gestureInput ? 1.0f : 0.0f;
        const GestureValues v = gestureValues(g, {g.gestureX, g.gestureY}, mix, c.px, c.py, 1.0f);
        const GestureRouteValues r = gestureRoutes(g, v, 1.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_NEAR(r.waveCutoff, c.expected.waveCutoff, 1e-6);
        EXPECT_NEAR(r.utilityCutoff, c.expected.utilityCutoff, 1e-6);
        EXPECT_NEAR(r.wavePitch, c.expected.wavePitch, 1e-5);
        EXPECT_NEAR(r.objectPitch, c.expected.objectPitch, 1e-5);
        EXPECT_NEAR(r.position, c.expected.position, 1e-6);
        EXPECT_NEAR(r.tone, c.expected.tone, 1e-6);
        EXPECT_NEAR(r.utilityLevel, c.expected.utilityLevel, 1e-6);
        EXPECT_NEAR(r.blend, c.expected.blend, 1e-6);
        EXPECT_NEAR(r.objectDepth, c.expected.objectDepth, 1e-6);
    }
}

TEST(GestureRouting, SketchToneAndObjectDepthGiveWayToThePad)
{
    // The Y axis on its default with half depth: the sketch's own tone movement (which the
    // instrument adds anyway) is halved, so the route takes back the other half.
    GestureParameters g = pad(0.5f, 0.0f, 1, 1.0f, 0, 0.5f);
    const GestureValues v = gestureValues(g, {0.5f, 0.0f}, 1.0f, 0.5f, 0.5f, 1.0f);
    const GestureRouteValues r = gestureRoutes(g, v, 1.0f, 2.0f, -1.0f, 0.6f);
    EXPECT_NEAR(r.waveCutoff, -1.0f, 1e-6);
    EXPECT_NEAR(r.utilityCutoff, 0.5f, 1e-6);
    // The pad plays without touching the position: the sketch's object depth is taken out.
    EXPECT_NEAR(r.objectDepth, -0.6f, 1e-6);

    // Outside use the pad leaves the point alone; in use, the mix moves it toward the pad.
    GestureParameters idle;
    const GestureValues plain = gestureValues(idle, {0.9f, 0.9f}, 1.0f, 0.2f, 0.3f, 1.0f);
    EXPECT_EQ(plain.x, 0.2f);
    EXPECT_EQ(plain.y, 0.3f);
    const GestureValues half = gestureValues(g, {1.0f, 1.0f}, 0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_NEAR(half.x, 0.5f, 1e-6);
    EXPECT_NEAR(half.y, 0.75f, 1e-6);
}

TEST(GestureState, JumpsToThePadFirstThenFollowsItInFiveMilliseconds)
{
    GestureState state;
    state.prepare(240);
    GestureParameters g = pad(0.2f, 0.9f, 7, 1.0f, 1, 1.0f);
    const GestureState::Reading first = state.current(g);
    EXPECT_FLOAT_EQ(first.position.x, 0.2f);
    EXPECT_FLOAT_EQ(first.position.y, 0.9f);
    EXPECT_FLOAT_EQ(first.mix, 1.0f);

    g.gestureX = 0.8f;
    g.gestureInput = false;
    GestureState::Reading r;
    for (int n = 0; n < 120; ++n)
        r = state.next(g);
    EXPECT_NEAR(r.position.x, 0.5f, 1e-5);
    EXPECT_NEAR(r.mix, 0.5f, 1e-5);
    for (int n = 0; n < 120; ++n)
        r = state.next(g);
    EXPECT_FLOAT_EQ(r.position.x, 0.8f);
    EXPECT_FLOAT_EQ(r.mix, 0.0f);

    // Playing the pad mixes it in only while the pad is in use.
    GestureState unused;
    unused.prepare(240);
    GestureParameters off = pad(0.2f, 0.9f, 0, 1.0f, 0, 1.0f);
    EXPECT_FLOAT_EQ(unused.next(off).mix, 0.0f);
}

TEST(GestureRouteState, StartsAtTheRoutesThenRampsToNewOnes)
{
    GestureRouteState state;
    state.prepare(240);
    GestureRouteValues start;
    start.wavePitch = 12.0f;
    start.blend = 0.4f;
    state.reset(start);
    GestureRouteValues r = state.next(start);
    EXPECT_FLOAT_EQ(r.wavePitch, 12.0f);
    EXPECT_EQ(r.blend, 0.0f) << "the voice ramps the blend itself";

    GestureRouteValues moved;
    moved.objectPitch = -6.0f;
    for (int n = 0; n < 120; ++n)
        r = state.next(moved);
    EXPECT_NEAR(r.wavePitch, 6.0f, 1e-3);
    EXPECT_NEAR(r.objectPitch, -3.0f, 1e-3);
    for (int n = 0; n < 120; ++n)
        r = state.next(moved);
    EXPECT_EQ(r.wavePitch, 0.0f);
    EXPECT_EQ(r.objectPitch, -6.0f);
}

// ------------------------------------------------------------------------------------------------
// Rendered: a held note performs the sketch

TEST(SketchRendered, AHeldNotePerformsTheSketchOncePerCycle)
{
    // A rising line bends a live Wave sine from an octave below to an octave above the note: the
    // pitch rises over every sketch cycle of sr x 60 / tempo x pace samples and falls back at its end.
    struct Case
    {
        const char* name;
        double bpm;
        float pace;
        bool reverse, doubleSpeed;
        double periodSeconds;
        double direction; // +1 rising, -1 falling
        NoteOrigin origin = NoteOrigin::midi;
    };
    for (const Case c : {Case{"120 bpm, pace 2", 120.0, 2.0f, false, false, 1.0, 1.0},
                         Case{"240 bpm, pace 2", 240.0, 2.0f, false, false, 0.5, 1.0},
                         Case{"180 bpm, pace 4", 180.0, 4.0f, false, false, 4.0 / 3.0, 1.0},
                         Case{"reversed", 240.0, 2.0f, true, false, 0.5, -1.0},
                         Case{"double speed", 240.0, 2.0f, false, true, 0.25, 1.0},
                         Case{"reversed at double speed", 240.0, 2.0f, true, true, 0.25, -1.0},
                         Case{"the cue player's auditions ignore double speed", 240.0, 2.0f, false, true, 0.5,
                              1.0, NoteOrigin::cuePlayer}})
    {
        SCOPED_TRACE(c.name);
        Harness h;
        h.patch.sketch = sketchOf({{0.0f, 1.0f, true}, {1.0f, 0.0f, false}});
        h.patch.sketch.reverse = c.reverse;
        h.patch.sketch.doubleSpeed = c.doubleSpeed;
        h.timing.bpm = c.bpm;
        h.parameters.set(control::Id::balance, 0.0f)
            .set(control::Id::sketchAmount, 1.0f)
            .set(control::Id::pace, c.pace)
            .set(sound::Id::bodyWave, 2.0f)
            .set(sound::Id::sketchPitch, 1.0f)
            .set(sound::Id::sketchPitchDepth, 12.0f);
        h.on(69, 1.0f, 0, c.origin);
        h.run(static_cast<int>(rate * c.periodSeconds * 2.6));
        const PitchCurve curve(h.left, rate, 440.0);
        EXPECT_NEAR(curve.period(), c.periodSeconds, c.periodSeconds * 0.002);
        // Along each pass the pitch follows the line: from -12 to +12 semitones, or back.
        for (std::size_t i = 0; i < curve.times.size(); i += 7)
        {
            const double u = std::fmod(curve.times[i] / c.periodSeconds, 1.0);
            if (u < 0.02 || u > 0.98)
                continue; // a reading across the jump back mixes both ends
            EXPECT_NEAR(curve.semitones[i], c.direction * (24.0 * u - 12.0), 0.3)
                << "at " << curve.times[i] << " s";
        }
    }
}

TEST(SketchRendered, ThePlayedPadMovesTheWavePitchByItsAxes)
{
    // Note 45 (110 Hz) with no sketch: the pad alone, both axes aimed at the Wave pitch.
    struct Case
    {
        const char* name;
        float x, y; // pad position parameters, 0..100 (y 100 at the top)
        float xDepth, yDepth;
        double hz;
    };
    for (const Case c : {Case{"the right edge: an octave up", 100.0f, 50.0f, 100.0f, 100.0f, 220.0},
                         Case{"the top right corner: both axes add", 100.0f, 100.0f, 100.0f, 100.0f, 440.0},
                         Case{"a reversed axis goes down", 100.0f, 50.0f, -100.0f, 100.0f, 55.0},
                         Case{"half depth at the bottom", 50.0f, 0.0f, 100.0f, 50.0f, 110.0 / std::sqrt(2.0)},
                         Case{"the centre leaves the note", 50.0f, 50.0f, 100.0f, 100.0f, 110.0}})
    {
        SCOPED_TRACE(c.name);
        Harness h;
        h.parameters.set(control::Id::balance, 0.0f)
            .set(control::Id::sketchAmount, 1.0f)
            .set(sound::Id::bodyWave, 2.0f)
            .set(sound::Id::gestureInput, 1.0f)
            .set(sound::Id::gestureX, c.x)
            .set(sound::Id::gestureY, c.y)
            .set(sound::Id::gestureXTarget, 7.0f)
            .set(sound::Id::gestureYTarget, 7.0f)
            .set(sound::Id::gestureXDepth, c.xDepth)
            .set(sound::Id::gestureYDepth, c.yDepth);
        h.on(45);
        h.runMs(200);
        const PitchCurve curve(h.left, rate, c.hz, 0.05);
        EXPECT_NEAR(curve.lowest(), 0.0, 0.02);
        EXPECT_NEAR(curve.highest(), 0.0, 0.02);
    }
}

// A voice whose routes are all exactly 0 skips the routing. The shortcut must reach no further:
// routes let go of still ramp back, and an axis depth set mid-note starts moving the sketch. A Y
// depth below full (inaudible here) never takes the shortcut: the reference.
TEST(SketchRendered, RoutesAreSkippedOnlyWhereTheyAreExactlyNothing)
{
    enum class Change
    {
        letGo,     // the X axis routes the sketch's x to the Wave pitch, then is switched off
        halfDepth, // the Object layer scrubs along the sketch, then the X depth halves
    };
    const auto render = [](Change change, float yDepth)
    {
        Harness h;
        const float x = change == Change::letGo ? 1.0f : 0.1f;
        // At mid height, so that the Y depth moves nothing.
        h.patch.sketch = sketchOf({{x, 0.5f, true}, {change == Change::letGo ? 1.0f : 0.9f, 0.5f, false}});
        h.instrument->setPatch(&h.patch);
        h.parameters.set(control::Id::balance, change == Change::letGo ? 0.0f : 1.0f)
            .set(control::Id::sketchAmount, 1.0f)
            .set(sound::Id::bodyWave, 2.0f)
            .set(sound::Id::gestureYDepth, yDepth)
            .set(sound::Id::gestureXTarget, change == Change::letGo ? 7.0f : 0.0f);
        h.on(45);
        h.runMs(100);
        h.parameters.set(sound::Id::gestureXTarget, 0.0f)
            .set(sound::Id::gestureXDepth, change == Change::letGo ? 100.0f : 50.0f);
        h.runMs(50);
        return h.left;
    };
    // The largest difference, as a share of the loudest sample.
    const auto difference = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        float largest = 0.0f, loudest = 0.0f;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            largest = std::max(largest, std::abs(a[i] - b[i]));
            loudest = std::max(loudest, std::abs(b[i]));
        }
        return loudest > 0.0f ? largest / loudest : 1.0f;
    };
    for (const Change change : {Change::letGo, Change::halfDepth})
        EXPECT_LT(difference(render(change, 100.0f), render(change, 99.0f)), 0.01f)
            << static_cast<int>(change);
}
