// The window's size rule and the framing of the stage world inside it.
#include "pomwick/editor/MainResizePolicy.h"
#include "pomwick/editor/StageViewport.h"

#include <gtest/gtest.h>

namespace
{
using pomwick::ui::MainResizePolicy;
using pomwick::ui::resolveStageViewport;

// In the units of the 1180 by 646 design: 16 clear on the left and right, 12 above and 44 below.
// Its shape matches the world band's, since 1148 / 1200 and 590 / 616.7247 both come to about
// 0.95667, so at the design size the band fills it both ways.
const juce::Rectangle<float> designStage{16.0f, 12.0f, 1148.0f, 590.0f};
// The band starts 98.18814 below the world's origin, so the framings expected below have to carry
// that offset in y.
const juce::Rectangle<float> world{0.0f, 98.18814f, 1200.0f, 616.7247f};

// The sizes expected here run from 960 by 640 to 1888 by 1392, with the width never above twice
// the height. Which side gives way depends on the dragged edge: side edges, corners and plain
// resizes cut the width, while the top or bottom edge alone raises the height.
TEST(MainResizePolicy, KeepsTheLimitsAndAtMostTwiceAsWideAsHigh)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> previous, asked;
        bool top, left, bottom, right;
        juce::Rectangle<int> expected;
    };
    // The edge opposite the dragged one must stay put. With the left edge, the right side stays at
    // -100 + 1400 = 1300, so a width of 1280 puts x at 20. With the top edge, the bottom stays at
    // 200 + 600 = 800, so a height of 650 puts y at 150.
    const Case cases[] = {
        {"right edge past twice the height",
         {0, 0, 1200, 640},
         {0, 0, 1400, 640},
         false,
         false,
         false,
         true,
         {0, 0, 1280, 640}},
        {"left edge: the left side gives way",
         {100, 0, 1200, 640},
         {-100, 0, 1400, 640},
         false,
         true,
         false,
         false,
         {20, 0, 1280, 640}},
        {"bottom edge up: the height follows half the width",
         {0, 0, 1300, 700},
         {0, 0, 1300, 600},
         false,
         false,
         true,
         false,
         {0, 0, 1300, 650}},
        {"top edge down: the top moves back",
         {0, 100, 1300, 700},
         {0, 200, 1300, 600},
         true,
         false,
         false,
         false,
         {0, 150, 1300, 650}},
        {"no edge (a plain resize)",
         {0, 0, 1180, 718},
         {0, 0, 1700, 700},
         false,
         false,
         false,
         false,
         {0, 0, 1400, 700}},
        {"a corner counts as the side edge",
         {0, 0, 1180, 718},
         {0, 0, 1700, 700},
         false,
         false,
         true,
         true,
         {0, 0, 1400, 700}},
        {"below the smallest size",
         {0, 0, 1180, 718},
         {0, 0, 500, 300},
         false,
         false,
         true,
         true,
         {0, 0, 960, 640}},
        {"above the largest size",
         {0, 0, 1180, 718},
         {0, 0, 3000, 3000},
         false,
         false,
         true,
         true,
         {0, 0, 1888, 1392}},
        {"within every rule",
         {0, 0, 1180, 718},
         {0, 0, 1000, 900},
         false,
         false,
         true,
         true,
         {0, 0, 1000, 900}},
    };
    for (const auto& c : cases)
    {
        MainResizePolicy policy;
        auto bounds = c.asked;
        policy.checkBounds(bounds, c.previous, {}, c.top, c.left, c.bottom, c.right);
        EXPECT_EQ(bounds, c.expected) << c.what;
    }
}

