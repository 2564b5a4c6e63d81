#include "ovk/audio/TurnSine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
double largestErrorOver(double from, double to, int steps, bool cosine)
{
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const double turns = from + (to - from) * static_cast<double>(i) / steps;
        // Long double, from the turn's exact fraction: std::sin(2 pi turns) itself drifts by the
        // rounding of 2 pi turns once the turn is large.
        const long double angle =
            2.0L * std::numbers::pi_v<long double> * static_cast<long double>(turns - std::nearbyint(turns));
        const auto exact = static_cast<double>(cosine ? std::cos(angle) : std::sin(angle));
        const auto both = ovk::audio::TurnSine::both(turns);
        EXPECT_EQ(both.sine, ovk::audio::TurnSine::sine(turns));
        const double fast = cosine ? both.cosine : both.sine;
        worst = std::max(worst, std::abs(fast - exact));
    }
    return worst;
}
} // namespace

// The LFOs' and oscillators' phases live in 0..1, the rotation steps in 0..1/2; a few whole turns
// away the folding must hold too.
TEST(TurnSine, StaysWithin2e15OfTheExactSineAndCosine)
{
    struct Range
    {
        double from, to;
    };
    for (const Range r : {Range{0.0, 1.0}, Range{-1.0, 0.0}, Range{0.24, 0.26}, Range{0.74, 0.76},
                          Range{0.0, 1e-6}, Range{1000.0, 1003.0}})
    {
        SCOPED_TRACE(r.from);
        EXPECT_LT(largestErrorOver(r.from, r.to, 200003, false), 2e-15);
        EXPECT_LT(largestErrorOver(r.from, r.to, 200003, true), 2e-15);
    }
}

TEST(TurnSine, QuarterTurnsAreExact)
{
    using ovk::audio::TurnSine;
    EXPECT_EQ(TurnSine::sine(0.0), 0.0);
    EXPECT_EQ(TurnSine::sine(0.25), 1.0);
    EXPECT_EQ(TurnSine::sine(0.5), 0.0);
    EXPECT_EQ(TurnSine::sine(0.75), -1.0);
    EXPECT_EQ(TurnSine::both(0.0).cosine, 1.0);
    EXPECT_EQ(TurnSine::both(0.5).cosine, -1.0);
}
