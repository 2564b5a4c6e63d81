/*
 * Checks how a picture's rows are summed up as column ranges and how a horizontal span is cut by
 * the ranges that cover it. The first test paints a small picture and reads both ranges back row
 * by row; the second hands covers to a static function and collects the pieces it reports. Ranges
 * include their start and exclude their end.
 */
#include "pomwick/stage/LayerRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace pomwick::stage
{
namespace
{
TEST(LayerRows, FindsEachRowsShownColumnsAndLongestOpaqueRun)
{
    // Row 0 empty; row 1 a faint pixel, two opaque runs (the longer counts) and a faint one after;
    // row 2 opaque from edge to edge.
    juce::Image picture(juce::Image::ARGB, 20, 3, true);
    picture.setPixelAt(2, 1, juce::Colours::red.withAlpha(0.2f));
    for (int x = 4; x < 6; ++x)
        picture.setPixelAt(x, 1, juce::Colours::red);
    for (int x = 7; x < 12; ++x)
        picture.setPixelAt(x, 1, juce::Colours::blue);
    picture.setPixelAt(15, 1, juce::Colours::red.withAlpha(0.99f));
    for (int x = 0; x < 20; ++x)
        picture.setPixelAt(x, 2, juce::Colours::green);
    const LayerRows rows(picture);
    struct Case
    {
        int row;
        juce::Range<int> shown, opaque;
    };
    // Row 1 shows {2, 16} because the faint pixels at 2 and 15 count as shown; its longer opaque
    // run fills columns 7 to 11. Alpha 0.99 is not opaque. Rows -1 and 3 lie outside the picture
    // and give empty ranges.
    const Case cases[] = {
        {0, {}, {}}, {1, {2, 16}, {7, 12}}, {2, {0, 20}, {0, 20}}, {-1, {}, {}}, {3, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        // Empty ranges can differ in their start, so they are matched by emptiness instead of by
        // ==.
        EXPECT_TRUE(rows.shown(c.row).isEmpty() ? c.shown.isEmpty() : rows.shown(c.row) == c.shown);
        EXPECT_TRUE(rows.opaque(c.row).isEmpty() ? c.opaque.isEmpty() : rows.opaque(c.row) == c.opaque);
    }
    EXPECT_TRUE(rows.anyOpaque());
    EXPECT_FALSE(LayerRows(juce::Image(juce::Image::ARGB, 8, 8, true)).anyOpaque());
}

TEST(LayerRows, LeavesThePiecesOfASpanNoCoverHides)
{
    using Ranges = std::vector<juce::Range<int>>;
    struct Case
    {
        const char* name;
        Ranges covers, expected;
    };
    // Out of order, 25 to 40 and 15 to 30 join to 15 to 40, which leaves 10 to 15 and 40 to 50.
    const Case cases[] = {
        {"none", {}, {{10, 50}}},
        {"inside", {{20, 30}}, {{10, 20}, {30, 50}}},
        {"overlapping, out of order", {{25, 40}, {15, 30}}, {{10, 15}, {40, 50}}},
        {"touching", {{20, 30}, {30, 35}}, {{10, 20}, {35, 50}}},
        {"over both ends", {{0, 12}, {48, 60}}, {{12, 48}}},
        {"all", {{0, 100}}, {}},
        {"beside", {{0, 10}, {50, 60}}, {{10, 50}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ranges pieces;
        LayerRows::uncovered({10, 50}, c.covers,
                             [&pieces](juce::Range<int> piece) { pieces.push_back(piece); });
        // Comparing whole vectors also fixes the order, left to right, and fails on an empty
        // piece, such as one at 30 between touching covers.
        EXPECT_EQ(pieces, c.expected);
    }
}
} // namespace
} // namespace pomwick::stage
