#include "pomwick/soundeditor/EditorHeaderLayout.h"
#include "pomwick/soundeditor/EditorSurface.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
using Layout = pomwick::ui::EditorHeaderLayout<7>;
using juce::Rectangle;

constexpr std::array<int, 7> headerLabels{40, 50, 45, 48, 30, 30, 55};

TEST(EditorHeaderLayout, PagesFromTheLeftThenFocusOutputPlacementAndClose)
{
    Layout l;
    l.resolve(900, true, {10, 50, 45, 48, 30, 30, 55}, 100);
    // A caption narrower than 22 px still gets a 36 px cell; each cell follows the last.
    EXPECT_EQ(l.pages[0], Rectangle<int>(6, 4, 36, 24));
    EXPECT_EQ(l.pages[1], Rectangle<int>(42, 4, 64, 24));
    const int end = l.pages[6].getRight();
    EXPECT_EQ(end, 6 + 36 + 64 + 59 + 62 + 44 + 44 + 69);
    EXPECT_EQ(l.close, Rectangle<int>(876, 4, 20, 24));
    EXPECT_EQ(l.placement, Rectangle<int>(835, 4, 37, 24));
    EXPECT_EQ(l.output, Rectangle<int>(727, 4, 100, 24));
    // Room enough: the focus cell is as wide as it may be.
    EXPECT_EQ(l.focus, Rectangle<int>(727 - 150 - 8, 4, 150, 24));
    EXPECT_EQ(l.dragArea, Rectangle<int>(end + 2, 4, l.focus.getX() - end - 6, 24));
}

TEST(EditorHeaderLayout, ANarrowPanelKeepsAHundredPixelFocusCellAndAOnePixelDragArea)
{
    Layout l;
    l.resolve(400, true, headerLabels, 100);
    EXPECT_EQ(l.focus.getWidth(), 100);
    EXPECT_EQ(l.focus.getX(), l.output.getX() - 108);
    EXPECT_EQ(l.dragArea, Rectangle<int>(l.pages[6].getRight() + 2, 4, 1, 24));
}

TEST(EditorHeaderLayout, WithoutOutputOrFocusCellsTheyAreEmpty)
{
    Layout l;
    l.resolve(900, true, headerLabels, 0);
    EXPECT_TRUE(l.output.isEmpty());
    // The focus cell is placed against the placement button instead.
    const int end = l.pages[6].getRight();
    const int v = std::min(std::max(835 - end - 42, 100), 150);
    EXPECT_EQ(l.focus, Rectangle<int>(835 - v - 8, 4, v, 24));

    l.resolve(900, false, headerLabels, 100);
    EXPECT_TRUE(l.focus.isEmpty());
    EXPECT_EQ(l.dragArea.getRight(), l.output.getX() - 4);
}

TEST(EditorSurface, AudioRecessPaintsChalkInsideAndNothingForAnEmptyArea)
{
    juce::Image image(juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g(image);
        pomwick::ui::EditorSurface::paintAudioRecess(g, {});
    }
    EXPECT_EQ(image.getPixelAt(30, 20).getAlpha(), 0);
    {
        juce::Graphics g(image);
        pomwick::ui::EditorSurface::paintAudioRecess(g, {10, 10, 40, 20});
    }
    EXPECT_EQ(image.getPixelAt(30, 20), juce::Colour(0xff31574c)); // the chalk, clear of the shadows
    EXPECT_EQ(image.getPixelAt(5, 5).getAlpha(), 0);
    // The rim is darker than the middle.
    EXPECT_LT(image.getPixelAt(10, 20).getBrightness(), image.getPixelAt(30, 20).getBrightness());
}
} // namespace
