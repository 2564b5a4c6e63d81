// The presentation frame over a real processor: the clock, reduced motion, the slate picture's
// cache, odd time steps, notes reaching the mascot and a slate landing during a pointer press.
#include "EditorFixture.h"

#include "pomwick/controls/BodySourceEdit.h"
#include "pomwick/controls/UiEditTransaction.h"

#include <cmath>
#include <limits>

namespace
{
using PresentationFrame = EditorFixture;
using pomwick::scene::SceneInteraction;

bool finite(const pomwick::stage::Settings& s)
{
    for (const auto& p : s.parts)
        for (const float v :
             {p.x, p.y, p.z, p.scale, p.rotation, p.opacity, p.motion, p.shadow, p.yaw, p.pitch, p.edge})
            if (!std::isfinite(v))
                return false;
    return std::isfinite(s.light) && std::isfinite(s.parallax) && std::isfinite(s.camera);
}

bool finite(const pomwick::stage::Input& i)
{
    for (const float v : {i.time, i.energy, i.lookX, i.lookY, i.press, i.attack, i.recoil, i.attention,
                          i.frontY, i.cliffBottom})
        if (!std::isfinite(v))
            return false;
    return true;
}

void playNote(PomwickProcessor& processor, int note)
{
    processor.addNote({pomwick::NoteEvent::noteOn, note, 0, 0.9f});
}

TEST_F(PresentationFrame, ALongStepAdvancesTheStageByATenthOfASecond)
{
    auto editor = open();
    auto& frame = editor->presentation();
    // A note sounds, so that the stage's clock shows and the stage is handed the step (a frame that
    // differs from the last one only in a clock nothing shows is not handed over).
    playNote(*processor, 48);
    pump();
    const float before = frame.input.time;
    editor->advancePresentation(2.0f);
    EXPECT_EQ(frame.input.time, before + 0.1f);
    EXPECT_EQ(frame.shownInput().time, before + 0.1f);
}

TEST_F(PresentationFrame, ANoticeLastsEightSecondsOfRealSteps)
{
    auto editor = open();
    auto& frame = editor->presentation();
    editor->setArtworkNotice(
        "Saved artwork path is invalid. Bundled artwork is active. Choose artwork in Settings.");
    for (const float dt : {2.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f, 3.0f})
        editor->advancePresentation(dt);
    EXPECT_FLOAT_EQ(frame.noticeLeft, 1.0f);
    EXPECT_TRUE(frame.notice.isNotEmpty());
    editor->advancePresentation(1.0f);
    EXPECT_EQ(frame.noticeLeft, 0.0f);
    EXPECT_TRUE(frame.notice.isEmpty());
    EXPECT_TRUE(frame.keys.header.isNotEmpty()); // re-rendered without the notice in that frame

    // An empty notice shows nothing and has no time.
    editor->setArtworkNotice({});
    EXPECT_EQ(frame.noticeLeft, 0.0f);
}

TEST_F(PresentationFrame, OddStepsKeepEverythingFinite)
{
    auto editor = open();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    playNote(*processor, 48);
    pump();
    editor->pointerPoint = {1000.0f, 200.0f};
    editor->lookTarget = {0.7f, -0.4f};
    for (const float dt : {0.0f, nan, 10.0f, -1.0f, inf, -inf, 1.0f / 60.0f, nan, 0.0f})
    {
        editor->advancePresentation(dt);
        const auto& frame = editor->presentation();
        ASSERT_TRUE(finite(frame.shownSettings())) << dt;
        ASSERT_TRUE(finite(frame.shownInput())) << dt;
        ASSERT_TRUE(std::isfinite(frame.mood.level) && std::isfinite(frame.mood.phase)) << dt;
        ASSERT_TRUE(std::isfinite(frame.sketchArea.getHeight())) << dt;
        ASSERT_TRUE(std::isfinite(frame.noticeLeft)) << dt;
    }
}

TEST_F(PresentationFrame, ReducedMotionStillsPressAttentionDriftAndBob)
{
    for (const bool reduced : {false, true})
    {
        auto editor = open();
        editor->chooseReducedMotion(reduced);
        editor->scene().callSeconds = 0.1f; // the mascot was just clicked: its head bobs
        // The pointer rests on the mascot while a note plays.
        editor->pointerPoint = {990.0f, 150.0f};
        editor->lookTarget = {0.8f, -0.6f};
        playNote(*processor, 48);
        pump();
        editor->presentation().cloudClock = 0.1f; // a random sound was just asked for: the cloud shakes
        const auto cloudBefore = editor->presentation().shownSettings().parts[9];
        editor->advancePresentation(1.0f / 60.0f);
        editor->advancePresentation(1.0f / 60.0f);
        const auto& input = editor->presentation().shownInput();
        const auto& cloud = editor->presentation().shownSettings().parts[9];
        if (reduced)
        {
            EXPECT_EQ(input.press, 0.0f);
            EXPECT_EQ(input.attack, 0.0f);
            EXPECT_EQ(input.recoil, 0.0f);
            EXPECT_EQ(input.attention, 0.0f);
            EXPECT_EQ(input.lookX, 0.0f);
            EXPECT_EQ(cloud.x, cloudBefore.x); // no drift
            EXPECT_EQ(cloud.yaw, cloudBefore.yaw);
            EXPECT_EQ(editor->presentation().mood.phase, 0.0f);
            EXPECT_TRUE(input.reduced);
            // No bob of the head, no shake of the cloud: both keep their resting turn.
            const auto& rest = editor->presentation().rest.parts;
            EXPECT_EQ(editor->presentation().shownSettings().parts[7].rotation, rest[7].rotation);
            EXPECT_EQ(cloud.rotation, rest[9].rotation);
        }
        else
        {
            EXPECT_GT(input.press, 0.0f);
            EXPECT_GT(input.attack, 0.0f);
            EXPECT_NE(input.lookX, 0.0f);
            EXPECT_NE(cloud.x, cloudBefore.x);
            const auto& rest = editor->presentation().rest.parts;
            EXPECT_NE(editor->presentation().shownSettings().parts[7].rotation, rest[7].rotation);
            EXPECT_NE(cloud.rotation, rest[9].rotation);
        }
        processor->addNote({pomwick::NoteEvent::allNotesOff, 48, 0, 1.0f});
        pump();
    }
}

TEST_F(PresentationFrame, AStillReducedSceneIsNotDrawnAgain)
{
    auto editor = open();
    editor->chooseReducedMotion(true);
    editor->advancePresentation(1.0f / 60.0f);
    const auto before = editor->presentation().shownSettings();
    auto& stage = editor->stage();
    stage.setVisible(true);
    // Nothing changes: nothing is handed to the stage, so it has nothing to redraw.
    int pushes = 0;
    for (int i = 0; i < 5; ++i)
    {
        const auto input = editor->presentation().shownInput();
        editor->advancePresentation(1.0f / 60.0f);
        pushes += editor->presentation().shownInput() == input ? 0 : 1;
    }
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(editor->presentation().shownSettings(), before);
}

TEST_F(PresentationFrame, TheSlatePictureIsRenderedOnlyWhenItsWaveChanges)
{
    auto editor = open();
    auto& frame = editor->presentation();
    const int first = frame.slateRenders;
    EXPECT_GE(first, 1);
    for (int i = 0; i < 10; ++i)
        editor->advancePresentation(1.0f / 60.0f);
    EXPECT_EQ(frame.slateRenders, first);

    // Another Wave source: one render more, then none.
    const int before = SceneInteraction::waveMenuId(frame.observation);
    auto* wave = processor->parameters().getParameter("bodyWave");
    wave->setValueNotifyingHost(wave->convertTo0to1(before == 3 ? 3.0f : 2.0f));
    for (int i = 0; i < 5; ++i)
        editor->advancePresentation(1.0f / 60.0f);
    EXPECT_NE(SceneInteraction::waveMenuId(frame.observation), before);
    EXPECT_EQ(frame.slateRenders, first + 1);
}

TEST_F(PresentationFrame, ANoteMovesTheMascot)
{
    auto editor = open();
    editor->advancePresentation(1.0f / 60.0f);
    const auto startsBefore = editor->presentation().frame.starts;
    const auto inputBefore = editor->presentation().shownInput();
    const auto snapshotBefore = editor->stage().createComponentSnapshot(editor->stage().getLocalBounds());

    playNote(*processor, 52);
    pump();
    editor->advancePresentation(1.0f / 60.0f);
    editor->advancePresentation(1.0f / 60.0f);
    EXPECT_NE(editor->presentation().frame.starts, startsBefore);
    const auto& inputAfter = editor->presentation().shownInput();
    EXPECT_GT(inputAfter.press, inputBefore.press);
    EXPECT_GT(inputAfter.attack, 0.0f);
    EXPECT_GT(inputAfter.energy, inputBefore.energy);

    const auto snapshotAfter = editor->stage().createComponentSnapshot(editor->stage().getLocalBounds());
    int changed = 0;
    for (int y = 0; y < snapshotAfter.getHeight(); y += 2)
        for (int x = 0; x < snapshotAfter.getWidth(); x += 2)
            changed += snapshotAfter.getPixelAt(x, y) != snapshotBefore.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changed, 200);
}

