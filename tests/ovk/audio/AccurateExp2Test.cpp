#include "ovk/audio/AccurateExp2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pitch ratios are 2^(semitones / 12): held within 2 units in the last place of the library's over
// the whole range a voice can reach and well beyond, below 0 too, across the table's steps.
TEST(AccurateExp2, StaysWithinTwoUnitsInTheLastPlaceOfTheLibrary)
{
    double worst = 0.0;
    for (int i = -2000000; i <= 2000000; ++i)
    {
        const double x = static_cast<double>(i) * 1.0e-5 * 3.7 + 1e-9;
        const double exact = std::exp2(x);
        const double ulp = std::nextafter(exact, HUGE_VAL) - exact;
        worst = std::max(worst, std::abs(ovk::audio::AccurateExp2::of(x) - exact) / ulp);
    }
    EXPECT_LE(worst, 2.0);
    for (const double x : {0.0, 1.0, -1.0, 10.0, -24.0, 999.0, -999.0})
        EXPECT_EQ(ovk::audio::AccurateExp2::of(x), std::exp2(x)) << x;
}

TEST(AccurateExp2, HandsTheEdgesToTheLibrary)
{
    EXPECT_TRUE(std::isnan(ovk::audio::AccurateExp2::of(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(ovk::audio::AccurateExp2::of(HUGE_VAL), HUGE_VAL);
    EXPECT_EQ(ovk::audio::AccurateExp2::of(-HUGE_VAL), 0.0);
    EXPECT_EQ(ovk::audio::AccurateExp2::of(1500.0), std::exp2(1500.0));
}
