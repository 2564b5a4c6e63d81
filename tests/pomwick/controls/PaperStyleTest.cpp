/*
 * Checks the paper look's fonts, a few colours and its licence text. Roles are asked for by enum
 * value and compared by typeface pointer, so sharing one loaded typeface is part of what is
 * tested. Whether the handwriting has been loaded is state of the whole process, so that check
 * runs in a process of its own.
 */
#include "pomwick/controls/PaperStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>

using pomwick::ui::PaperMetrics;
using pomwick::ui::PaperStyle;

namespace
{
juce::Rectangle<float> outlineOf(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0, 0);
    juce::Path path;
    glyphs.createPath(path);
    return path.getBounds();
}
} // namespace

TEST(PaperStyle, RolesHaveTheirFacesAndHeights)
{
    // Indexed by role number: the order must match the enum, and there must be at least
    // textRoleCount entries.
    const float heights[] = {51, 28, 20, 19, 18, 16, 15, 13, 11.5f, 17, 14,
                             20, 26, 29, 10, 14, 21, 9,  10, 11,    13};
    const auto hand = PaperStyle::handwritingTypeface();
    ASSERT_NE(hand, nullptr);
    for (int role = 0; role < PaperMetrics::textRoleCount; ++role)
    {
        const auto font = PaperStyle::font(static_cast<PaperMetrics::Text>(role));
        EXPECT_FLOAT_EQ(font.getHeight(), heights[role]) << role;
        // Only roles 17 to 19 may differ from the handwriting: for 18 both comparisons are false,
        // so the pointers must not match.
        EXPECT_EQ(font.getTypefacePtr() == hand, role < 17 || role > 19) << role;
    }
    EXPECT_EQ(PaperStyle::font(PaperMetrics::Text::readout).getTypefacePtr(),
              PaperStyle::font(13).getTypefacePtr());
    EXPECT_EQ(PaperStyle::font(12).getTypefacePtr(), PaperStyle::font(40).getTypefacePtr());
    EXPECT_EQ(PaperStyle::ink.getARGB(), 0xff334348u);
    EXPECT_EQ(PaperStyle::disclosureSurface.getARGB(), 0xfffffdf6u);
}

TEST(PaperStyleDeathTest, SmallPrintNeverLoadsTheHandwriting)
{
    // "threadsafe" starts the test program afresh for the child, so handwriting loaded by an
    // earlier test is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (const auto role : {PaperMetrics::Text::boardPrint, PaperMetrics::Text::smallPrint,
                                    PaperMetrics::Text::notePrint})
                PaperStyle::font(role);
            std::_Exit(PaperStyle::handwritingLoaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PaperStyle, SmallestRolesDrawDigitsAndSigns)
{
    // At the smallest sizes each character still has an outline of its own.
    for (const auto role :
         {PaperMetrics::Text::small, PaperMetrics::Text::caption, PaperMetrics::Text::boardPrint})
    {
        const auto font = PaperStyle::font(role);
        // One character at a time, so that a missing outline cannot hide behind its neighbours'
        // width.
        for (const auto c : juce::String("0123456789%+-/"))
            EXPECT_GT(outlineOf(font, juce::String::charToString(c)).getWidth(), 0.5f)
                << static_cast<int>(role) << " " << static_cast<char>(c);
    }
    EXPECT_TRUE(PaperStyle::licenceTexts().contains("OFL"));
}
