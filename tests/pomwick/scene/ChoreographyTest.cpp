/*
 * Checks the mascot's choreography as functions of time: the drawer exchange, the slate exchange
 * and the gestures that follow sound cues. Most tests set a mode or cue and an elapsed time
 * directly, ask for the pose and hand it to expectPose, which compares the fields a row names. Cue
 * tests first pack their input with cueWord and lengthWord, so the bit layout in those helpers
 * must stay in step with CueFrame::decode. The playback test at the end feeds decoded frames to
 * one object in sequence, where the order of calls matters.
 */
#include "PoseChecks.h"

#include "pomwick/scene/CueFrame.h"
#include "pomwick/scene/Exchange.h"
#include "pomwick/scene/GesturePlayback.h"
#include "pomwick/scene/SlateExchange.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

using pomwick::scene::CueFrame;
using pomwick::scene::Exchange;
using pomwick::scene::ExchangePose;
using pomwick::scene::GesturePlayback;
using pomwick::scene::GesturePose;
using pomwick::scene::SlateExchange;
using pomwick::scene::SlatePose;
using pomwick::scene::test::finite;

// Rows of pose tables name only the fields they check.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace
{
// The fields a row of a pose table checks; an empty field is not checked.
struct Expected
{
    // Rows fill these with designated initialisers, which C++20 accepts only in declaration order,
    // so moving a field here breaks rows that name it.
    std::optional<float> x, y, drawerOpen, hop, feetTurn, wingTurn, headTurn;
    std::optional<bool> faceLeft;
    std::optional<float> objectX, objectY, objectScale, objectAlpha;
    std::optional<float> outgoingX, outgoingY, outgoingScale, outgoingAlpha;
    std::optional<int> phase;
};

// The trace adds the row's name to each failure reported from here, as the line numbers alone
// would not tell which row was running. Fields left empty are skipped, yet the whole pose still
// has to be finite.
void expectPose(const ExchangePose& p, const Expected& e, const char* row)
{
    SCOPED_TRACE(row);
    // One absolute tolerance serves stage units and the 0 to 1 fields alike, so for an alpha or a
    // scale it allows 2 percent of full range.
    constexpr float tolerance = 0.02f;
    const auto check = [](const std::optional<float>& want, float got, const char* name)
    {
        if (want)
        {
            EXPECT_NEAR(got, *want, tolerance) << name;
        }
    };
    check(e.x, p.x, "x");
    check(e.y, p.y, "y");
    check(e.drawerOpen, p.drawerOpen, "drawerOpen");
    check(e.hop, p.hop, "hop");
    check(e.feetTurn, p.feetTurn, "feetTurn");
    check(e.wingTurn, p.wingTurn, "wingTurn");
    check(e.headTurn, p.headTurn, "headTurn");
    check(e.objectX, p.objectX, "objectX");
    check(e.objectY, p.objectY, "objectY");
    check(e.objectScale, p.objectScale, "objectScale");
    check(e.objectAlpha, p.objectAlpha, "objectAlpha");
    check(e.outgoingX, p.outgoingX, "outgoingX");
    check(e.outgoingY, p.outgoingY, "outgoingY");
    check(e.outgoingScale, p.outgoingScale, "outgoingScale");
    check(e.outgoingAlpha, p.outgoingAlpha, "outgoingAlpha");
    if (e.faceLeft)
    {
        EXPECT_EQ(p.faceLeft, *e.faceLeft);
    }
    if (e.phase)
    {
        EXPECT_EQ(p.phase, *e.phase);
    }
    EXPECT_TRUE(finite(p));
}

// Packs the first cue word: id in the upper 32 bits, sample count in bits 0 to 23, kinds 0 to 3 in
// bits 24 and 25, then quick, active, struck and reduced in bits 26 to 29. Kind 4 has bit 30 to
// itself. Nothing is masked, so seconds must stay below about 349.5 and kind at 4 or less, or they
// spill into neighbouring fields. For example, 0.1 s becomes 4800 samples.
std::uint64_t cueWord(std::uint32_t id, std::uint32_t kind, float seconds, bool active, bool quick = false,
                      bool struck = false, bool reduced = false)
{
    const auto samples = static_cast<std::uint64_t>(seconds * 48000.0f + 0.5f);
    return (static_cast<std::uint64_t>(id) << 32) | (kind == 4 ? 1ull << 30 : std::uint64_t{kind} << 24) |
           (quick ? 1ull << 26 : 0) | (active ? 1ull << 27 : 0) | (struck ? 1ull << 28 : 0) |
           (reduced ? 1ull << 29 : 0) | samples;
}

// Repeats the id above the raw bits of the float, because the decoder takes a length only when
// both words carry the same id.
std::uint64_t lengthWord(std::uint32_t id, float length)
{
    return (static_cast<std::uint64_t>(id) << 32) | std::bit_cast<std::uint32_t>(length);
}

// The second word is 0, so its id does not match and the frame's length stays 0; gesture tests
// pass the length to gesturePose separately.
CueFrame cue(std::uint32_t kind, float seconds, bool quick = false)
{
    return CueFrame::decode(cueWord(1, kind, seconds, true, quick), 0);
}

// Peck points of the table's objects on the stage: (x − 220)·0.6625 + 736, and the head's height
// ((y − 110)·0.6625 − 20) / 0.6 − 10.
constexpr float tapeX = 824.44375f, tapeHeadY = -84.1875f;
// Worked through the formula for a table point of (330, 95): 110·0.6625 + 736 = 808.875, and
// (−15·0.6625 − 20) / 0.6 − 10 = −59.8958.
constexpr float rulerX = 808.875f, rulerHeadY = -59.895833f;
constexpr float clipX = 789.0f;
// The coin's table x is 220, the origin of the formula, so only the offset 736 remains.
constexpr float coinX = 736.0f, coinHeadY = -65.416667f;
} // namespace

