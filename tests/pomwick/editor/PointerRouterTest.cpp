/*
 * Presses, drags and releases are fed to the pointer router, and the results are read back from
 * three places: the processor's sketch, parameters and undo history, the requests the fake host
 * recorded, and the router's own state. Points are mostly given in design units, which the fixture
 * scales to pixels for the host's current size. Each test gets a fresh processor, host and router,
 * but loops inside a test share them, so state is set again on each pass. Publishing a start
 * sketch leaves nothing to undo, so a later undo step comes from the gesture under test. Counting
 * the steps undoes them, so it comes after the checks on the edited state.
 */
#include "PointerFixture.h"

#include "pomwick/editor/SketchTools.h"

using pomwick::Sketch;

namespace
{
// Design points on the flat stand-in stage, where scene units are design units.
const juce::Point<float> nowhere{8.0f, 345.0f};
// Halfway across a board that starts at x 38 and is 1104 units wide: 38 + 552 = 590.
const juce::Point<float> boardMiddle{590.0f, 470.0f};
} // namespace

TEST_F(PointerFixture, EveryPressOpensOneEditAndItsReleaseCommitsItWithoutAStepWhenNothingChanged)
{
    // The third point lies on the strip: at the default height of 646 the strip covers y 602 up to
    // 646.
    for (const auto p : {nowhere, juce::Point<float>(600.0f, 200.0f), juce::Point<float>(600.0f, 620.0f)})
    {
        press(p);
        ASSERT_TRUE(router.uiEdit.has_value());
        EXPECT_TRUE(processor->isUiEditCurrent(router.uiEdit->id));
        // The id is copied because the release empties router.uiEdit, and the processor must still
        // be asked about that edit afterwards.
        const auto id = router.uiEdit->id;
        release();
        EXPECT_FALSE(router.uiEdit.has_value());
        EXPECT_FALSE(processor->isUiEditCurrent(id));
    }
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(PointerFixture, APressWithoutAReleaseIsCancelledByTheNextPress)
{
    // The Wave layer has to be on for the balance to take the press.
    startWith(Sketch{}, true);
    processor->parameter("balance", 0.5f);
    press({800.0f, 111.0f}); // the balance track, away from the knob: it jumps
    // The track runs from 1 at x 557 to 0 at x 737, so 800 gives (737 - 800) / 180 = -0.35,
    // clamped to 0.
    EXPECT_EQ(processor->parameter("balance"), 0.0f);
    press(nowhere); // the release never came
    // The second press lands where it changes nothing itself, so the return to 0.5 comes from
    // cancelling the first edit.
    EXPECT_NEAR(processor->parameter("balance"), 0.5f, 1e-6f);
    release();
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(PointerFixture, ADragOnTheBoardReachesTheProcessorOnceAtTheRelease)
{
    startWith(Sketch{});
    press(boardMiddle);
    // Starts at 1 because the press itself puts down the first point; the 40 drags bring the total
    // to 41.
    int added = 1;
    for (int i = 1; i <= 40; ++i)
    {
        dragTo(boardMiddle +
               juce::Point<float>(static_cast<float>(i) * 8.0f, static_cast<float>(i % 5) * 3.0f));
        ++added;
        EXPECT_EQ(processor->patch().sketch.count, 0) << "the stroke is sent only at the release";
    }
    // The last drag of the loop ended at an offset of (320, 0), since 40 % 5 is 0. This one is
    // half a unit further on, and 0.5 / 1104 of the board's width is too little for a new point.
    dragTo(boardMiddle + juce::Point<float>(320.0f + 0.5f, 0.0f)); // 0.0004 away: dropped
    release();
    const Sketch sent = processor->patch().sketch;
    EXPECT_EQ(sent.count, added);
    EXPECT_EQ(sent.count, router.stroke.buffer.count);
    EXPECT_TRUE(sent.points[0].strokeStart);
    // All 41 points go back in one undo, which leaves the empty sketch the test started with.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(processor->patch().sketch.count, 0);
}

TEST_F(PointerFixture, AGestureSupersededByAnotherEditSendsNothingAndLeavesTheBalance)
{
    startWith(Sketch{}, true);
    press(boardMiddle);
    dragTo(boardMiddle + juce::Point<float>(30.0f, 0.0f));
    // Beginning a second edit takes over from the one the press opened, so the drag and release
    // that follow have no current edit to write through.
    pomwick::ui::UiEditTransaction other = pomwick::ui::UiEditTransaction::begin(*processor);
    dragTo(boardMiddle + juce::Point<float>(60.0f, 0.0f));
    release();
    EXPECT_EQ(processor->patch().sketch.count, 0);
    other.cancel();

    processor->parameter("balance", 0.5f);
    // Pressing exactly on the knob keeps the value at 0.5, so a later change could come only from
    // the drag.
    press({647.0f, 111.0f}); // on the knob
    pomwick::ui::UiEditTransaction another = pomwick::ui::UiEditTransaction::begin(*processor);
    // With a current edit this would give (737 - 500) / 180 = 1.32, clamped to 1, so a balance
    // still at 0.5 shows that the drag was dropped.
    dragTo({500.0f, 111.0f});
    release();
    EXPECT_NEAR(processor->parameter("balance"), 0.5f, 1e-6f);
}

TEST_F(PointerFixture, TheBalanceKnobIsGrabbedWithinTwelveUnitsAndOtherwiseJumpsToThePointer)
{
    startWith(Sketch{}, true);
    // A press point and the balance it must leave. The first case is 12 units off on both axes,
    // about 17 along the diagonal, yet still grabs: the reach is measured on each axis, not as a
    // circle.
    struct Case
    {
        float x, y;
        float expected;
    };
    // The knob of 0.5 sits at x 647, y 111.
    const Case cases[] = {
        {647.0f + 12.0f, 111.0f + 12.0f, 0.5f},               // grabbed at the edge of the radius: unchanged
        {647.0f - 12.0f, 111.0f, 0.5f},                       // grabbed
        {647.0f + 12.5f, 111.0f, (737.0f - 659.5f) / 180.0f}, // missed: jumps
        {500.0f, 130.0f, 1.0f},                               // clamped at 1
        {850.0f, 100.0f, 0.0f},                               // clamped at 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // Puts the knob back at x 647, since the case before may have moved it.
        processor->parameter("balance", 0.5f);
        press({c.x, c.y});
        EXPECT_NEAR(processor->parameter("balance"), c.expected, 1e-3f); // the parameter's step
        EXPECT_EQ(router.dragTarget, pomwick::ui::PointerRouter::dragBalance);
        release();
    }

    // A grabbed knob keeps its offset while it is dragged.
    processor->parameter("balance", 0.5f);
    // Three units right of the knob's centre, an offset the drag has to keep.
    press({650.0f, 111.0f});
    dragTo({560.0f, 111.0f});
    // The pointer at 560 less the offset of 3 puts the knob at 557, a balance of 1. Without the
    // offset the result would be 177 / 180 = 0.983, well outside the tolerance.
    EXPECT_NEAR(processor->parameter("balance"), (737.0f - 557.0f) / 180.0f, 1e-3f);
    release();
}

TEST_F(PointerFixture, ADoubleClickOnTheBalanceOpensItsEntryAndAltClickSetsItsResting)
{
    startWith(Sketch{}, true);
    processor->parameter("balance", 0.9f);
    // The knob of 0.9 sits at x 575, so a single click here would miss it and jump to (737 - 600)
    // / 180 = 0.76. The unchanged 0.9 shows that the second click suppresses the jump.
    press({600.0f, 111.0f}, {{}, 2});
    EXPECT_EQ(host.balanceEntries, 1);
    EXPECT_NEAR(processor->parameter("balance"), 0.9f, 1e-6f);
    release();

    pomwick::ui::PointerEvent alt;
    alt.alt = true;
    press({600.0f, 111.0f}, alt);
    release();
    EXPECT_NEAR(processor->parameter("balance"), 0.35f, 1e-6f);
    // The one step belongs to the Alt click; the double click before it added none.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(PointerFixture, TheHeaderAreasRunTheirSceneActions)
{
    startWith(Sketch{}, false); // with the Wave layer off the blend picture is "Object / Wave"
    for (const auto p : {juce::Point<float>(157.0f, 93.5f), juce::Point<float>(1169.0f, 128.0f),
                         juce::Point<float>(1044.0f, 152.0f), juce::Point<float>(442.5f, 96.5f),
                         juce::Point<float>(327.0f, 100.0f)})
    {
        press(p);
        release();
    }
    // Five presses but four actions, so one of them asks for none. Comparing the whole vector also
    // fixes the order and rules out repeats.
    EXPECT_EQ(host.actions, (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(PointerFixture, StageTargetsFollowTheBusyRule)
{
    const juce::Point<float> stage{600.0f, 200.0f};
    host.target = 1;
    // The presses here mostly have no release; each one relies on the next press cancelling the
    // edit left open.
    press(stage);
    host.busy = true;
    press(stage);
    // Only the idle press counts: a busy scene drops the audition, whereas the rummage of target 3
    // below is queued instead.
    EXPECT_EQ(host.auditions, 1);

    host.target = 3;
    press(stage);
    press(stage);
    EXPECT_EQ(host.rummagesQueued, 2);
    EXPECT_EQ(host.drawersBegun, 0);
    host.busy = false;
    press(stage);
    EXPECT_EQ(host.drawersBegun, 1);

    host.target = 2;
    press(stage);
    EXPECT_TRUE(processor->characterCueRequest.load());
    EXPECT_TRUE(processor->characterCueVariant.load());
    EXPECT_EQ(host.callResets, 1);

    host.target = 0; // the stage's own region never reaches the board below it
    press(stage);
    release();
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(PointerFixture, PressesBetweenTheStripsButtonsChangeNothingAtAnyWidth)
{
    // A sketch with points to lose and every tool the old board row had within reach.
    Sketch sketch;
    sketch.points[0] = {0.5f, 0.5f, true};
    sketch.count = 1;
    for (const float width : {960.0f, 1180.0f, 1888.0f})
    {
        SCOPED_TRACE(width);
        host.width = width;
        // The height grows with the width, so both axes share one scale, but the strip stays 44
        // pixels. In design units it is about 54 high at width 960 and 27.5 at 1888.
        host.usable = width / 1180.0f * 646.0f;
        startWith(sketch);
        // The board's bottom is 358 + 300 = 658, below the design height of 646, so the strip must
        // win over the board behind it.
        router.sketchArea = {38.0f, 358.0f, 1104.0f, 300.0f}; // a board grown down behind the strip
        const auto before = processor->patch();
        for (float x = 1.0f; x < width; x += 7.0f)
        {
            for (float y = host.usable - 44.0f; y < host.usable; y += 6.0f)
            {
                pomwick::ui::PointerEvent e;
                // Set in pixels rather than through press(), because the strip's band and the grid
                // over it are measured in pixels.
                e.position = {x, y};
                router.mouseDown(e);
                router.mouseUp(e);
                // The same point is pressed again with the right button, so both buttons are tried
                // at each place on the grid.
                e.right = true;
                router.mouseDown(e);
                router.mouseUp(e);
            }
        }
        const auto after = processor->patch();
        EXPECT_EQ(after.sketch.count, before.sketch.count);
        EXPECT_EQ(after.sketch.doubleSpeed, before.sketch.doubleSpeed);
        EXPECT_EQ(after.sketch.reverse, before.sketch.reverse);
        EXPECT_EQ(after.sketch.jitter, before.sketch.jitter);
        EXPECT_EQ(after.sketch.seed, before.sketch.seed);
        EXPECT_FALSE(processor->canUndo());
        EXPECT_FALSE(router.stroke.eraseMode);
        EXPECT_EQ(host.menus, 0);
        EXPECT_EQ(host.rests, 0);
    }
}

TEST_F(PointerFixture, WithoutTheStripTheOldToolRowStillWorks)
{
    // The host still reports y 610 as over the strip (602 and below), so this flag alone lets the
    // press through to the tool row.
    router.soundEditorPresent = false;
    press({150.0f, 610.0f});
    release();
    EXPECT_TRUE(router.stroke.eraseMode);
    press({860.0f, 610.0f}); // the menu part of "Random sketch"
    release();
    EXPECT_EQ(host.menus, 1);
    EXPECT_EQ(pomwick::ui::sketchToolRowAt({130.0f, 610.0f}), -1);
    EXPECT_EQ(pomwick::ui::sketchToolRowAt({951.0f, 635.0f}), 8);
}

TEST_F(PointerFixture, AltShiftOrTheMiddleButtonMoveTheSketchAndAReturnSendsNothing)
{
    Sketch sketch;
    sketch.points[0] = {0.5f, 0.5f, true};
    sketch.points[1] = {0.6f, 0.5f, false};
    sketch.count = 2;
    struct Case
    {
        bool alt, shift, middle, erase;
        bool moves;
    };
    const Case cases[] = {{true, false, false, false, true},
                          {false, true, false, false, true},
                          {false, false, true, false, true},
                          {false, true, false, true, false}, // Shift with the Erase tool erases
                          {false, false, false, false, false}};
    for (const Case& c : cases)
    {
        // Needed on each pass: a case that moves ends by undoing everything, and one that does not
        // may have drawn or erased.
        startWith(sketch);
        router.stroke.eraseMode = c.erase;
        pomwick::ui::PointerEvent e;
        e.alt = c.alt;
        e.shift = c.shift;
        e.middle = c.middle;
        press({800.0f, 400.0f}, e);
        EXPECT_EQ(router.stroke.moveOrigin.has_value(), c.moves);
        if (!c.moves)
        {
            release();
            continue;
        }
        dragTo({700.0f, 420.0f});
        dragTo({800.0f, 400.0f}); // back where it began
        // The drag went away and came back, so the total move is zero at the release and no edit
        // may be sent.
        release();
        EXPECT_EQ(processor->patch().sketch.points[0].x, 0.5f);
        EXPECT_FALSE(processor->canUndo());

        press({800.0f, 400.0f}, e);
        // 110.4 is a tenth of the board's 1104 units, which takes the first point from 0.5 to 0.4.
        dragTo({800.0f - 110.4f, 400.0f});
        release();
        EXPECT_NEAR(processor->patch().sketch.points[0].x, 0.4f, 1e-5f);
        EXPECT_EQ(processor->patch().sketch.count, 2);
        EXPECT_EQ(undoSteps(), 1);
    }
}

TEST_F(PointerFixture, LoopReverseAndScatterEachAddOneStepAndTwiceRestoreTheOption)
{
    // Pairs a tool with the sketch flag it toggles, as a pointer to member, so one loop can check
    // all three.
    struct Case
    {
        pomwick::ui::SketchTool tool;
        bool Sketch::*option;
    };
    const Case cases[] = {{pomwick::ui::SketchTool::loop, &Sketch::doubleSpeed},
                          {pomwick::ui::SketchTool::reverse, &Sketch::reverse},
                          {pomwick::ui::SketchTool::scatter, &Sketch::jitter}};
    for (const Case& c : cases)
    {
        startWith(Sketch{});
        const bool before = processor->patch().sketch.*c.option;
        router.triggerSketchTool(static_cast<int>(c.tool), false);
        EXPECT_NE(processor->patch().sketch.*c.option, before);
        router.triggerSketchTool(static_cast<int>(c.tool), false);
        EXPECT_EQ(processor->patch().sketch.*c.option, before);
        // Two steps although the flag is back at its first value: each trigger is an edit of its
        // own, and they are not merged.
        EXPECT_EQ(undoSteps(), 2);
    }
    // Tool numbers run from 0 to 8, so both of these are out of range and must be ignored. The
    // undo count above emptied the history, so a step found here would be theirs.
    router.triggerSketchTool(9, false);
    router.triggerSketchTool(-1, false);
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(PointerFixture, TheEraseDrawRandomAndResetToolsDoTheirOwnThings)
{
    router.triggerSketchTool(1, false);
    EXPECT_TRUE(router.stroke.eraseMode);
    router.triggerSketchTool(0, false);
    EXPECT_FALSE(router.stroke.eraseMode);
    // The second argument picks the menu part of the tool: with true it opens the menu, with false
    // it makes a random sketch.
    router.triggerSketchTool(7, true);
    EXPECT_EQ(host.menus, 1);
    const auto seed = processor->patch().sketch;
    router.triggerSketchTool(7, false);
    EXPECT_TRUE(processor->canUndo());
    router.triggerSketchTool(8, false);
    EXPECT_EQ(host.rests, 1);
    // The fake host only counts the rest, so the undo step left by the random sketch is gone
    // through the tool's own work.
    EXPECT_FALSE(processor->canUndo());
    (void)seed;
}

TEST_F(PointerFixture, ThePadIsPlayedByHandAndHoldsItsEdgesBeyondTheBoard)
{
    startWith(Sketch{});
    // These two parameters make a press on the board play the pad instead of drawing.
    processor->parameter("gestureXTarget", 3.0f);
    processor->parameter("gestureInput", 1.0f);
    press(boardMiddle);
    EXPECT_TRUE(router.xyActive);
    EXPECT_NEAR(processor->parameter("gestureX"), 50.0f, 0.01f);
    dragTo({10.0f, 300.0f}); // left of the board and above it
    EXPECT_EQ(processor->parameter("gestureX"), 0.0f);
    // The vertical axis grows upwards: above the board's top edge is 100, as left of its left edge
    // is 0.
    EXPECT_EQ(processor->parameter("gestureY"), 100.0f);
    release();
    EXPECT_FALSE(router.xyActive);
    EXPECT_EQ(processor->patch().sketch.count, 0); // the pad sends no sketch

    // This press moves the pad to (690 - 38) / 1104, about 59, so the 0 expected after the cancel
    // is the value the first drag left.
    press(boardMiddle + juce::Point<float>(100.0f, 0.0f));
    EXPECT_TRUE(router.cancelXyDrag()); // Escape restores where it was
    EXPECT_EQ(processor->parameter("gestureX"), 0.0f);
    // With no drag left to cancel the call reports false.
    EXPECT_FALSE(router.cancelXyDrag());
}

TEST_F(PointerFixture, TheCursorAndLookFollowThePointer)
{
    startWith(Sketch{}, true);
    router.mouseMove(at({600.0f, 111.0f}));
    EXPECT_EQ(host.cursor, juce::MouseCursor::LeftRightResizeCursor);
    router.mouseMove(at(boardMiddle));
    EXPECT_EQ(host.cursor, juce::MouseCursor::CrosshairCursor);
    pomwick::ui::PointerEvent alt = at(boardMiddle);
    alt.alt = true;
    router.mouseMove(alt);
    EXPECT_EQ(host.cursor, juce::MouseCursor::DraggingHandCursor);
    host.target = 2;
    router.mouseMove(at({600.0f, 200.0f}));
    EXPECT_EQ(host.cursor, juce::MouseCursor::PointingHandCursor);
    // The look is the pointer's offset from (590, 435) divided by those same numbers, so left and
    // up are negative: (200 - 435) / 435 = -235 / 435.
    EXPECT_FLOAT_EQ(router.lookTarget.x, 10.0f / 590.0f);
    EXPECT_FLOAT_EQ(router.lookTarget.y, -1.0f * 235.0f / 435.0f);
    router.mouseExit();
    // Leaving parks the pointer at a point outside the editor, so nothing there counts as hovered.
    EXPECT_EQ(router.pointerPoint, juce::Point<float>(-100.0f, -100.0f));
    EXPECT_EQ(host.cursor, juce::MouseCursor::NormalCursor);
}

TEST_F(PointerFixture, ABoardGrownBelowTheOldToolRowStillDrawsThereAboveTheStrip)
{
    startWith(Sketch{});
    host.width = 1180.0f;
    // The strip's 44 pixels are 44 * 646 / 1320 = 21.5 design units here, so y 610, on the strip
    // at the default size, is now above it.
    host.usable = 1320.0f; // a tall window: the strip's band is design y 624.5 and below
    router.sketchArea = {38.0f, 358.0f, 1104.0f, 300.0f};
    press({300.0f, 610.0f});
    release();
    EXPECT_EQ(processor->patch().sketch.count, 1);
    press({300.0f, 630.0f}); // on the strip
    release();
    // Still the single point from the press at y 610: the board reaches down to 658, but the strip
    // takes this press.
    EXPECT_EQ(processor->patch().sketch.count, 1);
}
