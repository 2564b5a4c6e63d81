/*
 * Tests a stereo gain stage that glides to each new gain over 20 ms. Most tests feed it blocks of
 * ones, so the output is the gain curve itself and can be checked sample by sample. The trim keeps
 * its ramp position between blocks, which lets a test change the target midway.
 */
#include "pomwick/fx/MasterTrim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pomwick
{
namespace
{
// Amplitude ratio, hence 20 rather than 10: 6 dB gives about 1.995.
float gainOf(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// The gain applied to each sample of a block of ones.
std::vector<float> gains(MasterTrim& trim, int count)
{
    std::vector<float> left(static_cast<std::size_t>(count), 1.0f), right(left);
    trim.apply(left.data(), right.data(), count);
    return left;
}

// The length is 20 ms in samples, 48000 x 0.02 = 960, held between 1 and 7680; an infinite rate
// gives 1.
struct RampCase
{
    double rate;
    int length;
};

class MasterTrimRampTest : public ::testing::TestWithParam<RampCase>
{
};

TEST_P(MasterTrimRampTest, ChangeRampsLinearlyOverTwentyMillisecondsWithoutOvershoot)
{
    MasterTrim trim;
    trim.prepare(GetParam().rate, 1.0f);
    EXPECT_EQ(trim.rampLength(), GetParam().length);
    trim.setTargetGain(gainOf(6.0f));
    const auto g = gains(trim, GetParam().length + 100);
    const float step = (gainOf(6.0f) - 1.0f) / static_cast<float>(GetParam().length);
    for (int n = 0; n < GetParam().length; ++n)
    {
        // The first sample has already moved one step, hence n + 1, so the last ramp sample lands
        // on the target.
        ASSERT_NEAR(g[static_cast<std::size_t>(n)], 1.0f + step * static_cast<float>(n + 1), 1e-4f) << n;
        ASSERT_LE(g[static_cast<std::size_t>(n)], gainOf(6.0f)) << n;
    }
    // Starts at the last ramp sample: from there on the gain must equal the target exactly, with
    // no rounding left over.
    for (std::size_t n = static_cast<std::size_t>(GetParam().length) - 1; n < g.size(); ++n)
        ASSERT_EQ(g[n], gainOf(6.0f)) << n;
}

INSTANTIATE_TEST_SUITE_P(Rates, MasterTrimRampTest,
                         ::testing::Values(RampCase{48000.0, 960}, RampCase{44100.0, 882}, RampCase{0.0, 1},
                                           RampCase{50.0, 1}, RampCase{384000.0, 7680},
                                           RampCase{1.0e12, 7680}, RampCase{1.0e300, 7680},
                                           RampCase{-1.0e12, 1}, RampCase{INFINITY, 1}));

TEST(MasterTrimTest, AChangeDuringARampStartsFromTheGainReached)
{
    MasterTrim trim;
    trim.prepare(48000.0, 1.0f);
    trim.setTargetGain(gainOf(6.0f));
    const float reached = gains(trim, 300).back();
    trim.setTargetGain(gainOf(-6.0f));
    const auto g = gains(trim, 1000);
    // The new ramp takes the full 960 samples from the gain reached, about 1.31 after 300 samples,
    // not just the time left of the old one.
    const float step = (gainOf(-6.0f) - reached) / 960.0f;
    EXPECT_NEAR(g[0], reached + step, 1e-5f);
    for (std::size_t n = 1; n < g.size(); ++n)
    {
        ASSERT_LE(g[n], g[n - 1]) << n;
        ASSERT_GE(g[n], gainOf(-6.0f)) << n;
    }
    EXPECT_EQ(g[959], gainOf(-6.0f));
}

TEST(MasterTrimTest, UnityGainLeavesSamplesUntouched)
{
    MasterTrim trim;
    trim.prepare(48000.0, 1.0f);
    trim.setTargetGain(1.0f);
    std::vector<float> left{0.3f, -0.7f, 1e-30f}, right(left);
    const auto before = left;
    trim.apply(left.data(), right.data(), 3);
    EXPECT_EQ(left, before);
}
} // namespace
} // namespace pomwick
