/*
 * Checks how pointers on a keyboard become note starts and stops. move reports a Change with the
 * note to stop and the note to start, where -1 means none, and lift returns the note to stop or
 * -1. The calls in a test build on each other, because an answer depends on which pointers already
 * hold the key.
 */
#include "pomwick/soundeditor/PointerNotes.h"

#include <gtest/gtest.h>

using pomwick::ui::PointerNotes;
using Change = PointerNotes::Change;

TEST(PointerNotes, TwoFingersOnOneKeyStartItOnceAndStopItWithTheLast)
{
    PointerNotes p;
    EXPECT_EQ(p.move(0, 60), (Change{-1, 60}));
    EXPECT_EQ(p.move(3, 60), (Change{})) << "already sounding";
    EXPECT_EQ(p.lift(0), -1) << "the other finger keeps it";
    EXPECT_EQ(p.lift(3), 60);
    EXPECT_EQ(p.lift(3), -1) << "a second lift finds nothing";
}

TEST(PointerNotes, SlidingMovesTheNote)
{
    PointerNotes p;
    p.move(2, 60);
    EXPECT_EQ(p.move(2, 60), (Change{})) << "still on the same key";
    EXPECT_EQ(p.move(2, 61), (Change{60, 61}));
    EXPECT_EQ(p.move(2, -1), (Change{61, -1})) << "dragged off the keyboard";
    EXPECT_EQ(p.noteOf(2), -1);

    // Sliding onto a key another finger holds stops the old note but starts nothing.
    p.move(0, 64);
    p.move(1, 62);
    // Nobody else holds 62, so it stops; 64 already sounds under pointer 0, so no start is
    // reported.
    EXPECT_EQ(p.move(1, 64), (Change{62, -1}));
    EXPECT_EQ(p.lift(0), -1);
    EXPECT_EQ(p.lift(1), 64);
}

TEST(PointerNotes, SixteenPointersAndNoMore)
{
    PointerNotes p;
    for (int i = 0; i < PointerNotes::pointerCount; ++i)
        EXPECT_EQ(p.move(i, 40 + i), (Change{-1, 40 + i})) << i;
    // The values -1 and 16 lie just outside 0 to 15. Such calls must leave the sixteen held notes
    // as they are, which liftAll then returns in pointer order.
    for (const int outside : {-1, 16, 99})
    {
        EXPECT_EQ(p.move(outside, 80), (Change{})) << outside;
        EXPECT_EQ(p.lift(outside), -1) << outside;
        EXPECT_EQ(p.noteOf(outside), -1) << outside;
    }
    const auto stopped = p.liftAll();
    ASSERT_EQ(stopped.size(), 16u);
    for (int i = 0; i < PointerNotes::pointerCount; ++i)
    {
        EXPECT_EQ(stopped[static_cast<std::size_t>(i)], 40 + i);
        EXPECT_EQ(p.noteOf(i), -1);
    }

    // Sixteen fingers on one key: one start, one stop.
    int starts = 0;
    for (int i = 0; i < PointerNotes::pointerCount; ++i)
        starts += p.move(i, 72).start == 72 ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(p.liftAll(), std::vector<int>{72});
    EXPECT_TRUE(p.liftAll().empty());
}
