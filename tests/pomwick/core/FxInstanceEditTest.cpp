/*
 * Checks adding, duplicating, removing and moving effect instances in the processor's rack. An
 * edit shows itself only in parameters: a presence flag, a revision counter, the instance's
 * settings and the position values from which the order is resolved. The tests therefore change
 * parameters through short UI edits, run one rack edit and compare single values or a map of all
 * of them. Refused or interrupted edits must leave that map as it was, and a finished one must be
 * a single undo step.
 */
#include "ControlStateFixture.h"
#include "ProcessorFixture.h"

#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/model/ParameterTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using pomwick::control::Result;
using pomwick::fx::Instance;
using pomwick::fx::InstanceAction;

namespace
{
float value(PomwickProcessor& p, const char* id)
{
    return p.parameter(id);
}

// Resolves the order from the base order and six position parameters. The values are passed by
// place and not by name, so their sequence here has to match what the resolver expects.
pomwick::fx::InstanceOrder order(PomwickProcessor& p)
{
    return pomwick::fx::resolve(
        {static_cast<int>(value(p, "fxOrder")), static_cast<int>(value(p, "fxDelay2Position")),
         static_cast<int>(value(p, "fxCrush2Position")), static_cast<int>(value(p, "fxFlange2Position")),
         static_cast<int>(value(p, "fxPhase2Position")), static_cast<int>(value(p, "fxSat2Position")),
         static_cast<int>(value(p, "fxCompPosition"))});
}

// Gives the place in the signal order, which differs from the instance number that edits take and
// return. An instance missing from the order would give the order's length.
int slotOf(PomwickProcessor& p, Instance instance)
{
    const auto o = order(p);
    return static_cast<int>(std::find(o.begin(), o.end(), instance) - o.begin());
}

// Every parameter value, to tell that a refusal or a cancelled edit left everything as it was.
std::map<std::string, float> allValues(PomwickProcessor& p)
{
    // Keyed by parameter ID, so two maps compare whole and single entries can be adjusted before
    // comparing.
    std::map<std::string, float> values;
    for (const auto& row : pomwick::sound::parameters)
        values[row.id] = p.parameter(row.id);
    return values;
}

float defaultOf(pomwick::sound::Id id)
{
    return pomwick::sound::row(id).defaultValue;
}

// A set through a one-shot UI edit, as the sound panel would.
void set(PomwickProcessor& p, const char* id, float v)
{
    // Opens, writes and commits in one go, so no edit is left open that could collide with the
    // rack edit that follows.
    const auto edit = p.beginUiEdit();
    p.previewUiParameter(edit, id, v);
    p.commitUiEdit(edit);
}
} // namespace

TEST(FxInstanceEdit, AddTakesTheFirstFreeInstanceWithDefaultsAfterTheLastPresentOne)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    set(p, "fxDelay2Time", 900.0f); // left over from an earlier life of Delay 2

    // Delay is there, so a new delay is Delay 2, after the compressor (the last present instance).
    auto r = p.editFxInstance(InstanceAction::addDelay, 3);
    ASSERT_EQ(r.code, Result::success) << r.message;
    // 6 is the number of Delay 2 itself, not its place in the order. The place is checked
    // separately below.
    EXPECT_EQ(r.slot, 6);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(value(p, "fxDelay2Present"), 1.0f);
    EXPECT_EQ(value(p, "fxDelay2On"), 1.0f);
    // The 900 set above must be gone: adding starts from the defaults, even when the unused
    // instance still holds old settings.
    EXPECT_EQ(value(p, "fxDelay2Time"), defaultOf(pomwick::sound::Id::fxDelay2Time));
    EXPECT_EQ(value(p, "fxDelay2Generation"), 1.0f);
    EXPECT_EQ(slotOf(p, Instance::delay2), slotOf(p, Instance::compressor) + 1);

    // With both there a third is refused; without Delay, the next add re-creates Delay.
    r = p.editFxInstance(InstanceAction::addDelay, 3);
    EXPECT_EQ(r.code, Result::refused);
    EXPECT_EQ(r.message, "Both slots of this effect are in use. Remove one before adding another.");
    // A refusal hands back the selection it was given, so the caller's selection stays put.
    EXPECT_EQ(r.slot, 3);
    set(p, "fxDelayTime", 700.0f);
    ASSERT_EQ(p.editFxInstance(InstanceAction::remove, 5).code, Result::success);
    r = p.editFxInstance(InstanceAction::addDelay, 0);
    ASSERT_EQ(r.code, Result::success);
    EXPECT_EQ(r.slot, 5);
    EXPECT_EQ(value(p, "fxDelayOn"), 1.0f);
    EXPECT_EQ(value(p, "fxDelayTime"), defaultOf(pomwick::sound::Id::fxDelayTime));
    // Delay does not return to its old place. Delay 2 was the last present instance after the
    // first add, so the re-created Delay goes behind it.
    EXPECT_EQ(slotOf(p, Instance::delay), slotOf(p, Instance::delay2) + 1);
}

