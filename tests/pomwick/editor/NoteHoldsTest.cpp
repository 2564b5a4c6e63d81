/*
 * Drives the hold counts directly and listens to the processor: the first hold of a note starts
 * it, later ones only count, and the last release stops it. Notes reach the voices only in an
 * audio block, so each check of a voice needs a pump first.
 */
#include "KeysFixture.h"

using NoteHoldsTest = KeysFixture;

TEST_F(NoteHoldsTest, ANoteHeldTwiceSoundsOnceAndStopsAtTheLastRelease)
{
    holds.hold(60, 0.5f);
    pump();
    const auto starts = processor->frame().starts;
    holds.hold(60, 0.9f);
    EXPECT_EQ(holds.count(60), 2u);
    EXPECT_EQ(pump().starts, starts) << "the second hold sends no note-on";
    EXPECT_FLOAT_EQ(velocityOf(60), 0.5f);

    holds.release(60);
    pump();
    EXPECT_EQ(heldVoices(60), 1);
    holds.release(60);
    pump();
    EXPECT_EQ(heldVoices(60), 0);

    // A third release finds nothing: a new holder of the note is not cut short by it.
    holds.release(60);
    // Had the extra release been counted, these holds would start from a wrong number; instead
    // hold, release, hold leaves exactly one.
    holds.hold(60, 0.5f);
    holds.release(60);
    holds.hold(60, 0.5f);
    pump();
    EXPECT_EQ(heldVoices(60), 1);
    EXPECT_EQ(holds.count(60), 1u);
}

TEST_F(NoteHoldsTest, NotesOutsideTheMidiRangeTouchNothing)
{
    for (const int note : {-1, 128, 1000})
    {
        holds.hold(note, 1.0f);
        EXPECT_EQ(holds.count(note), 0u) << note;
        holds.release(note);
    }
    EXPECT_EQ(pump().voices, 0);
    // Both ends of the range, 0 and 127, still count.
    holds.hold(127, 1.0f);
    holds.hold(0, 1.0f);
    EXPECT_EQ(holds.count(127), 1u);
    EXPECT_EQ(holds.count(0), 1u);
}

TEST_F(NoteHoldsTest, StoppingEverythingForgetsEveryHold)
{
    holds.hold(50, 1.0f);
    holds.hold(50, 1.0f);
    holds.hold(70, 1.0f);
    pump();
    holds.stopEverything();
    EXPECT_EQ(pump().held, 0);
    EXPECT_EQ(holds.count(50), 0u);
    EXPECT_EQ(holds.count(70), 0u);
}
