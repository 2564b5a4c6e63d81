/*
 * Checks that changes made through the processor reach the audio side whole, patch and control
 * values together, within one processed block. Each test makes its changes with the processor's
 * editing calls, runs processBlock through a small helper, and then looks at the adopted patch or
 * the current snapshot. Those two move on only when a block is processed, so a block has to be
 * rendered between a change and its check.
 */
#include "ProcessorFixture.h"

#include "pomwick/model/ControlNumbers.h"

#include <gtest/gtest.h>

namespace
{
// Processes one stereo block without MIDI input. No note sounds, but the block still picks up the
// published patch and the live values.
void renderBlock(PomwickProcessor& p, int samples = 256)
{
    juce::AudioBuffer<float> buffer(2, samples);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}
} // namespace

TEST(ControlStateInProcessor, OpensWithPocketPluckAndTheFirstBlockAdoptsIt)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto o = p.observation();
    EXPECT_FALSE(o.canUndo);
    EXPECT_FALSE(o.canRedo);
    EXPECT_EQ(o.label, "Pocket Pluck");
    EXPECT_EQ(o.status,
              "Play C2-C5. Recorded rubber-band strike with a tuned wave; short notes, held notes or "
              "chords.");
    EXPECT_FLOAT_EQ(p.parameter("tail"), 160.0f);

    f.prepare();
    renderBlock(p);
    const auto* adopted = p.publication().adoptedPatch();
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->source, p.patch().source);
    EXPECT_EQ(adopted->rootNote, 43);
    EXPECT_EQ(adopted->drawerIndex, 0);
    EXPECT_FLOAT_EQ(p.currentSnapshot().controls[2], 160.0f) << "with the opening values in the same block";
}

TEST(ControlStateInProcessor, UndoAndRedoArriveWithTheirPatchInOneBlock)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    f.prepare();
    renderBlock(p);

    const auto edit = p.beginUiEdit();
    p.previewUiParameter(edit, "pace", 8.0f);
    auto sketch = p.patch().sketch;
    sketch.count = 2;
    sketch.points[0] = {0.2f, 0.3f, true};
    sketch.points[1] = {0.8f, 0.7f, false};
    // The edit is not committed afterwards; the sketch has already recorded the step that the undo
    // below returns through.
    ASSERT_TRUE(p.editUiSketch(edit, sketch)); // one step: the state before the sketch, pace 8 included
    const auto later = p.beginUiEdit();
    p.previewUiParameter(later, "pace", 16.0f);
    p.commitUiEdit(later);
    renderBlock(p);
    const auto pace = pomwick::control::number(pomwick::control::Id::pace);
    ASSERT_FLOAT_EQ(p.currentSnapshot().controls[pace], 16.0f);

    struct Case
    {
        const char* name;
        bool undo;
        float pace;
        std::uint16_t sketchPoints;
    };
    // The rows walk one history in order, starting at pace 16 with 2 points. The first undo takes
    // back the click and gives 8 with 2 points. The second leaves pace at 8, since the step was
    // recorded after that preview, and only empties the sketch.
    const Case cases[] = {
        {"undo the click", true, 8.0f, 2},
        {"undo the sketch", true, 8.0f, 0},
        {"redo the sketch", false, 8.0f, 2},
        {"redo the click", false, 16.0f, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.undo ? p.undo() : p.redo();
        renderBlock(p);
        const auto* adopted = p.publication().adoptedPatch();
        ASSERT_NE(adopted, nullptr);
        EXPECT_FLOAT_EQ(p.currentSnapshot().controls[pace], c.pace);
        EXPECT_EQ(adopted->sketch.count, c.sketchPoints);
    }
    EXPECT_FALSE(p.canRedo());
}

TEST(ControlStateInProcessor, AnEditorCancelReachesTheAudioThreadWhole)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    f.prepare();
    const auto edit = p.beginUiEdit();
    p.previewUiParameter(edit, "pace", 16.0f);
    p.previewUiParameter(edit, "texture", 150.0f);
    // Rendered while the edit is open, so the audio side has really taken up the previewed values
    // before the cancel has to withdraw them.
    renderBlock(p);
    EXPECT_FLOAT_EQ(p.currentSnapshot().controls[1], 150.0f);
    p.cancelUiEdit(edit);
    renderBlock(p);
    // Both controls must be back at their opening values after a single block, not one after the
    // other.
    EXPECT_FLOAT_EQ(p.currentSnapshot().controls[0], 4.0f);
    EXPECT_FLOAT_EQ(p.currentSnapshot().controls[1], 90.0f);
    EXPECT_FALSE(p.canUndo());
}