TEST(ExchangePoses, FollowTheTimelineFromRestToRest)
{
    ExchangePose carried; // the current object stands in its place, the mascot at rest
    struct Row
    {
        const char* name;
        int mode;
        float elapsed;
        Expected e;
    };
    // Most rows sample a movement at its halfway point, where the expected value is the mean of
    // both ends: x is (1000 + 410) / 2 = 705 and the carried object's scale is (0.55 + 0.16) / 2 =
    // 0.355. The height also has an arc: the mean of 125 and 135 is 130, but the old object is at
    // 98 and the new one at 85. Putting away and taking out share phase 3, and the finished
    // exchange reports phase 6, the same as idle.
    const std::vector<Row> rows{
        {"idle is the rest pose",
         Exchange::idle,
         0.7f,
         {.x = 1000,
          .y = 145,
          .drawerOpen = 0,
          .hop = 0,
          .faceLeft = true,
          .objectX = 640,
          .objectY = 125,
          .objectScale = 0.55f,
          .objectAlpha = 1,
          .outgoingAlpha = 0,
          .phase = 6}},
        {"turning",
         Exchange::drawer,
         0.06f,
         {.x = 1000,
          .hop = 0,
          .wingTurn = -6,
          .headTurn = -5,
          .faceLeft = true,
          .objectX = 190,
          .objectY = 135,
          .objectScale = 0.16f,
          .objectAlpha = 0,
          .outgoingX = 640,
          .outgoingAlpha = 1,
          .phase = 0}},
        {"walking to the drawer",
         Exchange::drawer,
         0.32f,
         {.x = 705, .y = 145, .hop = -6, .feetTurn = 0, .wingTurn = -10, .headTurn = 0, .phase = 1}},
        {"opening the drawer",
         Exchange::drawer,
         0.62f,
         {.x = 410, .drawerOpen = 0.5f, .wingTurn = -20, .phase = 2}},
        {"the old object halfway in",
         Exchange::drawer,
         0.87f,
         {.x = 410,
          .drawerOpen = 1,
          .wingTurn = -28,
          .objectAlpha = 0,
          .outgoingX = 415,
          .outgoingY = 98,
          .outgoingScale = 0.355f,
          .outgoingAlpha = 1,
          .phase = 3}},
        {"hand-over: the old object gone, the new at the drawer mouth",
         Exchange::drawer,
         1.02f,
         {.objectX = 190,
          .objectY = 135,
          .objectScale = 0.16f,
          .objectAlpha = 0,
          .outgoingAlpha = 0,
          .phase = 3}},
        {"the new object halfway out",
         Exchange::drawer,
         1.195f,
         {.wingTurn = 10,
          .objectX = 415,
          .objectY = 85,
          .objectScale = 0.355f,
          .objectAlpha = 0.5f,
          .outgoingAlpha = 0,
          .phase = 3}},
        {"walking back",
         Exchange::drawer,
         1.595f,
         {.x = 705,
          .drawerOpen = 0.5f,
          .hop = -5,
          .wingTurn = 5,
          .faceLeft = false,
          .objectX = 640,
          .objectAlpha = 1,
          .outgoingAlpha = 0,
          .phase = 4}},
        {"settling",
         Exchange::drawer,
         1.895f,
         {.x = 1000, .drawerOpen = 0, .hop = -1.5f, .faceLeft = true, .phase = 5}},
        {"over", Exchange::drawer, 1.98f, {.x = 1000, .objectAlpha = 1, .outgoingAlpha = 0, .phase = 6}},
    };
    for (const auto& row : rows)
    {
        // A new Exchange per row keeps the rows independent; the pose comes from the start pose,
        // the mode and the elapsed time, with no stepping through earlier phases.
        Exchange exchange;
        exchange.from = carried;
        exchange.mode = row.mode;
        exchange.elapsed = row.elapsed;
        expectPose(exchange.pose(), row.e, row.name);
    }
}

