/*
 * Checks the size, place and painting of themed tooltips, and the way a hub finds the text for a
 * component. The geometry tests ask the window's look for bounds with a given pointer and area, so
 * no tip has to be shown. The hub test replaces the base lookup with a counting one to show when
 * it is consulted.
 */
#include "ovk/ui/ThemedTooltipWindow.h"
#include "ovk/ui/TooltipHub.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ovk::ui;

namespace
{
const juce::String longTip =
    "Drag up or down to change the value; hold Shift for fine steps and double-click "
    "to type an exact value with its unit.";

class ThemedTooltipWindowTest : public ::testing::Test
{
protected:
    // Declared first so that JUCE is running before the window is built and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    ThemedTooltipWindow window{nullptr, resolveTheme(defaultUiThemeBase(), {}), 600};

    juce::Rectangle<int> bounds(const juce::String& text, juce::Point<int> pointer, juce::Rectangle<int> area)
    {
        return window.themedLook().getTooltipBounds(text, pointer, area);
    }

    // Expected box width: the laid-out text rounded up to whole pixels, plus 6 pixels of padding
    // on each side.
    int widthAtWrap(const juce::String& text, float wrap)
    {
        return static_cast<int>(std::ceil(window.layoutTip(text, wrap).getWidth())) + 12;
    }
};
} // namespace

TEST_F(ThemedTooltipWindowTest, WrapWidthFollowsTheParentArea)
{
    struct Case
    {
        int areaWidth;
        float wrap;
    };
    // The wrap width is 0.34 of the area width, kept between 150 and 240. 1000 gives 340, cut to
    // 240; 300 gives 102, raised to 150; 600 gives 204, used as it is.
    for (const auto& c : {Case{1000, 240.0f}, Case{300, 150.0f}, Case{600, 204.0f}})
    {
        const auto b = bounds(longTip, {10, 10}, {0, 0, c.areaWidth, 800});
        EXPECT_EQ(b.getWidth(), widthAtWrap(longTip, c.wrap)) << c.areaWidth;
        EXPECT_LE(b.getWidth(), static_cast<int>(c.wrap) + 12) << c.areaWidth;
        EXPECT_GT(b.getHeight(), 3 * 8) << "several lines";
    }
}

TEST_F(ThemedTooltipWindowTest, PlacementKeepsClearOfThePointerAndInsideTheArea)
{
    const juce::Rectangle<int> area(0, 0, 1000, 600);
    // In the left and upper half the tip starts 14 pixels right of the pointer and 4 below it.
    const auto size = bounds("Tip", {100, 100}, area);
    EXPECT_EQ(size.getPosition(), juce::Point<int>(114, 104));

    // Exactly at the centre still counts as the left half.
    const auto centre = bounds("Tip", {500, 300}, area);
    EXPECT_EQ(centre.getPosition(), juce::Point<int>(514, 304));

    // Past the centre on both axes the tip flips: it ends 14 pixels left of the pointer and 4
    // above it.
    const auto right = bounds("Tip", {990, 590}, area);
    EXPECT_EQ(right.getRight(), 990 - 14);
    EXPECT_EQ(right.getBottom(), 590 - 4);

    // Too wide to fit left of the pointer: pushed back inside the margin.
    const auto narrow = bounds(longTip, {460, 10}, {400, 0, 100, 600});
    // The area less a margin of 2 on each side runs from 402 and is 96 wide, and the tip is cut to
    // that. The top is still 10 + 4 = 14.
    EXPECT_EQ(narrow, juce::Rectangle<int>(402, 14, 96, narrow.getHeight()));

    // An area smaller than the margins: a zero-sized tip at the inset corner.
    const auto tiny = bounds("Tip", {1, 1}, {0, 0, 3, 3});
    EXPECT_EQ(tiny, juce::Rectangle<int>(2, 2, 0, 0));
}

