/*
 * Checks undo and redo over clicks, multi-control edits, sketches and preset loads. The tests
 * compare observations taken before and after a walk through the history, and read the
 * publication's state to see what is offered to the audio thread. The later tests cover changes
 * that cannot finish: an undo refused because no patch can be staged, and a preset load
 * interrupted from inside a host listener.
 */
#include "ControlStateFixture.h"

#include <gtest/gtest.h>

using pomwick::control::Result;

namespace
{
// The parts of an observation that make up the sound.
void expectSameSound(const pomwick::control::Observation& a, const pomwick::control::Observation& b)
{
    EXPECT_EQ(a.snapshot.controls, b.snapshot.controls);
    EXPECT_EQ(a.snapshot.sound, b.snapshot.sound);
    EXPECT_EQ(a.snapshot.savedSoundIndex, b.snapshot.savedSoundIndex);
    const auto& p = a.snapshot.patch;
    const auto& q = b.snapshot.patch;
    // Compares the pointers, so undo must bring back the very same source and not a copy with
    // equal audio.
    EXPECT_EQ(p.source, q.source);
    EXPECT_EQ(p.rootNote, q.rootNote);
    EXPECT_EQ(p.drawerIndex, q.drawerIndex);
    EXPECT_EQ(p.fixedPitch, q.fixedPitch);
    EXPECT_EQ(p.waveLayer, q.waveLayer);
    EXPECT_EQ(p.sketch.count, q.sketch.count);
    EXPECT_EQ(p.sketch.seed, q.sketch.seed);
    // Only the first count points belong to the sketch; whatever lies behind them may differ.
    EXPECT_TRUE(std::equal(p.sketch.points.begin(), p.sketch.points.begin() + p.sketch.count,
                           q.sketch.points.begin()));
    EXPECT_EQ(a.label, b.label);
}
} // namespace

TEST(UndoHistory, ThirtyOneChangesAllowExactlyThirtyUndos)
{
    ControlStateFixture f;
    // The clicks take texture from 90 to 91, 92 and so on up to 121. The history keeps 30 steps,
    // so the first one, which would lead back to 90, is lost and the undos stop at 91.
    for (int i = 1; i <= 31; ++i)
        f.click("texture", 90.0f + static_cast<float>(i));
    int undos = 0;
    while (f.s().canUndo())
    {
        f.s().undo();
        ++undos;
    }
    EXPECT_EQ(undos, 30);
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 91.0f) << "the oldest step was dropped";
    const auto status = f.s().observe().status;
    f.s().undo(); // at the oldest entry: nothing, not even the status
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 91.0f);
    EXPECT_EQ(f.s().observe().status, status);
}

TEST(UndoHistory, AChangeAfterUndoClearsRedo)
{
    ControlStateFixture f;
    f.click("pace", 2.0f);
    f.click("pace", 8.0f);
    f.s().undo();
    ASSERT_TRUE(f.s().canRedo());
    // A new change after the undo drops the undone step, so pace can no longer be taken forward
    // from 2 to 8.
    f.click("texture", 100.0f);
    EXPECT_FALSE(f.s().canRedo());
    f.s().redo(); // nothing to redo
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 2.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 100.0f);
}

TEST(UndoHistory, UndoThenRedoGivesTheExactStateBack)
{
    ControlStateFixture f;
    const auto opening = f.s().observe();

    const auto edit = f.s().beginUiEdit();
    f.s().previewUiParameter(edit, "pace", 8.0f);
    f.s().previewUiParameter(edit, "bodyCutoff", 3333.0f);
    // Both controls moved in one edit and make one step. With the sketch and the root click that
    // gives three, which is why three undos must reach the opening state.
    f.s().commitUiEdit(edit);
    auto sketch = f.s().patch().sketch;
    sketch.count = 3;
    sketch.points[0] = {0.1f, 0.9f, true};
    sketch.points[1] = {0.5f, 0.1f, false};
    sketch.points[2] = {0.9f, 0.5f, false};
    sketch.seed = 77;
    f.s().edit(sketch);
    f.click("sampleRoot", 50.0f);
    const auto changed = f.s().observe();

    for (int i = 0; i < 3; ++i)
        f.s().undo();
    EXPECT_FALSE(f.s().canUndo());
    expectSameSound(f.s().observe(), opening);
    for (int i = 0; i < 3; ++i)
        f.s().redo();
    EXPECT_FALSE(f.s().canRedo());
    expectSameSound(f.s().observe(), changed);

    // And back again: the steps keep their states across repeated walks.
    f.s().undo();
    f.s().undo();
    f.s().redo();
    f.s().redo();
    expectSameSound(f.s().observe(), changed);
}