TEST(ExchangePoses, SettleEasesFromWhereTheMascotStoodOverAFixedTime)
{
    Exchange exchange;
    exchange.mode = Exchange::settle;
    exchange.from.x = 410.0f;
    exchange.from.drawerOpen = 1.0f;
    exchange.from.objectAlpha = 0.5f;
    // Half of the 0.12 s settle. Each field goes halfway from its own start to rest: x from 410 to
    // 705, the drawer from 1 to 0.5, the alpha from 0.5 to 0.75.
    exchange.elapsed = 0.06f;
    expectPose(exchange.pose(), {.x = 705, .drawerOpen = 0.5f, .objectAlpha = 0.75f, .phase = 6}, "halfway");
    exchange.elapsed = 0.12f;
    expectPose(exchange.pose(), {.x = 1000, .drawerOpen = 0, .objectAlpha = 1}, "done");
}

TEST(SlatePoses, WalkWipeDrawAndWalkBack)
{
    struct Row
    {
        const char* name;
        float elapsed;
        float wipe, draw;
        Expected e;
    };
    // Turn and walk take 0.22 s each from rest, so 0.11 and 0.33 are their midpoints; x is then
    // (1000 + 1022) / 2 = 1011. By the middle of the turn the mascot already faces right. Wipe and
    // draw run one after the other, so draw stays 0 while wipe is at 0.5.
    const std::vector<Row> rows{
        {"turning", 0.11f, 0, 0, {.x = 1000, .hop = -12, .wingTurn = -5, .headTurn = -4, .faceLeft = false}},
        {"walking", 0.33f, 0, 0, {.x = 1011, .hop = -3, .feetTurn = 0, .wingTurn = -15, .headTurn = -8}},
        {"wiping", 0.74f, 0.5f, 0, {.x = 1022, .wingTurn = -6, .headTurn = -6, .faceLeft = false}},
        {"drawing", 1.39f, 1, 0.5f, {.x = 1022, .hop = 0, .wingTurn = -14, .headTurn = -8}},
        {"walking back", 2.0505f, 1, 1, {.x = 1011, .hop = -3, .faceLeft = true}},
        {"settling", 2.26f, 1, 1, {.x = 1000, .hop = -1, .faceLeft = true}},
        {"past the end", 5.0f, 1, 1, {.x = 1000, .hop = 0, .faceLeft = true}},
    };
    for (const auto& row : rows)
    {
        SlateExchange slate;
        slate.request(3, 13, false, nullptr);
        // Time is set directly and nothing advances the slate, which is why running is still true
        // in the row past the end: pose() reads the state and does not finish the exchange.
        slate.elapsed = row.elapsed;
        const auto pose = slate.pose();
        expectPose(pose.pose, row.e, row.name);
        EXPECT_NEAR(pose.wipe, row.wipe, 0.01f) << row.name;
        EXPECT_NEAR(pose.draw, row.draw, 0.01f) << row.name;
        EXPECT_TRUE(pose.running);
        EXPECT_EQ(pose.fromWave, 3);
        EXPECT_EQ(pose.toWave, 13);
    }
}