TEST(FxInstanceEdit, DuplicateCopiesTheSelectedInstanceDirectlyAfterIt)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    ASSERT_EQ(p.editFxInstance(InstanceAction::addFlanger, 0).slot, 8);
    set(p, "fxFlange2Rate", 3.5f);
    set(p, "fxFlange2Mix", 42.0f);
    set(p, "fxFlange2On", 0.0f);
    // Frees instance 1. With both flangers present there would be no free one to receive the
    // duplicate.
    ASSERT_EQ(p.editFxInstance(InstanceAction::remove, 1).code, Result::success);

    // Flanger is free, so a duplicate of Flanger 2 re-creates Flanger with Flanger 2's settings.
    const auto r = p.editFxInstance(InstanceAction::duplicate, 8);
    ASSERT_EQ(r.code, Result::success) << r.message;
    EXPECT_EQ(r.slot, 1);
    EXPECT_EQ(value(p, "fxFlangePresent"), 1.0f);
    EXPECT_FLOAT_EQ(value(p, "fxFlangeRate"), 3.5f);
    EXPECT_FLOAT_EQ(value(p, "fxFlangeMix"), 42.0f);
    EXPECT_EQ(value(p, "fxFlangeOn"), 0.0f); // the enable parameter is copied too
    // The copy goes right behind its original, whereas an add goes behind the last present
    // instance.
    EXPECT_EQ(slotOf(p, Instance::flanger), slotOf(p, Instance::flanger2) + 1);
}

TEST(FxInstanceEdit, RemoveClearsPresenceAndBumpsTheRevisionOnly)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    set(p, "fxPhaseRate", 2.0f);
    const auto before = allValues(p);
    auto r = p.editFxInstance(InstanceAction::remove, 2);
    ASSERT_EQ(r.code, Result::success);
    EXPECT_EQ(r.slot, 0);
    auto after = allValues(p);
    EXPECT_EQ(after["fxPhasePresent"], 0.0f);
    EXPECT_EQ(after["fxPhaseGeneration"], before.at("fxPhaseGeneration") + 1.0f);
    // Puts the two values that were meant to change back to their old state in the copy, so
    // comparing the whole maps shows that nothing else moved.
    after["fxPhasePresent"] = before.at("fxPhasePresent");
    after["fxPhaseGeneration"] = before.at("fxPhaseGeneration");
    EXPECT_EQ(after, before); // settings and place stay for a later add to overwrite

    // The revision wraps after its largest value.
    set(p, "fxPhaseGeneration", 16777215.0f);
    // 16777215 is 2^24 - 1, and the next revision is 0. Adding advances the revision just as
    // removing does: the add wraps it to 0 and the removal after it gives 1.
    ASSERT_EQ(p.editFxInstance(InstanceAction::addPhaser, 0).code, Result::success);
    EXPECT_EQ(value(p, "fxPhaseGeneration"), 0.0f);
    ASSERT_EQ(p.editFxInstance(InstanceAction::remove, 2).code, Result::success);
    EXPECT_EQ(value(p, "fxPhaseGeneration"), 1.0f);
}

