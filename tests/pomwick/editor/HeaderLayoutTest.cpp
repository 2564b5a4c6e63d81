/*
 * Pins down the numbers behind the header: where its parts go for a window size, how the cloud's
 * ticks move, what a wave is called and which hover area a point falls in. The functions under
 * test take plain values and return plain values, so the tests are mostly tables of input and
 * expected result. The layout tests share a fixture that keeps JUCE's GUI running; the others need
 * no setup.
 */
#include "pomwick/editor/PrimaryHeaderLayout.h"
#include "pomwick/editor/SceneHeader.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

using pomwick::ui::resolvePrimaryHeaderLayout;

namespace
{
class HeaderLayoutTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F(HeaderLayoutTest, TheScaleFollowsTheWindowAndStopsAtOneAndAQuarter)
{
    struct Case
    {
        int width, height;
        float raw, scale;
    };
    // The raw scale is the smaller of width / 1180 and height / 646, and the scale is that value
    // capped at 1.25. For 960 x 568 the ratios are 0.814 and 0.879, so the width decides. A zero
    // or negative side gives 0 and empty rectangles.
    const Case cases[] = {{1180, 646, 1.0f, 1.0f},
                          {2360, 1292, 2.0f, 1.25f},
                          {590, 323, 0.5f, 0.5f},
                          {1180, 323, 0.5f, 0.5f},
                          {960, 568, 960.0f / 1180.0f, 960.0f / 1180.0f},
                          {0, 646, 0.0f, 0.0f},
                          {1180, -3, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        const auto l = resolvePrimaryHeaderLayout(c.width, c.height);
        EXPECT_FLOAT_EQ(l.rawScale, c.raw);
        EXPECT_FLOAT_EQ(l.scale, c.scale);
        if (c.scale == 0.0f)
        {
            EXPECT_TRUE(l.title.isEmpty());
            EXPECT_TRUE(l.settings.isEmpty());
            EXPECT_TRUE(l.bounds.isEmpty());
        }
    }
}

TEST_F(HeaderLayoutTest, TheRightHandChipsAndTheCentredPresetRowAtDesignSize)
{
    const auto l = resolvePrimaryHeaderLayout(1180, 646);
    // The chips run leftwards from a margin of 36 with gaps of 12: settings ends at 1144 and
    // starts at 1034, history ends at 1022, and A/B ends at 948.
    EXPECT_EQ(l.settings, juce::Rectangle<float>(1034.0f, 30.5f, 110.0f, 32.0f));
    EXPECT_EQ(l.history, juce::Rectangle<float>(960.0f, 32.5f, 62.0f, 28.0f));
    EXPECT_EQ(l.ab, juce::Rectangle<float>(886.0f, 32.5f, 62.0f, 28.0f));
    EXPECT_EQ(l.bounds, juce::Rectangle<float>(0.0f, 0.0f, 1180.0f, 113.0f));
    EXPECT_EQ(l.maker, juce::Rectangle<float>(36.0f, 77.0f, 250.0f, 18.0f));
    EXPECT_TRUE(l.open.isEmpty());
    EXPECT_TRUE(l.save.isEmpty());
    // The "!" follows the title with a gap of 4; the row starts 24 after it and is at most 254 wide,
    // centred in the room left before the A/B chips.
    EXPECT_FLOAT_EQ(l.bang.getX(), l.title.getRight() + 4.0f);
    const float left = std::max(l.maker.getRight(), l.bang.getRight()) + 24.0f;
    const float room = 886.0f - 12.0f - left;
    EXPECT_FLOAT_EQ(l.previous.getX(), left + (room - 254.0f) / 2.0f);
    EXPECT_FLOAT_EQ(l.next.getRight(), l.previous.getX() + 254.0f);
    // The two arrow buttons take 26 each with a gap of 4 beside them, so the preset's name gets
    // 254 - 2 * 30 = 194.
    EXPECT_FLOAT_EQ(l.preset.getX(), l.previous.getX() + 30.0f);
    EXPECT_FLOAT_EQ(l.preset.getWidth(), 194.0f);
    EXPECT_FLOAT_EQ(l.previous.getWidth(), 26.0f);
    // The cloud sits between the row and the chips, 76 x 38, centred at y 72.5.
    EXPECT_FLOAT_EQ(l.cloud.getWidth(), 76.0f);
    EXPECT_FLOAT_EQ(l.cloud.getHeight(), 38.0f);
    EXPECT_FLOAT_EQ(l.cloud.getCentreX(), (l.next.getRight() + 886.0f) / 2.0f);
    EXPECT_FLOAT_EQ(l.cloud.getCentreY(), 72.5f);

    // Twice the size: everything at 1.25, the right-hand chips against the wider edge.
    const auto big = resolvePrimaryHeaderLayout(2360, 1292);
    // At design size settings starts 1180 - 1034 = 146 from the right edge. The scaled distance is
    // 182.5, which puts it at 2177.5.
    EXPECT_FLOAT_EQ(big.settings.getX(), 2360.0f - 146.0f * 1.25f);
    EXPECT_FLOAT_EQ(big.preset.getWidth(), 254.0f * 1.25f - 60.0f * 1.25f);
    EXPECT_FLOAT_EQ(big.cloud.getWidth(), 76.0f * 1.25f);
}

TEST(HeaderCloud, TheTicksWiggleForAMomentAfterARandomSound)
{
    struct Case
    {
        float t;
        bool reduced;
        float left, right;
    };
    // The strength fades as (1 - t / 0.45) to the power 1.5. At 0.0375 a twelfth of the time has
    // gone, which gives about 0.878; at 0.1125 a quarter has gone, which gives about 0.650.
    const float peak = std::pow(11.0f / 12.0f, 1.5f);
    // The ticks take turns, right at 0.0375 and left at 0.1125. With reduced motion both stand at
    // 0.5 and are gone by 0.15. A time that is not a number shows none.
    const Case cases[] = {{0.45f, false, 0.0f, 0.0f},        {10.0f, false, 0.0f, 0.0f},
                          {0.0375f, false, 0.0f, peak},      {0.1125f, false, std::pow(0.75f, 1.5f), 0.0f},
                          {0.075f, true, 0.5f, 0.5f},        {0.15f, true, 0.0f, 0.0f},
                          {std::nanf(""), false, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.t);
        const auto ticks = pomwick::ui::cloudTicks(c.t, c.reduced);
        EXPECT_NEAR(ticks[0], c.left, 1e-5f);
        EXPECT_NEAR(ticks[1], c.right, 1e-5f);
    }
}

TEST(HeaderNames, TheWaveIsNamedByItsMenuId)
{
    using pomwick::BodyKind;
    struct Case
    {
        int id;
        BodyKind kind;
        const char* name;
    };
    // The body kind matters for the name: id 1 is "Pocket Keys" on a harmonic body and "Warm" on a
    // hybrid one, where "Pocket Keys" is id 2. Ids 0 and 18 lie outside the menu and give the
    // prompt.
    const Case cases[] = {{1, BodyKind::harmonic, "Pocket Keys"},
                          {1, BodyKind::hybrid, "Warm"},
                          {2, BodyKind::hybrid, "Pocket Keys"},
                          {3, BodyKind::hybrid, "Sine"},
                          {4, BodyKind::hybrid, "Legacy Saw"},
                          {10, BodyKind::harmonic, "Earlier Square"},
                          {11, BodyKind::hybrid, "Saw"},
                          {13, BodyKind::hybrid, "Triangle"},
                          {17, BodyKind::hybrid, "Brown noise"},
                          {0, BodyKind::hybrid, "Choose a source"},
                          {18, BodyKind::hybrid, "Choose a source"}};
    for (const Case& c : cases)
        EXPECT_EQ(pomwick::ui::waveName(c.id, c.kind), c.name) << c.id;
}

TEST(HeaderNames, HoverAreasTakeTheirLeftAndTopEdgesOnly)
{
    using pomwick::ui::headerHoverBits;
    // The result is a mask with one bit for the area under the point, so bit 3 reads as 8, and 0
    // means that no area was hit.
    EXPECT_EQ(headerHoverBits({157.0f, 93.5f}), 1u << 3);  // the object's name
    EXPECT_EQ(headerHoverBits({327.0f, 100.0f}), 0u);      // its right edge is outside
    EXPECT_EQ(headerHoverBits({600.0f, 120.0f}), 1u << 7); // the blend picture
    EXPECT_EQ(headerHoverBits({1044.0f, 221.9f}), 1u << 9);
    EXPECT_EQ(headerHoverBits({380.0f, 50.0f}), 1u << 4); // the preset row
    EXPECT_EQ(headerHoverBits({-100.0f, -100.0f}), 0u);
}