TEST(SlatePoses, AMascotAlreadyAtTheSlateFacingItSkipsTurnAndWalkWithoutNaN)
{
    ExchangePose atSlate;
    atSlate.x = 1022.0f;
    atSlate.faceLeft = false;
    // An open drawer left over from an interrupted exchange; the slate's poses must show it closed
    // from the first moment.
    atSlate.drawerOpen = 0.8f;
    SlateExchange slate;
    slate.request(3, 13, false, &atSlate);
    EXPECT_EQ(slate.durations[0], 0.0f);
    EXPECT_EQ(slate.durations[1], 0.0f);
    // With two phases of zero length, time 0 is where a progress of elapsed over duration would be
    // 0/0. The value 1e-7 tries the point just after it, and 3.0 comes after the other phases.
    for (float elapsed : {0.0f, 1e-7f, 0.3f, 0.6f, 1.0f, 2.0f, 3.0f})
    {
        slate.elapsed = elapsed;
        const auto pose = slate.pose();
        EXPECT_TRUE(finite(pose)) << elapsed;
        EXPECT_EQ(pose.pose.drawerOpen, 0.0f);
    }
    slate.elapsed = 0.0f;
    expectPose(slate.pose().pose, {.x = 1022, .faceLeft = false}, "wiping at once");

    // One unit off, or facing away, still turns and walks.
    for (bool faceLeft : {false, true})
    {
        ExchangePose near = atSlate;
        // The two cases each break one condition: at 1022 but facing left, or facing right but at
        // 1019, three units short. Both must hold for the skip. The walk lasts 0.22 s even in the
        // first case, where there is no distance to cover.
        near.x = faceLeft ? 1022.0f : 1019.0f;
        near.faceLeft = faceLeft;
        slate.request(3, 13, false, &near);
        EXPECT_EQ(slate.durations[0], 0.22f);
        EXPECT_EQ(slate.durations[1], 0.22f);
    }
}

TEST(SlatePoses, AFarStartWalksLongerAndARunningSlateContinuesFromItsOwnPose)
{
    ExchangePose atDrawer;
    atDrawer.x = 410.0f;
    SlateExchange slate;
    slate.request(3, 13, false, &atDrawer);
    // The walk runs at 520 units a second over 1022 − 410 = 612 units, about 1.18 s. From rest the
    // 22 units would take only 0.04 s, so the 0.22 s seen there is a lower limit.
    EXPECT_NEAR(slate.durations[1], 612.0f / 520.0f, 1e-5f);

    SlateExchange fromRest;
    fromRest.request(3, 13, false, nullptr);
    fromRest.elapsed = 0.74f; // wiping, at the slate, facing it
    // With no start pose given, a running slate starts the new request from its current pose. That
    // pose is already at the slate and facing it, so the walk has zero length; starting from rest
    // again would make the mascot jump.
    fromRest.request(13, 11, false, nullptr);
    EXPECT_EQ(fromRest.durations[1], 0.0f);
    EXPECT_EQ(fromRest.toWave, 11);
}

TEST(SlatePoses, ReducedMotionMarksTheChoiceDueAndNeverRuns)
{
    SlateExchange slate;
    slate.request(3, 13, true, nullptr);
    // With reduced motion the choice is marked due within request itself, as no later frame of an
    // animation will do it. The pose then equals a resting one that differs from the default only
    // in the two wave numbers.
    EXPECT_TRUE(slate.due);
    EXPECT_TRUE(slate.applied);
    EXPECT_FALSE(slate.running);
    SlatePose rest;
    rest.fromWave = 3;
    rest.toWave = 13;
    EXPECT_EQ(slate.pose(), rest);
}

