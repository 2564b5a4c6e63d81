/*
 * Drives the envelope sample by sample and checks levels, stage changes and segment lengths
 * against counts worked out at 48 samples per millisecond. started prepares and triggers an
 * envelope, run or next advances it, and parameters or release changes its course in between. The
 * envelope keeps its place from call to call, so each expected index depends on the samples
 * already taken.
 */
#include "pomwick/voice/AdsrEnvelope.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using pomwick::AdsrEnvelope;
using pomwick::AdsrParameters;

namespace
{
using pomwick::test::rate;

// The sample rate comes first, as lengths in milliseconds become sample counts through it. The
// braces passed in read: attack ms, decay ms, sustain level, release ms, then the curve numbers of
// attack, decay and release.
AdsrEnvelope started(const AdsrParameters& p)
{
    AdsrEnvelope e;
    e.setSampleRate(rate);
    e.reset();
    EXPECT_TRUE(e.parameters(p));
    e.trigger();
    return e;
}

std::vector<float> run(AdsrEnvelope& e, int samples)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (float& x : out)
        x = e.next();
    return out;
}

// Index of the first sample at or below `level` (or -1).
int firstAtOrBelow(const std::vector<float>& v, float level)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] <= level)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(AdsrEnvelope, AttackLandsExactlyOnOneAfterItsLengthThenDecays)
{
    struct Case
    {
        float attackMs;
        int samplesToPeak;
    };
    // 0.01 ms is 0.48 samples and still takes one, as does an attack of 0: the peak is always
    // given out as a sample of its own.
    for (const Case c : {Case{0.0f, 1}, Case{1.0f, 48}, Case{10.0f, 480}, Case{0.01f, 1}})
    {
        SCOPED_TRACE(c.attackMs);
        AdsrEnvelope e = started({c.attackMs, 100.0f, 0.5f, 100.0f, 1, 2, 2});
        // Two samples past the peak, so the last one is already inside the decay.
        const auto out = run(e, c.samplesToPeak + 2);
        EXPECT_EQ(out[static_cast<std::size_t>(c.samplesToPeak - 1)], 1.0f);
        if (c.samplesToPeak > 1)
        {
            EXPECT_LT(out[static_cast<std::size_t>(c.samplesToPeak - 2)], 1.0f);
        }
        EXPECT_EQ(e.stage(), AdsrEnvelope::Stage::decay);
        EXPECT_LT(out.back(), 1.0f);
    }
}

TEST(AdsrEnvelope, SegmentsFollowTheirCurves)
{
    // Smoothstep attack is 0.5 half-way; cubic ease-out decay has covered 7/8 of its way half-way.
    AdsrEnvelope e = started({10.0f, 10.0f, 0.0f, 10.0f, 1, 2, 2});
    const auto out = run(e, 960);
    // out[239] is the 240th of 480 attack samples, so progress is 0.5 and smoothstep gives 3 *
    // 0.25 - 2 * 0.125 = 0.5. The decay starts at index 480, and half-way it has covered 1 - 0.5^3
    // = 0.875.
    EXPECT_NEAR(out[239], 0.5f, 1e-6f);
    EXPECT_NEAR(out[480 + 239], 1.0f - 0.875f, 1e-6f);
}

TEST(AdsrEnvelope, RetargetingTheDecayCoversOnlyTheRemainingShare)
{
    // Decay 100 ms from 1 to 0; half-way the time doubles: the rest takes half of 200 ms and
    // starts from where the level stands.
    AdsrEnvelope e = started({0.0f, 100.0f, 0.0f, 50.0f, 0, 0, 0});
    // One sample for the attack of 0 ms, then 2400 of the 4800 decay samples.
    run(e, 1 + 2400);
    const float halfWay = e.level();
    EXPECT_NEAR(halfWay, 0.5f, 1e-3f);
    ASSERT_TRUE(e.parameters({0.0f, 200.0f, 0.0f, 50.0f, 0, 0, 0}));
    const float afterRetarget = e.next();
    EXPECT_NEAR(afterRetarget, halfWay, 0.001f);
    const auto rest = run(e, 6000);
    const int zeroAt = firstAtOrBelow(rest, 0.0f);
    // The index counts from 0, and one sample of the new decay was already taken by next, hence
    // the 2.
    EXPECT_EQ(zeroAt + 2, 4800); // 4,800 samples in all: half of the new 9,600
    EXPECT_EQ(e.stage(), AdsrEnvelope::Stage::sustain);
}

