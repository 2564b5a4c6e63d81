/*
 * Checks how pointer positions become edits of a sketch, with no editor or message loop involved.
 * A stroke is begun with a sketch, fed scene positions together with the board's rectangle, and
 * then judged by its buffer and its changed flag. Points are stored as fractions of the board,
 * while the eraser's reach is measured in scene units. The last test covers the pad, which clamps
 * to the board where drawing ignores what lies outside.
 */
#include "pomwick/editor/SketchStroke.h"

#include <gtest/gtest.h>

using pomwick::Sketch;
using pomwick::ui::SketchStroke;

namespace
{
// The board spans x 38 to 1142 and y 358 to 582, so its centre is (590, 470), which later tests
// write out as numbers. Being neither square nor at the origin, it exposes swapped axes and a
// forgotten offset.
const juce::Rectangle<float> board{38.0f, 358.0f, 1104.0f, 224.0f};

juce::Point<float> onBoard(float x, float y)
{
    return {board.getX() + board.getWidth() * x, board.getY() + board.getHeight() * y};
}

// A sketch of one horizontal stroke through the given fractions at height 0.5.
Sketch strokeThrough(std::initializer_list<float> xs)
{
    Sketch s;
    // Since C++17 the right side of an assignment is evaluated before the left, so the braces
    // still see the old count. The first point is thus marked as a stroke start and later ones are
    // not.
    for (float x : xs)
        s.points[s.count++] = {x, 0.5f, s.count == 0};
    return s;
}
} // namespace

