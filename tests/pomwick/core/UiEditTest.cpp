/*
 * Drives UI edits and session edits through the control state and watches what the host and the
 * undo history get from them. An edit is begun, previewed under its id, and then committed or
 * cancelled; a later begin makes the older id stale. A host listener counts the gestures begun and
 * ended and the values written, while the undo depth shows whether a step was recorded. The
 * session edits change the master trim, which has its own ids and stays out of the history.
 */
#include "ControlStateFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using pomwick::control::Result;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

struct Preview
{
    const char* id;
    float value;
};
} // namespace

// Each case is one UI edit: its previews, then commit or cancel; the host must see exactly one gesture
// per touched control, and the history one step only when a value moved.
TEST(UiEdits, GesturesAndUndoStepsFollowWhatTheEditChanged)
{
    struct Case
    {
        const char* name;
        std::vector<Preview> previews;
        bool commit;
        // The undo depth expected after the edit is closed; a fresh fixture starts at zero.
        int steps;
        std::map<std::string, float> after; // values once the edit is closed
    };
    // The fixture opens with pace at 4, texture at 90 and tail at 160. A drag of pace through 2
    // and 16 back to 4 therefore ends where it began and records no step, while moving texture to
    // 91 in the same edit as such a drag still records one.
    const Case cases[] = {
        {"click to the same value", {{"pace", 4.0f}}, true, 0, {{"pace", 4.0f}}},
        {"click to a new value", {{"pace", 8.0f}}, true, 1, {{"pace", 8.0f}}},
        {"drag back to its start",
         {{"pace", 2.0f}, {"pace", 16.0f}, {"pace", 4.0f}},
         true,
         0,
         {{"pace", 4.0f}}},
        {"many previews of one control",
         {{"tail", 200.0f}, {"tail", 210.0f}, {"tail", 220.0f}, {"tail", 230.0f}, {"tail", 240.0f}},
         true,
         1,
         {{"tail", 240.0f}}},
        {"two controls, one moved back",
         {{"pace", 8.0f}, {"texture", 91.0f}, {"pace", 4.0f}},
         true,
         1,
         {{"pace", 4.0f}, {"texture", 91.0f}}},
        {"cancelled drag",
         {{"pace", 8.0f}, {"texture", 100.0f}},
         false,
         0,
         {{"pace", 4.0f}, {"texture", 90.0f}}},
        {"cancelled edit that moved nothing", {{"pace", 4.0f}}, false, 0, {{"pace", 4.0f}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlStateFixture f;
        HostListener listener(f.host);
        const auto edit = f.s().beginUiEdit();
        // A set, because repeated previews of one control share one gesture: five previews of tail
        // must give one begin and one end.
        std::set<std::string> touched;
        for (const auto& p : c.previews)
        {
            EXPECT_TRUE(f.s().previewUiParameter(edit, p.id, p.value));
            touched.insert(p.id);
        }
        EXPECT_EQ(f.s().openUiEdit(), std::optional<std::uint64_t>(edit));
        for (const auto& id : touched)
            EXPECT_EQ(listener.ended(id), 0) << id << ": the gesture stays open during the edit";
        if (c.commit)
            f.s().commitUiEdit(edit);
        else
            f.s().cancelUiEdit(edit);
        EXPECT_FALSE(f.s().isUiEditCurrent(edit));
        for (const auto& id : touched)
        {
            EXPECT_EQ(listener.began(id), 1) << id;
            EXPECT_EQ(listener.ended(id), 1) << id;
        }
        // The total catches a gesture on a control that the case never touched, which the checks
        // by id would miss.
        EXPECT_EQ(listener.totalBegun(), static_cast<int>(touched.size()));
        for (const auto& [id, value] : c.after)
            EXPECT_FLOAT_EQ(f.s().parameter(id.c_str()), value) << id;
        EXPECT_EQ(f.undoDepth(), c.steps);
    }
}

TEST(UiEdits, ACancelWritesBackOnlyTheValuesThatMoved)
{
    ControlStateFixture f;
    HostListener listener(f.host);
    const auto edit = f.s().beginUiEdit();
    f.s().previewUiParameter(edit, "texture", 100.0f);
    f.s().previewUiParameter(edit, "texture", 90.0f); // back at its start
    f.s().previewUiParameter(edit, "tail", 300.0f);
    // Forgets the writes made by the previews, so that the counts below belong to the cancel
    // alone.
    listener.clear();
    f.s().cancelUiEdit(edit);
    // Texture went from 90 to 100 and back, so there is nothing to restore; tail stands at 300 and
    // needs one write to return to 160. Both gestures have to end all the same.
    EXPECT_EQ(listener.written("texture"), 0);
    EXPECT_EQ(listener.written("tail"), 1);
    EXPECT_FLOAT_EQ(f.s().parameter("tail"), 160.0f);
    EXPECT_EQ(listener.ended("texture"), 1);
    EXPECT_EQ(listener.ended("tail"), 1);
}

TEST(UiEdits, StaleIdsAndBadPreviewsDoNothing)
{
    ControlStateFixture f;
    HostListener listener(f.host);
    const auto first = f.s().beginUiEdit();
    EXPECT_TRUE(f.s().isUiEditCurrent(first));
    EXPECT_FALSE(f.s().openUiEdit().has_value()) << "nothing touched yet";

    struct Case
    {
        const char* name;
        const char* id;
        float value;
    };
    // A refused preview must begin no gesture and must not count as touching the edit, so
    // openUiEdit stays empty after all of them. The master trim is refused here because it can be
    // changed only through a session edit.
    const Case refused[] = {
        {"not finite", "pace", notANumber},
        {"unknown parameter", "noSuchParameter", 5.0f},
        {"master trim", "masterTrim", 3.0f},
        {"no parameter", nullptr, 5.0f},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(f.s().previewUiParameter(first, c.id, c.value));
    }
    EXPECT_FALSE(f.s().openUiEdit().has_value()) << "the mask is unchanged";
    EXPECT_EQ(listener.totalBegun(), 0);

    ASSERT_TRUE(f.s().previewUiParameter(first, "pace", 8.0f));
    // The first edit's gesture ends, but its value of 8 stays in place and no undo step is made
    // for it.
    const auto second = f.s().beginUiEdit(); // closes the first without a step
    EXPECT_EQ(listener.ended("pace"), 1);
    EXPECT_FALSE(f.s().isUiEditCurrent(first));
    EXPECT_FALSE(f.s().previewUiParameter(first, "texture", 100.0f));
    // Neither call may act on the second edit, which is the current one by now.
    f.s().commitUiEdit(first);
    f.s().cancelUiEdit(first);
    EXPECT_FLOAT_EQ(f.s().parameter("texture"), 90.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 8.0f) << "a stale cancel restores nothing";
    EXPECT_TRUE(f.s().isUiEditCurrent(second));
    f.s().commitUiEdit(second);
    EXPECT_EQ(f.undoDepth(), 0) << "the closed edit recorded nothing, the second touched nothing";
}

TEST(UiEdits, ASketchInsideAnEditIsItsOwnStepAndClosesTheEdit)
{
    ControlStateFixture f;
    HostListener listener(f.host);
    const auto edit = f.s().beginUiEdit();
    ASSERT_TRUE(f.s().previewUiParameter(edit, "pace", 8.0f));
    auto sketch = f.s().patch().sketch;
    sketch.count = 2;
    sketch.points[0] = {0.1f, 0.2f, true};
    sketch.points[1] = {0.3f, 0.4f, false};
    // The sketch closes the edit as part of its own change, so the gesture on pace must end here
    // and not at the later commit.
    EXPECT_TRUE(f.s().editUiSketch(edit, sketch));
    EXPECT_FALSE(f.s().isUiEditCurrent(edit));
    EXPECT_EQ(listener.ended("pace"), 1);
    f.s().commitUiEdit(edit); // finds it closed
    EXPECT_EQ(listener.ended("pace"), 1);
    EXPECT_EQ(f.s().patch().sketch.count, 2);
    EXPECT_FALSE(f.s().editUiSketch(edit, sketch)) << "stale id";

    // The one step holds the state just before the sketch, previews included.
    f.s().undo();
    EXPECT_EQ(f.s().patch().sketch.count, 0);
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 8.0f);
    EXPECT_FALSE(f.s().canUndo());
}

TEST(UiEdits, ARefusedSketchLeavesTheEditOpenAndReports)
{
    ControlStateFixture f;
    const auto edit = f.s().beginUiEdit();
    ASSERT_TRUE(f.s().previewUiParameter(edit, "pace", 8.0f));
    // Stages patches until one is refused, so that the sketch below finds no room for its own
    // patch.
    while (f.publication.stage(pomwick::Patch{}) >= 0)
    {
    }
    auto sketch = f.s().patch().sketch;
    sketch.count = 1;
    EXPECT_FALSE(f.s().editUiSketch(edit, sketch));
    EXPECT_TRUE(f.s().isUiEditCurrent(edit));
    EXPECT_EQ(f.s().observe().status, "Still finishing the last sketch. Release notes and try again.");
    // The call without an edit id is refused in the same way, and the sketch stays empty.
    f.s().edit(sketch);
    EXPECT_EQ(f.s().patch().sketch.count, 0);
}

TEST(UiEdits, AListenerThatOpensANewEditDuringAPreviewSupersedesIt)
{
    ControlStateFixture f;
    HostListener listener(f.host);
    const auto edit = f.s().beginUiEdit();
    std::uint64_t newer = 0;
    // Runs inside the preview call, while pace is being written. The outer preview has to notice
    // on return that its edit is no longer current and report false.
    listener.onChange["pace"] = [&] { newer = f.s().beginUiEdit(); };
    EXPECT_FALSE(f.s().previewUiParameter(edit, "pace", 8.0f));
    EXPECT_TRUE(f.s().isUiEditCurrent(newer));
    EXPECT_EQ(listener.began("pace"), 1);
    EXPECT_EQ(listener.ended("pace"), 1) << "the superseded edit's gesture ended";
}

TEST(SessionEdits, TheMasterTrimStaysOutOfTheHistoryAndLeavesUiEditsOpen)
{
    ControlStateFixture f;
    HostListener listener(f.host);
    // The trim is read straight from the host's parameter, since parameter() gives 0 for it
    // whatever its value.
    auto* trim = f.host.tree.getRawParameterValue("masterTrim");
    const auto edit = f.s().beginUiEdit();
    ASSERT_TRUE(f.s().previewUiParameter(edit, "pace", 8.0f));

    const auto session = f.s().beginSessionEdit();
    EXPECT_TRUE(f.s().isSessionEditCurrent(session));
    EXPECT_TRUE(f.s().previewSessionValue(session, -3.0f));
    EXPECT_FALSE(f.s().previewSessionValue(session, notANumber));
    EXPECT_FLOAT_EQ(trim->load(), -3.0f);
    f.s().commitSessionEdit(session);
    EXPECT_FALSE(f.s().isSessionEditCurrent(session));
    EXPECT_FALSE(f.s().previewSessionValue(session, 2.0f));
    EXPECT_EQ(listener.began("masterTrim"), 1);
    EXPECT_EQ(listener.ended("masterTrim"), 1);
    EXPECT_TRUE(f.s().isUiEditCurrent(edit));

    // A newer session edit ends the older one's gesture; a cancel restores the trim it started with.
    const auto a = f.s().beginSessionEdit();
    ASSERT_TRUE(f.s().previewSessionValue(a, 4.0f));
    // This edit starts from 4, the value the older one left behind. Cancelling it must therefore
    // return the trim to 4, not to the -3 committed earlier.
    const auto b = f.s().beginSessionEdit();
    EXPECT_EQ(listener.ended("masterTrim"), 2);
    EXPECT_FALSE(f.s().isSessionEditCurrent(a));
    ASSERT_TRUE(f.s().previewSessionValue(b, 9.0f));
    f.s().cancelSessionEdit(a); // stale: nothing
    EXPECT_FLOAT_EQ(trim->load(), 9.0f);
    f.s().cancelSessionEdit(b);
    EXPECT_FLOAT_EQ(trim->load(), 4.0f);
    // One gesture for each of the three session edits; the refused previews and the stale cancel
    // added none.
    EXPECT_EQ(listener.began("masterTrim"), 3);
    EXPECT_EQ(listener.ended("masterTrim"), 3);

    EXPECT_FLOAT_EQ(f.s().parameter("masterTrim"), 0.0f) << "the trim has no control number";
    EXPECT_TRUE(f.s().isUiEditCurrent(edit));
    f.s().commitUiEdit(edit);
    EXPECT_EQ(f.undoDepth(), 1) << "only the UI edit is a step";
    f.s().undo();
    EXPECT_FLOAT_EQ(trim->load(), 4.0f) << "undo leaves the trim alone";
}