TEST(AdsrEnvelope, SustainChangesGlideAtFullScaleInFiveMilliseconds)
{
    AdsrEnvelope e = started({0.0f, 0.0f, 1.0f, 50.0f, 1, 2, 2});
    run(e, 10);
    ASSERT_EQ(e.stage(), AdsrEnvelope::Stage::sustain);
    ASSERT_TRUE(e.parameters({0.0f, 0.0f, 0.0f, 50.0f, 1, 2, 2}));
    const auto out = run(e, 300);
    // 5 ms are 240 samples, so each step is 1 / 240; after 120 of them, at index 119, the level is
    // 0.5. Rounding may move the arrival by a sample, which is why the exact check starts only at
    // 245.
    EXPECT_NEAR(out[0], 1.0f - 1.0f / 240.0f, 1e-6f);
    EXPECT_NEAR(out[119], 0.5f, 1e-4f);
    EXPECT_NEAR(firstAtOrBelow(out, 0.0f), 239, 1);
    // It lands on the new level exactly and stands there.
    for (std::size_t i = 245; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(AdsrEnvelope, ReleaseLengths)
{
    struct Case
    {
        const char* name;
        bool forced;
        float forcedMs;
        float releaseMs;
        int samplesToSilence;
    };
    const Case cases[] = {
        {"normal release follows its parameter", false, 0.0f, 100.0f, 4800},
        {"an 8 ms fast release ignores the release parameter", true, 8.0f, 5000.0f, 384},
        {"a 0 ms fast release takes one sample", true, 0.0f, 5000.0f, 1},
        {"release 0 takes one sample", false, 0.0f, 0.0f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Attack and decay of 0 ms bring the envelope to its sustain level well within the 100
        // samples run next.
        AdsrEnvelope e = started({0.0f, 0.0f, 0.8f, c.releaseMs, 1, 2, 2});
        run(e, 100);
        // Nothing but a release leads to idle; the release counts down the calls it has left.
        EXPECT_EQ(e.callsToIdle(), std::numeric_limits<std::int32_t>::max());
        e.release(c.forced, c.forcedMs);
        EXPECT_EQ(e.callsToIdle(), c.samplesToSilence);
        const auto out = run(e, c.samplesToSilence + 10);
        EXPECT_EQ(firstAtOrBelow(out, 0.0f) + 1, c.samplesToSilence);
        EXPECT_TRUE(e.idle());
        // An idle envelope reports 1, not 0.
        EXPECT_EQ(e.callsToIdle(), 1);
        if (c.samplesToSilence > 3)
        {
            // Released before its first sample: the count follows from the release time alone and
            // not from the level it starts at. The three calls made are taken off.
            AdsrEnvelope again = started({0.0f, 0.0f, 0.8f, c.releaseMs, 1, 2, 2});
            again.release(c.forced, c.forcedMs);
            run(again, 3);
            EXPECT_EQ(again.callsToIdle(), c.samplesToSilence - 3);
        }
    }
}

TEST(AdsrEnvelope, AForcedReleaseIsNotLengthenedByLaterParameters)
{
    AdsrEnvelope e = started({0.0f, 0.0f, 1.0f, 100.0f, 1, 2, 2});
    run(e, 10);
    e.release(true, 8.0f);
    run(e, 10);
    // 9000 ms would stretch the release to 432,000 samples if the new time were applied.
    ASSERT_TRUE(e.parameters({0.0f, 0.0f, 1.0f, 9000.0f, 1, 2, 2}));
    const auto out = run(e, 400);
    // Of the 384 samples of 8 ms, 10 are gone, and the last 1 turns a count into an index: 373.
    EXPECT_EQ(firstAtOrBelow(out, 0.0f), 384 - 10 - 1);
}

// A set of parameters is taken whole or not at all: one bad field makes the call return false, and
// accepted still gives the earlier set.
TEST(AdsrEnvelope, InvalidParametersAreRefusedAndChangeNothing)
{
    const AdsrParameters good{5.0f, 100.0f, 0.5f, 100.0f, 1, 2, 2};
    struct Case
    {
        const char* name;
        AdsrParameters p;
    };
    const Case cases[] = {
        {"negative attack", {-1.0f, 100.0f, 0.5f, 100.0f, 1, 2, 2}},
        {"decay above 10 s", {5.0f, 10001.0f, 0.5f, 100.0f, 1, 2, 2}},
        {"NaN release", {5.0f, 100.0f, 0.5f, NAN, 1, 2, 2}},
        {"sustain above 1", {5.0f, 100.0f, 1.5f, 100.0f, 1, 2, 2}},
        {"infinite sustain", {5.0f, 100.0f, INFINITY, 100.0f, 1, 2, 2}},
        {"curve 3", {5.0f, 100.0f, 0.5f, 100.0f, 3, 2, 2}},
        {"negative curve", {5.0f, 100.0f, 0.5f, 100.0f, 1, -1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AdsrEnvelope e = started(good);
        EXPECT_FALSE(e.parameters(c.p));
        EXPECT_EQ(e.accepted().attack, good.attack);
        EXPECT_EQ(e.accepted().sustain, good.sustain);
    }
}

// A run gives every level, to the bit, that as many single samples give: through the segments, a
// sustain level that glides within a run and then stands, the release and the idle end.
TEST(AdsrEnvelope, RunsGiveTheLevelsOfSingleSamplesToTheBit)
{
    // Attack 96 samples, decay 144, release 192. The steps are cut to fall inside and across
    // these: 70 ends within the attack, and the next 300 run through its end and the whole decay
    // into the sustain.
    const AdsrParameters first{2.0f, 3.0f, 0.6f, 4.0f, 1, 2, 0};
    AdsrEnvelope runs = started(first), samples = started(first);
    // Each step: the samples it runs, then what changes after it.
    struct Step
    {
        int samples;
        enum class Then
        {
            nothing,
            lowerSustain,
            release
        } then;
    };
    int at = 0;
    for (const Step s :
         {Step{70, Step::Then::nothing}, Step{300, Step::Then::lowerSustain}, Step{37, Step::Then::nothing},
          Step{129, Step::Then::nothing}, Step{64, Step::Then::release}, Step{100, Step::Then::nothing},
          Step{200, Step::Then::nothing}})
    {
        std::vector<float> run(static_cast<std::size_t>(s.samples));
        runs.run(run.data(), s.samples);
        for (const float level : run)
        {
            const float single = samples.next();
            // Compared as bits, since == would let -0 pass for 0.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(level), std::bit_cast<std::uint32_t>(single))
                << "sample " << at;
            ++at;
        }
        ASSERT_EQ(runs.stage(), samples.stage()) << "sample " << at;
        // Both envelopes get the change at the same sample, after their levels and stages were
        // found equal.
        for (AdsrEnvelope* e : {&runs, &samples})
        {
            if (s.then == Step::Then::lowerSustain)
            {
                ASSERT_TRUE(e->parameters({2.0f, 3.0f, 0.25f, 4.0f, 1, 2, 0}));
            }
            if (s.then == Step::Then::release)
                e->release(false, 0.0f);
        }
    }
    EXPECT_EQ(runs.stage(), AdsrEnvelope::Stage::idle);
}