TEST(StageViewport, FramesTheWorldBandInThePaperRectangle)
{
    const auto design = resolveStageViewport(1180, 646, 1180.0f, 646.0f, designStage, world);
    EXPECT_EQ(design.bounds, juce::Rectangle<int>(0, 0, 1180, 646));
    // Pixels per world unit. The framing is the whole window measured in world units, so its left
    // is -16 / s = -16.725 and its top is 98.188 - 12 / s = 85.645.
    const float s = std::min(1148.0f / 1200.0f, 590.0f / 616.7247f);
    EXPECT_NEAR(design.framing.getX(), -16.725f, 1.0e-3f);
    EXPECT_NEAR(design.framing.getY(), 85.645f, 1.0e-3f);
    EXPECT_NEAR(design.framing.getWidth(), 1233.449f, 1.0e-3f);
    EXPECT_NEAR(design.framing.getHeight(), 675.261f, 1.0e-3f);
    EXPECT_NEAR(design.framing.getWidth(), 1180.0f / s, 1.0e-3f);

    // Wider than the design shape: the band fills the paper's height and is centred across it.
    const auto wide = resolveStageViewport(1888, 646, 1180.0f, 646.0f, designStage, world);
    // Turns the framing back into pixels, so the band can be compared with the paper's edges. At
    // 1.6 times the design width the paper's left rounds from 25.6 to 26 and its width from 1836.8
    // to 1837, which gives the right edge 1863.
    const float wideScale = 1888.0f / wide.framing.getWidth();
    const float bandTop = (98.18814f - wide.framing.getY()) * wideScale;
    const float bandBottom = (98.18814f + 616.7247f - wide.framing.getY()) * wideScale;
    EXPECT_NEAR(bandTop, 12.0f, 1.0e-3f);
    EXPECT_NEAR(bandBottom, 602.0f, 1.0e-3f);
    const float bandLeft = -wide.framing.getX() * wideScale;
    const float bandRight = (1200.0f - wide.framing.getX()) * wideScale;
    EXPECT_NEAR(bandLeft - 26.0f, 1863.0f - bandRight, 1.0e-2f);
    EXPECT_GT(bandLeft, 100.0f);

    // Wider but short: the band is centred down the paper too.
    const auto letterbox = resolveStageViewport(2000, 700, 1000.0f, 700.0f, {0.0f, 0.0f, 1000.0f, 700.0f},
                                                {0.0f, 0.0f, 1000.0f, 200.0f});
    // The width sets the scale: min(2000 / 1000, 700 / 200) = 2. The window is then 350 world
    // units high, and centring the 200 high band leaves 75 above it.
    EXPECT_NEAR(letterbox.framing.getY(), -75.0f, 1.0e-3f);
    EXPECT_NEAR(letterbox.framing.getX(), 0.0f, 1.0e-3f);
    EXPECT_NEAR(letterbox.framing.getHeight(), 350.0f, 1.0e-3f);

    // Taller: the band's top stays at the paper rectangle's top.
    const auto tall = resolveStageViewport(960, 1320, 1180.0f, 646.0f, designStage, world);
    const float tallScale = 960.0f / tall.framing.getWidth();
    // The paper's top is rounded to a whole pixel: 12 * 1320 / 646 = 24.52 becomes 25.
    EXPECT_NEAR((98.18814f - tall.framing.getY()) * tallScale, std::round(12.0f * 1320.0f / 646.0f), 1.0e-3f);
    EXPECT_EQ(tall.bounds, juce::Rectangle<int>(0, 0, 960, 1320));
}

TEST(StageViewport, NothingToFrameGivesEmptyResults)
{
    // Each call spoils one input: no width, a negative height, no design width, a design height
    // that is not a number, and an empty paper rectangle.
    const auto cases = {resolveStageViewport(0, 646, 1180.0f, 646.0f, designStage, world),
                        resolveStageViewport(1180, -1, 1180.0f, 646.0f, designStage, world),
                        resolveStageViewport(1180, 646, 0.0f, 646.0f, designStage, world),
                        resolveStageViewport(1180, 646, 1180.0f, std::nanf(""), designStage, world),
                        resolveStageViewport(1180, 646, 1180.0f, 646.0f, {}, world)};
    for (const auto& v : cases)
    {
        EXPECT_TRUE(v.bounds.isEmpty());
        EXPECT_TRUE(v.framing.isEmpty());
    }
}
} // namespace
