/*
 * Checks the arithmetic that places the strip, its buttons and fields, the keyboard row and the
 * docked panel. layoutStrip takes the text widths as an argument, so fixed widths keep the
 * expected rectangles independent of fonts; measureStrip is tested apart, with JUCE running.
 */
#include "pomwick/soundeditor/StripLayout.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

using namespace pomwick::ui;
using R = juce::Rectangle<int>;

namespace
{
// Fixed text widths. A tool button comes out 20 px wider than its text, so 30 gives 50, and the
// edit button 12 px wider, so 80 gives 92.
StripMeasures measures()
{
    StripMeasures m;
    m.tools = {30, 34, 28, 50, 48, 32, 32, 90, 36};
    m.editLabel = 80;
    return m;
}
} // namespace

TEST(StripLayout, TheStripStandsOverTheKeyboardRow)
{
    const auto l = layoutStrip(1180, 718, true, measures());
    EXPECT_EQ(l.strip, R(0, 602, 1180, 44));
    EXPECT_EQ(l.keyboard, R(0, 646, 1180, 72));
    EXPECT_EQ(l.tools[0], R(12, 609, 50, 30));
    EXPECT_EQ(l.tools[1], R(65, 609, 54, 30));  // 3 px after Draw
    EXPECT_EQ(l.tools[2], R(128, 609, 48, 30)); // 9 px after Erase
    EXPECT_EQ(l.tools[3].getX(), 179);
    EXPECT_EQ(l.tools[4].getX(), 252);
    EXPECT_EQ(l.tools[7], R(329, 609, 110, 30)); // 9 px after Scatter
    EXPECT_EQ(l.chooser, R(439, 609, 22, 30));   // right after Random sketch
    EXPECT_EQ(l.tools[8], R(464, 609, 56, 30));
    EXPECT_TRUE(l.tools[5].isEmpty());
    EXPECT_TRUE(l.tools[6].isEmpty());

    // The fields share 534..1016 (3/8 and the rest, 16 px apart).
    EXPECT_EQ(l.sketchField, R(534, 603, 174, 40));
    // The 482 px less the 16 px gap leave 466; 3/8 of that is 174.75, cut to 174, and the other
    // 292 go here.
    EXPECT_EQ(l.masterField, R(724, 603, 292, 40));
    EXPECT_EQ(l.editButton, R(1030, 609, 92, 30));
    EXPECT_EQ(l.keysButton, R(1126, 609, 42, 30));
    EXPECT_EQ(l.separators, (std::array<int, 4>{123, 324, 527, 716}));

    const auto hidden = layoutStrip(1180, 718, false, measures());
    EXPECT_EQ(hidden.strip, R(0, 674, 1180, 44)) << "without keys the strip moves down 72 px";
    EXPECT_EQ(hidden.keyboard.getHeight(), 0);
}

TEST(StripLayout, ANarrowWindowLeavesTheFieldsEmptyButNeverNegative)
{
    // At 700 px the fields have just 534 to 536 between them, less than their 16 px gap, so plain
    // subtraction would go negative and the widths must be held at 0.
    for (const int width : {0, 300, 600, 700})
    {
        const auto l = layoutStrip(width, 718, true, measures());
        EXPECT_GE(l.sketchField.getWidth(), 0) << width;
        EXPECT_GE(l.masterField.getWidth(), 0) << width;
        EXPECT_EQ(l.sketchField.getX(), l.tools[8].getRight() + 14) << width;
    }
}

TEST(StripLayout, MeasuresComeFromTheButtonFace)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto m = measureStrip();
    for (const int w : m.tools)
        EXPECT_GE(w, 16);
    EXPECT_GT(m.tools[7], m.tools[0]) << "\"Random sketch\" is wider than \"Draw\"";
    EXPECT_GT(m.editLabel, 0);
}

TEST(StripLayout, TheDockedPanelSitsInsideTheChalkboard)
{
    const R layer(0, 0, 1180, 718);
    // The cut-off is stripBottom - 40, here 606, so the second case is 606 - 305 = 301 high. A
    // chalkboard too small for the inset keeps its position with a zero size, while the last three
    // give the default rectangle.
    const struct
    {
        R chalkboard;
        int stripBottom;
        R expected;
        const char* what;
    } cases[] = {
        {{40, 300, 1100, 280}, 646, {45, 305, 1090, 270}, "inset by 5"},
        {{40, 300, 1100, 400}, 646, {45, 305, 1090, 301}, "cut 40 px above the strip's bottom"},
        {{40, 300, 10, 200}, 646, {45, 305, 0, 190}, "10 px wide gives zero width"},
        {{40, 300, 500, 10}, 646, {45, 305, 490, 0}, "10 px high gives zero height"},
        {{40, 620, 500, 80}, 646, {}, "inset top below the cut-off"},
        {{1300, 300, 200, 200}, 646, {}, "outside the layer"},
        {{40, 0, 500, 100}, 20, {}, "a cut-off above the top"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dockedPanelArea(c.chalkboard, layer, c.stripBottom), c.expected) << c.what;
}