TEST(CueFrames, DecodeTheTwoWords)
{
    struct Row
    {
        const char* name;
        std::uint64_t first, second;
        CueFrame expected;
    };
    // Fields a row leaves out are expected to be zero or false. The slate row sets bit 30 together
    // with kind bit 24 and must read 4, not 1 or 5. The longest time has all 24 sample bits set:
    // 16777215 / 48000 is about 349.5 s.
    const std::vector<Row> rows{
        {"a tape cue with its length",
         cueWord(7, 2, 0.1f, true),
         lengthWord(7, 1.5f),
         {.id = 7, .kind = 2, .seconds = 0.1f, .active = true, .length = 1.5f}},
        {"the length of another request is not taken",
         cueWord(7, 2, 0.1f, true),
         lengthWord(6, 1.5f),
         {.id = 7, .kind = 2, .seconds = 0.1f, .active = true, .length = 0}},
        {"the slate bit wins over the kind bits",
         cueWord(9, 4, 0, false) | (1ull << 24),
         lengthWord(9, 0.5f),
         {.id = 9, .kind = 4, .length = 0.5f}},
        {"flags",
         cueWord(3, 1, 0, true, true, true, true),
         0,
         {.id = 3, .kind = 1, .quick = true, .active = true, .struck = true, .reduced = true}},
        {"the longest time",
         (5ull << 32) | 0xffffffu,
         lengthWord(5, 2.0f),
         {.id = 5, .kind = 0, .seconds = 16777215.0f / 48000.0f, .length = 2.0f}},
        {"a length that is not a number reads none",
         cueWord(4, 1, 0, true),
         lengthWord(4, pomwick::test::notANumber),
         {.id = 4, .kind = 1, .active = true, .length = 0}},
        {"an infinite length reads none",
         cueWord(4, 1, 0, true),
         lengthWord(4, pomwick::test::infinity),
         {.id = 4, .kind = 1, .active = true, .length = 0}},
    };
    for (const auto& row : rows)
    {
        const auto got = CueFrame::decode(row.first, row.second);
        EXPECT_EQ(got.id, row.expected.id) << row.name;
        EXPECT_EQ(got.kind, row.expected.kind) << row.name;
        // Time is stored in whole samples, so it can be off by half a sample, about 0.00001 s. The
        // length travels as raw float bits and is therefore compared exactly.
        EXPECT_NEAR(got.seconds, row.expected.seconds, 1e-4f) << row.name;
        EXPECT_EQ(got.quick, row.expected.quick) << row.name;
        EXPECT_EQ(got.active, row.expected.active) << row.name;
        EXPECT_EQ(got.struck, row.expected.struck) << row.name;
        EXPECT_EQ(got.reduced, row.expected.reduced) << row.name;
        EXPECT_EQ(got.length, row.expected.length) << row.name;
    }
}

TEST(GesturePoses, TheTapeCuePullsTearsAndWalksHome)
{
    constexpr float windUp = 0.9285714f;
    struct Row
    {
        const char* name;
        float seconds;
        bool quick;
        Expected e;
        float headY, tear;
        bool pulling, torn;
    };
    // The tear ramp lasts 0.7142857 − 0.5714286, about 0.143 s. The rows at 0.0679 and 0.075 s
    // into it lie on either side of its middle, 0.0714, where tapeTorn switches. tapeTear is still
    // 0 at that point and has reached 1.1 half a second after the ramp ends. tapePulling stays
    // true after the tear, even with the mascot home. A quick cue leaves out the walk, so x is at
    // the tape at time 0.
    const std::vector<Row> rows{
        {"walking in",
         0.1714286f + 0.25f,
         false,
         {.x = (1000 + tapeX) / 2, .hop = -4, .feetTurn = 0},
         (-90 + tapeHeadY) / 2,
         0,
         false,
         false},
        {"the strip pulled out 155 units",
         windUp + 0.5714286f,
         false,
         {.x = tapeX + 155, .wingTurn = -15},
         tapeHeadY,
         0,
         true,
         false},
        {"just before half the tear ramp",
         windUp + 0.5714286f + 0.0678571f,
         false,
         {.wingTurn = -15},
         tapeHeadY + 20.04302f,
         0,
         true,
         false},
        {"torn past half the tear ramp",
         windUp + 0.5714286f + 0.075f,
         false,
         {.wingTurn = -15},
         tapeHeadY + 23.29031f,
         0,
         true,
         true},
        {"home while the strip has fallen",
         windUp + 0.7142857f + 0.5f,
         false,
         {.x = 1000, .wingTurn = 0},
         -90,
         1.1f,
         true,
         true},
        {"a quick cue pulls at once", 0.0f, true, {.x = tapeX}, tapeHeadY, 0, true, false},
    };
    for (const auto& row : rows)
    {
        // Object 8 with a 2 s sound, for a mascot whose place of rest is (1000, 145); the walks in
        // the table start and end there.
        const auto g = pomwick::scene::gesturePose(cue(2, row.seconds, row.quick), 8, 2.0, 1000.0f, 145.0f);
        expectPose(g.pose, row.e, row.name);
        EXPECT_NEAR(g.headY, row.headY, 0.02f) << row.name;
        EXPECT_NEAR(g.tapeTear, row.tear, 0.001f) << row.name;
        EXPECT_EQ(g.tapePulling, row.pulling) << row.name;
        EXPECT_EQ(g.tapeTorn, row.torn) << row.name;
    }
}