TEST(FxInstanceEdit, RefusalsTouchNothing)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    struct Case
    {
        InstanceAction action;
        int selected;
        const char* message;
    };
    const char* select = "Select an independent effect module first.";
    const Case cases[] = {
        {InstanceAction::duplicate, 4, select},      {InstanceAction::remove, 11, select},
        {InstanceAction::remove, 12, select},        {InstanceAction::remove, -1, select},
        {InstanceAction::duplicate, 6, select}, // Delay 2 is not there
        {static_cast<InstanceAction>(9), 0, select},
    };
    // Taken once before the loop, so a change made by any of the refused calls would still show at
    // the end.
    const auto before = allValues(p);
    const bool couldUndo = p.canUndo();
    for (const auto& c : cases)
    {
        const auto r = p.editFxInstance(c.action, c.selected);
        EXPECT_EQ(r.code, Result::refused) << c.selected;
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.slot, c.selected);
    }
    EXPECT_EQ(allValues(p), before);
    EXPECT_EQ(p.canUndo(), couldUndo);
    // A refused edit must not stay open, since edits that follow would run into it.
    EXPECT_FALSE(p.openUiEdit());

    // Without the two-saturation profile no saturation instance can be added, copied or removed.
    pomwick::test::TemporaryHome home;
    // Declared after the temporary home, so it is destroyed before it and never outlives it.
    PomwickProcessor single(pomwick::SampleReadRenderContext{true, true},
                            pomwick::FxRenderContext{pomwick::SaturationQuality::chosen, false, true});
    for (const auto action :
         {InstanceAction::addSaturation, InstanceAction::duplicate, InstanceAction::remove})
    {
        const auto r = single.editFxInstance(action, 0);
        EXPECT_EQ(r.code, Result::refused);
        EXPECT_EQ(r.message, "Independent saturation requires the fixed-latency two-unit profile. Open the "
                             "Tessaly Rack preview.");
    }
}

TEST(FxInstanceEdit, EachEditIsOneUndoStep)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto before = allValues(p);
    ASSERT_EQ(p.editFxInstance(InstanceAction::addBitcrush, 0).code, Result::success);
    const auto added = allValues(p);
    // Makes sure the add changed something; otherwise the undo and redo checks below would pass
    // without testing anything.
    EXPECT_NE(added, before);
    p.undo();
    EXPECT_EQ(allValues(p), before);
    p.redo();
    EXPECT_EQ(allValues(p), added);
}

TEST(FxInstanceEdit, AnInterruptedEditRestoresEveryValue)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto before = allValues(p);
    HostListener host(p);
    // A host that opens another edit in the middle makes this one stale.
    host.onChange["fxDelay2Time"] = [&p] { p.beginUiEdit(); };
    // Adding Delay 2 writes its time, which sets off the listener. The edit opened there replaces
    // the one this call is working in, so the call must give up and restore what it had already
    // written.
    const auto r = p.editFxInstance(InstanceAction::addDelay, 2);
    EXPECT_EQ(r.code, Result::superseded);
    EXPECT_EQ(r.message, "The rack changed during this edit. Try again.");
    EXPECT_EQ(r.slot, 2);
    EXPECT_EQ(allValues(p), before);
    // The edit opened by the listener is still open at this point. Cancelling it must not bring
    // back any value of the interrupted add.
    if (const auto open = p.openUiEdit())
        p.cancelUiEdit(*open);
    EXPECT_EQ(allValues(p), before);
}

TEST(FxInstanceEdit, MovesArePreviewedInTheCallersEdit)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    const auto edit = p.beginUiEdit();
    const auto before = allValues(p);
    // Refused moves: onto its own place, to 12 and from -1. They return false and write nothing,
    // while the caller's edit stays usable for the valid move below.
    EXPECT_FALSE(p.previewFxMove(edit, 3, 3));
    EXPECT_FALSE(p.previewFxMove(edit, 3, 12));
    EXPECT_FALSE(p.previewFxMove(edit, -1, 3));
    EXPECT_EQ(allValues(p), before);

    // Both arguments are places in the order. Flanger leaves place 1, the three instances behind
    // it each move up by one, and it lands at place 4.
    EXPECT_TRUE(p.previewFxMove(edit, 1, 4));
    const auto o = order(p);
    const Instance expected[] = {Instance::saturation, Instance::phaser, Instance::bitcrush,
                                 Instance::characterSpace, Instance::flanger};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), o.begin()));
    // The move itself commits nothing; the undo step comes from the caller closing its edit, so a
    // drag can preview several moves within one step.
    p.commitUiEdit(edit);
    EXPECT_TRUE(p.canUndo());

    // A stale edit writes nothing.
    EXPECT_FALSE(p.previewFxMove(edit, 4, 1));
    EXPECT_EQ(slotOf(p, Instance::flanger), 4);
}
