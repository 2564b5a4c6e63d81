/*
 * Sets single pixels in a small picture and checks which blocks are then marked visible, and that
 * RGB and null pictures get no grid. visibleOf turns the grid into a set of {column, row} pairs,
 * so results compare without regard to order.
 */
#include "pomwick/stage/VisibleBlocks.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace pomwick::stage
{
namespace
{
using Blocks = std::set<std::pair<int, int>>;

Blocks visibleOf(const VisibleBlocks& blocks)
{
    Blocks visible;
    for (int row = 0; row < blocks.rows(); ++row)
        for (int column = 0; column < blocks.columns(); ++column)
            if (blocks.visible(column, row))
                visible.insert({column, row});
    return visible;
}

TEST(VisibleBlocks, MarksTheBlocksWhoseSamplesReachAVisiblePixel)
{
    // A sample in a block reads the first row and column of the next blocks as well.
    struct Case
    {
        int x, y;
        Blocks expected;
    };
    // Blocks are 16 pixels wide and high, so a pixel at 16 is the first of block 1 and also
    // reaches block 0. For {20, 16} only y is on such an edge: column 1 with rows 0 and 1.
    const Case cases[] = {
        {5, 7, {{0, 0}}},
        {15, 15, {{0, 0}}},
        {16, 5, {{0, 0}, {1, 0}}},
        {20, 16, {{1, 0}, {1, 1}}},
        {32, 32, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {0, 0, {{0, 0}}},
        {39, 20, {{2, 1}}}, // in the last, partly filled block
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        juce::Image picture(juce::Image::ARGB, 40, 36, true);
        // Even a faint alpha of about 26 out of 255 counts as visible.
        picture.setPixelAt(c.x, c.y, juce::Colours::red.withAlpha(0.1f));
        const VisibleBlocks blocks(picture);
        EXPECT_EQ(blocks.columns(), 3);
        EXPECT_EQ(blocks.rows(), 3);
        EXPECT_EQ(visibleOf(blocks), c.expected);
    }
}

TEST(VisibleBlocks, KnowsNothingOfPicturesWithoutTransparency)
{
    EXPECT_EQ(VisibleBlocks(juce::Image(juce::Image::RGB, 40, 40, true)).columns(), 0);
    EXPECT_EQ(VisibleBlocks(juce::Image()).columns(), 0);
    EXPECT_TRUE(visibleOf(VisibleBlocks(juce::Image(juce::Image::ARGB, 40, 40, true))).empty());
}
} // namespace
} // namespace pomwick::stage