TEST(SketchStroke, PointsCloserThanTheSpacingAreDroppedAndTheFirstAlwaysLands)
{
    struct Case
    {
        float dx, dy;
        bool kept;
    };
    // The offsets are fractions of the board and fit a limit on |dx| + |dy|. The pair 0.003 and
    // 0.003 adds up to 0.006 and is kept, although its straight length of about 0.0042 is less
    // than the 0.005 that is dropped.
    const Case cases[] = {{0.005f, 0.0f, false}, {0.006f, 0.0f, true}, {0.003f, 0.003f, true},
                          {0.0f, 0.0f, false},   {0.0f, 0.006f, true}, {-0.002f, -0.0025f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        SketchStroke stroke;
        stroke.begin(Sketch{}, false, {});
        stroke.drawPoint(onBoard(0.5f, 0.5f), board);
        ASSERT_EQ(stroke.buffer.count, 1);
        EXPECT_TRUE(stroke.buffer.points[0].strokeStart);
        stroke.drawPoint(onBoard(0.5f + c.dx, 0.5f + c.dy), board);
        EXPECT_EQ(stroke.buffer.count, c.kept ? 2 : 1);
        if (c.kept)
        {
            EXPECT_FALSE(stroke.buffer.points[1].strokeStart);
        }
    }
}

TEST(SketchStroke, ASecondPressStartsAnotherStrokeAndPointsOffTheBoardAreIgnored)
{
    SketchStroke stroke;
    stroke.begin(Sketch{}, false, {});
    stroke.drawPoint(onBoard(0.2f, 0.2f), board);
    stroke.drawPoint({board.getRight(), board.getY() + 10.0f}, board); // the right edge is outside
    stroke.drawPoint({board.getX() + 10.0f, board.getY() - 0.5f}, board);
    EXPECT_EQ(stroke.buffer.count, 1);
    stroke.drawPoint(onBoard(0.3f, 0.2f), board); // the pen was not lifted off the board
    EXPECT_FALSE(stroke.buffer.points[1].strokeStart);

    stroke.end();
    // A copy is handed to begin, so what it receives is separate from the buffer it loads.
    Sketch drawn = stroke.buffer;
    stroke.begin(drawn, false, {});
    stroke.drawPoint(onBoard(0.3f, 0.2f), board); // no spacing test for a stroke's first point
    ASSERT_EQ(stroke.buffer.count, 3);
    EXPECT_TRUE(stroke.buffer.points[2].strokeStart);
}

TEST(SketchStroke, DrawingStopsAtTheCapacityAndErasingMakesRoomAgain)
{
    Sketch full;
    for (std::size_t i = 0; i < Sketch::capacity; ++i)
        full.points[i] = {static_cast<float>(i) / 2048.0f, 0.1f, i == 0};
    full.count = Sketch::capacity;
    SketchStroke stroke;
    stroke.begin(full, false, {});
    stroke.drawPoint(onBoard(0.5f, 0.9f), board);
    EXPECT_EQ(stroke.buffer.count, Sketch::capacity);
    EXPECT_FALSE(stroke.changed);

    stroke.eraseMode = true;
    // The points lie 1104 / 2048, about 0.54 units, apart, so one touch of the eraser can remove a
    // run of them.
    stroke.drawPoint(onBoard(0.5f, 0.1f), board);
    EXPECT_LT(stroke.buffer.count, Sketch::capacity);
    stroke.eraseMode = false;
    const auto before = stroke.buffer.count;
    stroke.drawPoint(onBoard(0.5f, 0.9f), board);
    EXPECT_EQ(stroke.buffer.count, before + 1);
}

TEST(SketchStroke, ErasingReachesExactlyFourteenUnitsAndSplitsAStroke)
{
    // Point 2 sits at scene (590, 470); its neighbours are 22 units away.
    const Sketch line = strokeThrough({0.5f - 44.0f / 1104.0f, 0.5f - 22.0f / 1104.0f, 0.5f,
                                       0.5f + 22.0f / 1104.0f, 0.5f + 44.0f / 1104.0f});
    SketchStroke stroke;
    stroke.eraseMode = true;

    stroke.begin(line, false, {});
    // The eraser is 14 units straight below point 2 and about 26 from its neighbours, the root of
    // 22² + 14². Only point 2 goes, and old point 3, now at index 2, has to start a stroke.
    stroke.drawPoint({590.0f, 470.0f + 14.0f}, board);
    ASSERT_EQ(stroke.buffer.count, 4);
    EXPECT_TRUE(stroke.changed);
    EXPECT_TRUE(stroke.buffer.points[0].strokeStart);
    EXPECT_FALSE(stroke.buffer.points[1].strokeStart);
    EXPECT_TRUE(stroke.buffer.points[2].strokeStart); // the stroke is now two
    EXPECT_FALSE(stroke.buffer.points[3].strokeStart);

    stroke.begin(line, false, {});
    stroke.drawPoint({590.0f, 470.0f + 14.01f}, board);
    EXPECT_EQ(stroke.buffer.count, 5);
    EXPECT_FALSE(stroke.changed); // an erase that removed nothing leaves nothing to send
}

TEST(SketchStroke, AMoveStaysInsideTheSquareAndAReturnToTheStartChangesNothing)
{
    const Sketch touchingRight = strokeThrough({0.6f, 0.8f, 1.0f});
    SketchStroke stroke;
    const juce::Point<float> origin = onBoard(0.8f, 0.5f);
    stroke.begin(touchingRight, true, origin);
    ASSERT_TRUE(stroke.moveOrigin.has_value());

    stroke.moveSketch(origin + juce::Point<float>(300.0f, 0.0f), board); // cannot go further right
    EXPECT_FLOAT_EQ(stroke.buffer.points[2].x, 1.0f);
    EXPECT_FALSE(stroke.changed);

    // The offset is clamped for the sketch as a whole, which keeps its shape. Across, -2000 / 1104
    // is about -1.81 and is held at -0.6, where the leftmost point reaches 0 and the rightmost
    // 0.4; down, 0.5 is all that is left.
    stroke.moveSketch(origin + juce::Point<float>(-2000.0f, 1000.0f), board); // to the bottom-left corner
    EXPECT_FLOAT_EQ(stroke.buffer.points[0].x, 0.0f);
    EXPECT_FLOAT_EQ(stroke.buffer.points[2].x, 0.4f);
    EXPECT_FLOAT_EQ(stroke.buffer.points[0].y, 1.0f);
    EXPECT_TRUE(stroke.buffer.points[0].strokeStart);
    EXPECT_TRUE(stroke.changed);

    // Moves are measured from the origin and not from the last position, so coming back restores
    // 0.8 exactly, with no rounding gathered on the way.
    stroke.moveSketch(origin, board);
    EXPECT_FALSE(stroke.changed);
    EXPECT_EQ(stroke.buffer.points[1].x, 0.8f);
}

TEST(SketchStroke, AMoveOfAnEmptyBoardDrawsInstead)
{
    SketchStroke stroke;
    stroke.begin(Sketch{}, true, onBoard(0.5f, 0.5f));
    EXPECT_FALSE(stroke.moveOrigin.has_value());
}

TEST(SketchStroke, ThePadHoldsItsEdgesBeyondTheBoard)
{
    struct Case
    {
        juce::Point<float> d;
        float x, y;
    };
    // The pad runs from 0 to 100 with y upward, while scene y grows downward: three quarters of
    // the way down the board gives 25.
    const Case cases[] = {
        {{0.0f, 470.0f}, 0.0f, 50.0f},     // left of the board
        {{590.0f, 100.0f}, 50.0f, 100.0f}, // above it
        {{2000.0f, 900.0f}, 100.0f, 0.0f}, // beyond the bottom right
        {onBoard(0.25f, 0.75f), 25.0f, 25.0f},
    };
    for (const Case& c : cases)
    {
        const auto pad = pomwick::ui::padPosition(c.d, board);
        EXPECT_NEAR(pad.x, c.x, 1e-3f);
        EXPECT_NEAR(pad.y, c.y, 1e-3f);
    }
}
