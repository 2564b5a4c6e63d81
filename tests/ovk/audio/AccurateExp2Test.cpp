#include "ovk/audio/AccurateExp2.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

// A run's powers are the single ones to the bit: across the table's steps, both signs, beyond the
// table's range and NaN (which the library takes), and in runs whose length is no multiple of the
// lanes.
TEST(AccurateExp2, PowersOfARunAreTheSingleOnesToTheBit)
{
    std::vector<float> semitones;
    for (int i = -400000; i <= 400000; ++i)
        semitones.push_back(static_cast<float>(i) * 0.0371f + 1e-3f);
    for (const float edge : {0.0f, -0.0f, 12.0f, -12.0f, 11999.0f, -11999.0f, 12000.0f, -12000.0f, 30000.0f,
                             -30000.0f, std::numeric_limits<float>::quiet_NaN(), HUGE_VALF, -HUGE_VALF})
        semitones.push_back(edge);
    for (const int length : {static_cast<int>(semitones.size()), 1, 3, 5, 7})
    {
        std::vector<double> powers(semitones.size(), -1.0);
        ovk::audio::AccurateExp2::ofSemitones(semitones.data() + semitones.size() - static_cast<std::size_t>(length),
                                             powers.data(), length);
        for (int i = 0; i < length; ++i)
        {
            const float s = semitones[semitones.size() - static_cast<std::size_t>(length) + static_cast<std::size_t>(i)];
            const double single = ovk::audio::AccurateExp2::of(static_cast<double>(s) / 12.0);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(powers[static_cast<std::size_t>(i)]),
                      std::bit_cast<std::uint64_t>(single))
                << s << " in a run of " << length;
        }
    }
}

// The same for a run of any values, worked out in place.
TEST(AccurateExp2, ARunInPlaceGivesTheSingleValuesToTheBit)
{
    std::vector<double> x;
    for (int i = -300000; i <= 300000; ++i)
        x.push_back(static_cast<double>(i) * 1.3e-4 + 1e-9);
    for (const double edge : {999.9, -999.9, 1000.0, -1000.0, 1500.0, -1500.0, std::numeric_limits<double>::quiet_NaN(),
                              HUGE_VAL, -HUGE_VAL})
        x.push_back(edge);
    for (const std::size_t length : {x.size(), std::size_t{2}, std::size_t{6}})
    {
        std::vector<double> run(x.end() - static_cast<std::ptrdiff_t>(length), x.end());
        ovk::audio::AccurateExp2::ofRun(run.data(), run.data(), static_cast<int>(length));
        for (std::size_t i = 0; i < length; ++i)
        {
            const double single = ovk::audio::AccurateExp2::of(x[x.size() - length + i]);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(run[i]), std::bit_cast<std::uint64_t>(single))
                << x[x.size() - length + i] << " in a run of " << length;
        }
    }
}
