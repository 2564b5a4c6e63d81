/*
 * Pins the gesture generators to known numbers and to limits that hold over many seeds. The random
 * generator comes first, since a change in its sequence would move the curves drawn from it. Each
 * generator is then checked at a few exact points and swept for point count, stroke starts and
 * canvas margins.
 */
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Xorshift32.h"

#include <gtest/gtest.h>

#include <cmath>

using pomwick::newSketch;
using pomwick::Sketch;
using pomwick::drawings::procedural;

namespace
{
// Stops at the first bad point, and the streamed index tells which one it was.
void expectInside(const Sketch& s, float lowX, float highX, float lowY, float highY)
{
    for (std::size_t i = 0; i < s.count; ++i)
    {
        const auto& p = s.points[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
        ASSERT_GE(p.x, lowX) << i;
        ASSERT_LE(p.x, highX) << i;
        ASSERT_GE(p.y, lowY) << i;
        ASSERT_LE(p.y, highY) << i;
    }
}
} // namespace

TEST(Xorshift32, FollowsTheThirteenSeventeenFiveSteps)
{
    pomwick::drawings::Xorshift32 r(1);
    EXPECT_EQ(r.next(), 270369u);
    EXPECT_EQ(r.next(), 67634689u);
    // A xorshift state of zero would stay zero for good, so seed 0 has to behave as seed 1. From 1
    // the steps give 8193, 8193 and 270369.
    pomwick::drawings::Xorshift32 zero(0);
    EXPECT_EQ(zero.next(), 270369u);
}

TEST(NewSketch, StepsFromSeedZero)
{
    const auto s = newSketch(0);
    EXPECT_EQ(s.seed, 1u);
    ASSERT_EQ(s.count, 32);
    EXPECT_NEAR(s.points[0].x, 0.107f, 1e-3);
    EXPECT_NEAR(s.points[0].y, 0.224f, 1e-3);
    // Four low, four high, alternating.
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_NEAR(s.points[i].y, (i >> 2) % 2 == 0 ? 0.224f : 0.696f, 1e-3) << i;
}

TEST(NewSketch, CoilStartsAndEndsAtOnePoint)
{
    const auto s = newSketch(2);
    EXPECT_NEAR(s.points[0].x, 0.812f, 1e-3);
    EXPECT_NEAR(s.points[0].y, 0.550f, 1e-3);
    // The two ends are compared with each other, not with rounded decimals, so the tolerance can
    // be much tighter.
    EXPECT_NEAR(s.points[31].x, s.points[0].x, 1e-5);
    EXPECT_NEAR(s.points[31].y, s.points[0].y, 1e-5);
}

TEST(NewSketch, EveryStyleIsThirtyTwoPointsInsideTheCanvas)
{
    for (std::uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 0x50540036u, 0xFFFFFFFFu, 0x80000000u})
        for (std::uint32_t k = 0; k < 600; k += 97)
        {
            const auto s = newSketch(seed + k);
            ASSERT_EQ(s.count, 32);
            for (std::size_t i = 0; i < 32; ++i)
                ASSERT_FALSE(s.points[i].strokeStart);
            expectInside(s, 0.0f, 1.0f, 0.05f, 0.95f);
            EXPECT_FALSE(s.reverse || s.doubleSpeed || s.jitter);
        }
    // The same seed gives the same sketch.
    EXPECT_EQ(newSketch(777).points, newSketch(777).points);
}

TEST(Procedural, SeedsZeroAndOneAreTheSameCurve)
{
    const auto a = procedural(0);
    const auto b = procedural(1);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.seed, 1u);
    EXPECT_EQ(a.count, 122);
    EXPECT_NEAR(a.points[0].x, 0.491f, 1e-3);
    EXPECT_NEAR(a.points[0].y, 0.647f, 1e-3);
    EXPECT_EQ(procedural(2).count, 116);
}

TEST(Procedural, AnySeedGivesOneStrokeInsideTheMargins)
{
    std::uint32_t seed = 12345;
    for (int n = 0; n < 2000; ++n)
    {
        // Unsigned wrap-around is intended here: it gives widely spread seeds that are the same on
        // each run.
        seed = seed * 1664525u + 1013904223u;
        const auto s = procedural(seed);
        ASSERT_GE(s.count, 80);
        ASSERT_LE(s.count, 224);
        ASSERT_TRUE(s.points[0].strokeStart);
        for (std::size_t i = 1; i < s.count; ++i)
            ASSERT_FALSE(s.points[i].strokeStart);
        expectInside(s, 0.03f, 0.97f, 0.03f, 0.97f);
        // This holds for nonzero seeds only, as seed 0 is stored as 1.
        EXPECT_EQ(s.seed, seed);
    }
}