TEST(UndoHistory, UndoDuringAnOpenDragCancelsTheDragFirst)
{
    ControlStateFixture f;
    HostListener listener(f.host);
    f.click("texture", 100.0f);
    const auto drag = f.s().beginUiEdit();
    ASSERT_TRUE(f.s().previewUiParameter(drag, "pace", 16.0f));
    // Clears the counts so that the gesture end seen below is the one caused by the undo.
    listener.clear();
    f.s().undo();
    EXPECT_FALSE(f.s().isUiEditCurrent(drag));
    EXPECT_EQ(listener.ended("pace"), 1);
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 4.0f) << "the drag's start value";
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 90.0f) << "then the previous step was undone";
    EXPECT_TRUE(f.s().canRedo());
    f.s().redo();
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 100.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 4.0f) << "the cancelled drag is not part of any step";
}

TEST(UndoHistory, UndoAndRedoAreSoundChoicesAndReachTheAudioThreadAsOneChange)
{
    ControlStateFixture f;
    f.click("pace", 8.0f);
    const auto generation = f.s().soundChoice();
    const auto word = f.publication.epoch.load();
    f.s().undo();
    EXPECT_GT(f.s().soundChoice(), generation) << "an import or drawer choice under way is superseded";
    EXPECT_GT(f.publication.epoch.load(), word);
    const auto pending = f.publication.pending.load();
    ASSERT_NE(pending, pomwick::PatchPublication::none);
    // The bits of pending above the lowest eight hold a generation, which must not be ahead of the
    // one in the epoch word.
    EXPECT_LE(pending >> 8, pomwick::AdoptionEpoch::generation(f.publication.epoch.load()))
        << "the offered sound may be adopted now that the writer section has ended";
}

TEST(UndoHistory, ARefusedUndoKeepsItsPlaceAndReports)
{
    ControlStateFixture f;
    f.click("pace", 8.0f);
    // Uses up the room for staged patches, so that the undo cannot stage the sound it wants to go
    // back to.
    while (f.publication.stage(pomwick::Patch{}) >= 0)
    {
    }
    f.s().undo();
    // A refused undo must not move the place in the history: the step can still be undone, and
    // nothing has become redoable.
    EXPECT_TRUE(f.s().canUndo());
    EXPECT_FALSE(f.s().canRedo());
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 8.0f);
    EXPECT_EQ(f.s().observe().status, "Still finishing the last sketch. Release notes and try again.");
}

// A whole-sound change that a newer edit interrupts halfway must leave nothing behind.
TEST(UndoHistory, AnInterruptedChangeRollsBackItsValuesAndLeavesNoStep)
{
    struct Case
    {
        const char* name;
        // Runs when the change first writes "pace"; returns the control it claimed, if any.
        std::function<const char*(ControlStateFixture&)> interruption;
    };
    const Case cases[] = {
        {"a listener opens a UI edit",
         [](ControlStateFixture& f) -> const char*
         {
             f.s().beginUiEdit();
             return nullptr;
         }},
        {"a listener's new edit sets the same control",
         [](ControlStateFixture& f) -> const char*
         {
             const auto edit = f.s().beginUiEdit();
             f.s().previewUiParameter(edit, "pace", 16.0f);
             return "pace";
         }},
        {"a listener undoes",
         [](ControlStateFixture& f) -> const char*
         {
             f.s().undo();
             return "undo";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlStateFixture f;
        f.click("texture", 100.0f);
        f.click("pace", 8.0f);
        const auto before = f.s().observe();
        const auto pending = f.publication.pending.load();
        HostListener listener(f.host);
        const char* claimed = nullptr;
        // Set only after the clicks above, so that the first write of pace it sees comes from the
        // preset load.
        listener.onChange["pace"] = [&] { claimed = c.interruption(f); };

        const auto r = f.s().loadFactoryPreset(0);
        EXPECT_EQ(r.code, Result::superseded);
        EXPECT_EQ(r.message, "A newer sound choice interrupted sound recall. Try again.");
        EXPECT_EQ(f.s().observe().status, r.message);

        // With nothing claimed, every value must be back as it was, and the two steps are those of
        // the two clicks.
        if (claimed == nullptr)
        {
            expectSameSound(f.s().observe(), before);
            EXPECT_EQ(f.publication.pending.load(), pending) << "the interrupted sound is never offered";
            EXPECT_EQ(f.undoDepth(), 2) << "no step for a change that did not happen";
        }
        else if (std::string(claimed) == "pace")
        {
            // The rollback must skip pace, which now belongs to the newer edit, yet still return
            // texture to 100. That edit is still open, so it has added no step to the two clicks.
            EXPECT_FLOAT_EQ(f.s().parameter("pace"), 16.0f) << "the newer edit's value stays";
            EXPECT_FLOAT_EQ(f.s().parameter("texture"), 100.0f);
            EXPECT_EQ(f.undoDepth(), 2);
        }
        else
        {
            // The undo inside the listener is the newest change and stands as it made it.
            EXPECT_FLOAT_EQ(f.s().parameter("pace"), 4.0f);
            // The listener's undo takes back the click on pace, from 8 to 4, and leaves one step
            // to undo and one to redo. The rollback must not write the 8 back over it.
            EXPECT_FLOAT_EQ(f.s().parameter("texture"), 100.0f);
            EXPECT_EQ(f.undoDepth(), 1);
            EXPECT_TRUE(f.s().canRedo());
        }
    }
}
