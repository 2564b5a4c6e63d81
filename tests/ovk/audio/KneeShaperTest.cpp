/*
 * Checks the gain change that KneeShaper computes from level, threshold, ratio and knee width,
 * first at hand-worked points, then as a sweep that looks for jumps or rises in the curve.
 */
#include "ovk/audio/KneeShaper.h"

#include <gtest/gtest.h>

namespace ovk::audio
{
namespace
{
struct KneeCase
{
    // Becomes the test name's suffix, so it must be unique in the suite and hold only letters,
    // digits or underscores.
    const char* name;
    float level;
    float threshold;
    float ratio;
    // Full width, centred on the threshold: 6 around -18 spans -21 to -15.
    float knee;
    float expected;
};

class KneeShaperTest : public ::testing::TestWithParam<KneeCase>
{
};

TEST_P(KneeShaperTest, GivesTheGainChange)
{
    const auto& c = GetParam();
    KneeShaper shaper;
    shaper.setKneeWidth(c.knee);
    EXPECT_NEAR(shaper.calculateGR(c.level, c.threshold, c.ratio), c.expected, 1e-5f);
}

// Above the knee the change is -(level - threshold) * (1 - 1/ratio): -6 over -18 at ratio 4 gives
// -12 * 0.75 = -9. Inside it, the excess becomes (level - threshold + knee/2)^2 / (2 * knee): at
// the threshold 9/12 * 0.75 = 0.5625.
INSTANTIATE_TEST_SUITE_P(
    Curve, KneeShaperTest,
    ::testing::Values(KneeCase{"HardKneeAbove", -6.0f, -18.0f, 4.0f, 0.0f, -9.0f},
                      KneeCase{"HardKneeAtThreshold", -18.0f, -18.0f, 4.0f, 0.0f, 0.0f},
                      KneeCase{"NarrowKneeActsHard", -17.0f, -18.0f, 2.0f, 0.09f, -0.5f},
                      KneeCase{"SoftKneeAtThreshold", -18.0f, -18.0f, 4.0f, 6.0f, -0.5625f},
                      KneeCase{"SoftKneeBelowItsStart", -21.5f, -18.0f, 4.0f, 6.0f, 0.0f},
                      KneeCase{"SoftKneeAtItsEnd", -15.0f, -18.0f, 4.0f, 6.0f, -2.25f},
                      KneeCase{"SoftKneeAboveItsEnd", 0.0f, -18.0f, 4.0f, 6.0f, -13.5f},
                      KneeCase{"RatioOneNeverReduces", 0.0f, -40.0f, 1.0f, 6.0f, 0.0f},
                      KneeCase{"Silence", -160.0f, -18.0f, 20.0f, 24.0f, 0.0f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KneeShaperCurveTest, IsContinuousAndFallingAcrossTheKnee)
{
    for (const float knee : {0.5f, 6.0f, 24.0f})
        for (const float ratio : {1.5f, 4.0f, 20.0f})
        {
            KneeShaper shaper;
            shaper.setKneeWidth(knee);
            float previous = shaper.calculateGR(-60.0f, -20.0f, ratio);
            for (float level = -60.0f; level <= 0.0f; level += 0.01f)
            {
                const float gain = shaper.calculateGR(level, -20.0f, ratio);
                ASSERT_LE(gain, previous + 1e-6f) << knee << " " << ratio << " " << level;
                // The steepest slope, 1 - 1/20, moves the gain about 0.0095 per 0.01 step, so 0.02
                // is exceeded only by a jump.
                ASSERT_LT(previous - gain, 0.02f) << knee << " " << ratio << " " << level;
                previous = gain;
            }
        }
}
} // namespace
} // namespace ovk::audio