TEST(GesturePoses, PeckSwingsAndWalksHomeAfterTheSound)
{
    constexpr float windUp = 0.6714286f;
    // The ruler at the peak of its swing: h = e^(−0.36)·sin(π/2).
    const float h = std::exp(-0.36f);
    // The swing is sampled 0.12 s after the peck, where h is about 0.698: the wing turns by −8.4,
    // the head by 6.3, and the head's height moves by 8.4 from the peck point.
    auto g = pomwick::scene::gesturePose(cue(1, windUp + 0.12f), 2, 1.0, 1000.0f, 145.0f);
    expectPose(g.pose, {.x = rulerX, .wingTurn = -12 * h, .headTurn = 9 * h, .faceLeft = true}, "ruler");
    EXPECT_NEAR(g.headY, rulerHeadY + 12 * h, 0.02f);

    // The coin's sound lasts 0.3 s: a quarter second later it is halfway home.
    g = pomwick::scene::gesturePose(cue(1, windUp + 0.55f), 4, 0.3, 1000.0f, 145.0f);
    expectPose(g.pose, {.x = (coinX + 1000) / 2, .feetTurn = 0, .faceLeft = false}, "coin walking home");
    EXPECT_NEAR(g.headY, (coinHeadY - 90) / 2, 0.02f);

    // Not sounding, or with reduced motion: rest.
    EXPECT_EQ(pomwick::scene::gesturePose(CueFrame{}, 2, 1.0, 1000.0f, 145.0f), GesturePose{});
    // The same cue that gave the full swing above, so the flag alone accounts for the resting
    // pose.
    auto reduced = cue(1, windUp + 0.12f);
    reduced.reduced = true;
    EXPECT_EQ(pomwick::scene::gesturePose(reduced, 2, 1.0, 1000.0f, 145.0f), GesturePose{});
}

TEST(GesturePoses, ASourceWithoutLengthGivesAFinitePose)
{
    // An empty source, or one of no sample rate, has no length: there is no swing and the mascot
    // turns home at once.
    for (double length : {0.0, -1.0, static_cast<double>(pomwick::test::notANumber),
                          static_cast<double>(pomwick::test::infinity)})
        for (float seconds : {0.6714286f, 0.6714287f, 0.7f, 2.0f})
            for (int object : {-3, 0, 1, 2, 3, 6, 7, 11})
            {
                // The times start at the instant of the peck and just after it, where a swing
                // scaled by a zero length would divide by zero. The object numbers include
                // negative ones, so the lookup of a peck point has to cope with them too.
                const auto g = pomwick::scene::gesturePose(cue(1, seconds), object, length, 1000.0f, 145.0f);
                EXPECT_TRUE(finite(g)) << length << " " << seconds << " " << object;
            }
    // With zero length the mascot still reaches the clip at 789, but the wing does not swing.
    const auto g = pomwick::scene::gesturePose(cue(1, 0.6714286f), 1, 0.0, 1000.0f, 145.0f);
    EXPECT_NEAR(g.pose.x, clipX, 0.01f);
    EXPECT_EQ(g.pose.wingTurn, 0.0f);
}