TEST_F(ThemedTooltipWindowTest, PaintsTheThemedBox)
{
    juce::Image image(juce::Image::ARGB, 200, 40, true);
    {
        // The block ends the Graphics object before the pixels are read.
        juce::Graphics g(image);
        window.themedLook().drawTooltip(g, "Tip text", 200, 40);
    }
    // The inside is the theme's tooltip background, the text is drawn in its text colour.
    EXPECT_EQ(image.getPixelAt(100, 3).getARGB(), 0xff1e293bu);
    bool textFound = false;
    // The background's brightest channel is 0x3b, a brightness of about 0.23, so the fill cannot
    // pass the 0.45 limit.
    for (int x = 0; x < 100 && !textFound; ++x)
        for (int y = 4; y < 20 && !textFound; ++y)
            textFound = image.getPixelAt(x, y).getBrightness() > 0.45f;
    EXPECT_TRUE(textFound);

    juce::Image single(juce::Image::ARGB, 1, 1, true);
    juce::Graphics g(single);
    // A box smaller than its own padding must be drawn without trouble; there is no pixel to
    // compare.
    window.themedLook().drawTooltip(g, "Tip", 1, 1);
}

TEST_F(ThemedTooltipWindowTest, CompactDensityShrinksThePadding)
{
    UiThemeOverride compact;
    compact.density = 1;
    ThemedTooltipWindow small(nullptr, resolveTheme(defaultUiThemeBase(), compact), 600);
    const auto regular = bounds(longTip, {100, 100}, {0, 0, 300, 600});
    const auto shrunk = small.themedLook().getTooltipBounds(longTip, {100, 100}, {0, 0, 300, 600});
    // Compact density multiplies lengths by 0.92, so the gap of 14 becomes 12.88 and rounds to 13.
    EXPECT_EQ(shrunk.getX(), 100 + 13);
    EXPECT_LT(shrunk.getWidth(), regular.getWidth());
}

namespace
{
class CountingHub : public TooltipHub
{
public:
    using TooltipHub::TooltipHub;
    // Stands in for the component's own tooltip, which is why "own tip" is not what the hub
    // returns below.
    juce::String baseTipFor(juce::Component& c) override
    {
        ++baseCalls;
        return "base of " + c.getName();
    }
    int baseCalls = 0;
};

struct TipComponent : juce::Component, juce::SettableTooltipClient
{
    explicit TipComponent(const juce::String& name) : juce::Component(name) {}
};
} // namespace

TEST_F(ThemedTooltipWindowTest, HubResolvesKeysUpTheParentChain)
{
    bool enabled = true;
    CountingHub hub(
        nullptr, resolveTheme(defaultUiThemeBase(), {}),
        [](const juce::String& key) { return "text " + key; }, 600, [&] { return enabled; });
    TipComponent parent("parent");
    TipComponent child("child");
    child.setTooltip("own tip");
    parent.addAndMakeVisible(child);

    EXPECT_EQ(hub.getTipFor(child), "base of child");
    // The key sits on the parent, yet the child gets its text. The base lookup is not asked again,
    // so its count stays at 1.
    hub.setTipKey(parent, "k");
    EXPECT_EQ(hub.getTipFor(child), "text k");
    EXPECT_EQ(hub.baseCalls, 1);

    // The hub calls the enabling function at each lookup, so the change takes effect at once; when
    // off, neither the key nor the base tip is used.
    enabled = false;
    EXPECT_EQ(hub.getTipFor(child), "");
    EXPECT_EQ(hub.baseCalls, 1);

    CountingHub noResolver(nullptr, resolveTheme(defaultUiThemeBase(), {}), {}, 600, {});
    noResolver.setTipKey(child, "k");
    // A key that cannot be resolved gives an empty tip and does not fall back to the base lookup.
    EXPECT_EQ(noResolver.getTipFor(child), "");
    EXPECT_EQ(noResolver.baseCalls, 0);
}