// Runs the slate from the current wave to another, frame by frame, until it has finished.
int runSlate(PomwickEditor& editor, EditorFixture& f, int target)
{
    const bool started = editor.scene().startSlate(target, false);
    EXPECT_TRUE(started);
    for (int i = 0; i < 80 && (i < 2 || editor.presentation().slatePose.running); ++i)
    {
        f.pumpFor(0.1);
        editor.advancePresentation(0.1f);
    }
    EXPECT_FALSE(editor.presentation().slatePose.running);
    return SceneInteraction::waveMenuId(editor.presentation().observation);
}

TEST_F(PresentationFrame, ASlateLandingLeavesAPressItsOwnEditAndLandsWhenThePressEnds)
{
    auto patch = processor->patch();
    patch.waveLayer = true;
    processor->publish(patch, 0, false);
    auto editor = open();
    const int from = SceneInteraction::waveMenuId(editor->presentation().observation);
    const int to = from == 13 ? 3 : 13;

    // A press that has not moved yet holds an edit that has touched nothing: the slate lands without
    // taking it, and its choice waits.
    editor->uiEdit = pomwick::ui::UiEditTransaction::begin(*processor);
    const auto press = editor->uiEdit->id;
    EXPECT_EQ(runSlate(*editor, *this, to), from);
    EXPECT_TRUE(processor->isUiEditCurrent(press));
    EXPECT_TRUE(editor->uiEdit->isCurrent());
    editor->advancePresentation(1.0f / 60.0f);
    EXPECT_EQ(SceneInteraction::waveMenuId(editor->presentation().observation), from);

    // The press ends: the next frame applies the choice, as an undo step of its own.
    editor->uiEdit->commit();
    editor->uiEdit.reset();
    for (int i = 0; i < 3; ++i)
        editor->advancePresentation(1.0f / 60.0f);
    EXPECT_EQ(SceneInteraction::waveMenuId(editor->presentation().observation), to);
    EXPECT_TRUE(processor->canUndo());
    processor->undo();
    editor->advancePresentation(1.0f / 60.0f);
    EXPECT_EQ(SceneInteraction::waveMenuId(editor->presentation().observation), from);

    // Without a press the slate writes its wave at once, as one undo step.
    EXPECT_EQ(runSlate(*editor, *this, to), to);
    EXPECT_TRUE(processor->canUndo());

    // A waiting choice only lands on the wave it started from: one the press itself changed drops it.
    const int other = from == 14 || to == 14 ? 15 : 14;
    editor->uiEdit = pomwick::ui::UiEditTransaction::begin(*processor);
    EXPECT_EQ(runSlate(*editor, *this, from), to);
    editor->uiEdit->commit();
    editor->uiEdit.reset();
    pomwick::ui::applyBodySourceChoice(*processor, *pomwick::BodySourceChoice::forItem(other));
    for (int i = 0; i < 3; ++i)
        editor->advancePresentation(1.0f / 60.0f);
    EXPECT_EQ(SceneInteraction::waveMenuId(editor->presentation().observation), other);
}

} // namespace