TEST(GesturePoses, RandomCueWordsAndLengthsGiveFinitePoses)
{
    // The fixed seed lets a failing word come up again when the same build is rerun.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<float> start(-2000.0f, 3000.0f);
    for (int i = 0; i < 100000; ++i)
    {
        const auto word = random();
        const auto id = static_cast<std::uint32_t>(word >> 32);
        // Reuses the id of the first word, as a random one would almost never match and decode
        // would drop nearly every length.
        const auto second = (std::uint64_t{id} << 32) | static_cast<std::uint32_t>(random());
        const auto frame = CueFrame::decode(word, second);
        // Arbitrary float bits bring in NaN, infinities, negative and tiny lengths; every seventh
        // round uses exactly 0, which random bits would hardly ever produce.
        const double length =
            i % 7 == 0 ? 0.0
                       : static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        const auto g = pomwick::scene::gesturePose(frame, static_cast<int>(random() % 13) - 2, length,
                                                   start(random), start(random));
        // Stops at the first bad pose and prints both words in hex, so they can be put straight
        // into a table row.
        ASSERT_TRUE(finite(g)) << std::hex << word << " " << second << " " << length;
    }
}

TEST(GesturePlaybacks, FollowTheirCueAndBlendAQuickRepeat)
{
    GesturePlayback playback;
    // An idle playback ignores an active cue: observing does not start a gesture unless the
    // playback is already waiting for that id.
    playback.observe(cue(1, 0.3f));
    EXPECT_EQ(playback.state, GesturePlayback::idle);

    playback.state = GesturePlayback::waiting;
    playback.cueId = 5;
    playback.object = 1;
    playback.length = 0.5;
    // A quick repeat 0.03 s in: halfway from where the mascot stood to the clip.
    playback.observe(CueFrame::decode(cueWord(5, 1, 0.03f, true, true), lengthWord(5, 0.8f)));
    EXPECT_EQ(playback.state, GesturePlayback::playing);
    // The length carried by the cue replaces the 0.5 set while waiting.
    EXPECT_FLOAT_EQ(playback.length, 0.8);
    // A quick cue has no walk, so without the blend x would jump from 1000 to 789 in one frame;
    // halfway through it is 894.5.
    EXPECT_NEAR(playback.current.pose.x, (1000 + clipX) / 2, 0.01f);

    // Older and unnumbered cues leave it; a newer one ends it.
    playback.observe(CueFrame::decode(cueWord(4, 1, 0.1f, true), 0));
    // Id 0 means no number, so it is neither the playback's own cue nor a newer one, whatever its
    // other bits say.
    playback.observe(CueFrame::decode(cueWord(0, 1, 0.1f, true), 0));
    EXPECT_EQ(playback.state, GesturePlayback::playing);
    playback.observe(CueFrame::decode(cueWord(6, 1, 0.1f, true), 0));
    EXPECT_EQ(playback.state, GesturePlayback::idle);
    // Ending also puts the current pose back to the default, so no half-finished gesture remains
    // on view.
    EXPECT_EQ(playback.current, GesturePose{});

    // Newer across the wrap of the sequence numbers.
    playback.state = GesturePlayback::playing;
    // From 0xffffffff to 1 is a step of 2 in 32-bit wrapping arithmetic, so 1 is newer; a plain
    // comparison of the two ids would take it for older and leave the gesture playing.
    playback.cueId = 0xffffffffu;
    playback.observe(CueFrame::decode(cueWord(1, 1, 0.1f, true), 0));
    EXPECT_EQ(playback.state, GesturePlayback::idle);

    // Its own cue ending ends it.
    playback.state = GesturePlayback::playing;
    playback.cueId = 8;
    // The id matches but the active bit is clear, and that alone ends the gesture.
    playback.observe(CueFrame::decode(cueWord(8, 1, 0.5f, false), 0));
    EXPECT_EQ(playback.state, GesturePlayback::idle);
}
