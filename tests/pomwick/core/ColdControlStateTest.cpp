/*
 * Drives the control state on a bare parameter tree, with no audio callback running, and checks
 * what a caller can see of it: live values, the patch, label and status, undo, and the publication
 * offered to the audio thread. Tests change something through a UI edit, a direct write or a
 * publish, then read it back through parameter(), patch() or observe(). Refused publishes are
 * checked by code and sentence as well as by the state staying as it was. Some tables run row
 * after row on one control state, so the order of their rows matters.
 */
#include "ControlStateFixture.h"

#include "pomwick/library/StartingPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using pomwick::ColdControlState;
using pomwick::Patch;
using pomwick::control::Result;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
const juce::String openingDescription =
    "Play C2-C5. Recorded rubber-band strike with a tuned wave; short notes, held notes or chords.";
} // namespace

TEST(ColdControlStateConstruction, OpensWithTheFirstStartingPointAndNothingToUndo)
{
    ControlStateFixture f;
    const auto o = f.s().observe();
    EXPECT_FALSE(o.canUndo);
    EXPECT_FALSE(o.canRedo);
    EXPECT_EQ(o.label, "Pocket Pluck");
    EXPECT_EQ(o.status, openingDescription);
    EXPECT_EQ(f.s().factoryPresetIndex(), 0);

    const auto patch = f.s().patch();
    const auto& row = pomwick::presets::factory[0];
    EXPECT_EQ(patch.drawerIndex, 0);
    EXPECT_EQ(patch.rootNote, 43);
    EXPECT_TRUE(patch.waveLayer);
    EXPECT_FALSE(patch.fixedPitch);
    EXPECT_EQ(patch.sketch.count, 0);
    EXPECT_EQ(patch.sketch.seed, pomwick::presets::startingPointSeed);
    EXPECT_EQ(patch.source->name, "Object 0");
    EXPECT_EQ(o.snapshot.savedSoundIndex, 0);
    EXPECT_FLOAT_EQ(f.s().parameter("tail"), row.tail);
    EXPECT_FLOAT_EQ(f.s().parameter("output"), row.output);
    EXPECT_FLOAT_EQ(f.s().parameter("scale"), row.scale);
    EXPECT_FLOAT_EQ(f.s().parameter("sampleRoot"), 43.0f);
    // The fixture's hook counts calls, and the constructor has already run it once here. Tests
    // that expect a further reset must therefore compare with a count taken beforehand, not with
    // zero.
    EXPECT_EQ(f.resets, 1) << "loading the opening sound resets the instrument";

    // The opening sound is offered to the audio thread.
    const auto pending = f.publication.pending.load();
    ASSERT_NE(pending, pomwick::PatchPublication::none);
    // The low byte of the pending word is the slot index, hence the mask. Comparing the source
    // pointers shows that the slot shares the very recording the control state holds, not an equal
    // copy.
    EXPECT_EQ(f.publication.slots[pending & 0xFF].patch.source, patch.source);
}

TEST(ColdControlStateConstruction, RefusesAMissingDrawerOrResetHook)
{
    // Built by hand instead of through ControlStateFixture, because the fixture always supplies a
    // hook and would let the constructor's exception end the test.
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ParameterHost host;
    pomwick::PatchPublication publication;
    struct Case
    {
        std::vector<ColdControlState::DrawerItem> items;
        bool hook;
        std::string message;
    };
    // Each row breaks one precondition and satisfies the other: an empty drawer and a drawer whose
    // first item has no source both come with a hook, while the full drawer comes without one.
    const Case cases[] = {
        {{}, true, "The control state needs at least one drawer item with a sound to open with."},
        {{{nullptr, 48, 0, false}},
         true,
         "The control state needs at least one drawer item with a sound to open with."},
        {nineDrawerItems(), false, "The control state needs a reset hook to adopt whole sounds."},
    };
    for (const auto& c : cases)
    {
        // Stays empty when the row says so. An empty std::function is what the constructor has to
        // recognise as a missing hook.
        std::function<void()> hook;
        if (c.hook)
            hook = [] {};
        try
        {
            ColdControlState state(host.tree, publication, hook, c.items);
            // Reached only if the constructor returned. An exception of another type is not caught
            // below, so it fails the test as well.
            ADD_FAILURE() << "constructed, expected: " << c.message;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // A single item is enough to open with.
    ColdControlState one(host.tree, publication, [] {}, {{testSource("Only"), 50, 0, false}});
    EXPECT_EQ(one.patch().source->name, "Only");
}

TEST(ColdControlStateParameters, ReadsLiveValuesThroughTheirRows)
{
    ControlStateFixture f;
    struct Case
    {
        const char* id;
        float raw;
        float expected;
    };
    // The raw value goes into the tree unchecked, so the limits seen here are applied on reading:
    // pace 100 comes back as 16 and texture -5 as 25. The masterTrim row stores 6 in a parameter
    // that does exist, yet reads 0, since parameter() serves only parameters with a control
    // number.
    const Case cases[] = {
        {"pace", 7.0f, 7.0f},
        {"pace", 100.0f, 16.0f},              // above the row: clamped
        {"texture", -5.0f, 25.0f},            // below the row: clamped
        {"bodyCutoff", notANumber, 12000.0f}, // not finite: the row's default
        {"bodyCutoff", INFINITY, 12000.0f},   //
        {"masterTrim", 6.0f, 0.0f},           // no control number
        {"noSuchParameter", 1.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The tree returns null for an ID it does not know, so the last row stores nothing and
        // only tests the read.
        if (auto* raw = f.host.tree.getRawParameterValue(c.id))
            raw->store(c.raw);
        EXPECT_EQ(f.s().parameter(c.id), c.expected);
    }
}

TEST(ColdControlStateParameters, DirectWritesCarryTheirOwnGestureUnlessTheOpenEditHoldsOne)
{
    ControlStateFixture f;
    HostListener listener(f.host);

    f.s().parameter("pace", 8.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 8.0f);
    EXPECT_EQ(listener.began("pace"), 1);
    EXPECT_EQ(listener.ended("pace"), 1);

    // A value that is not finite and an unknown ID are both dropped before a gesture opens. That
    // is why the total below is still the single begin from the write of 8.
    f.s().parameter("pace", notANumber);
    f.s().parameter("noSuchParameter", 1.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 8.0f);
    EXPECT_EQ(listener.totalBegun(), 1);

    const auto edit = f.s().beginUiEdit();
    // The first preview of a control opens its gesture, which then stays open until the edit ends.
    ASSERT_TRUE(f.s().previewUiParameter(edit, "texture", 100.0f));
    // Forgets the begin that the preview has just caused, so the zeros expected for texture speak
    // only of the direct write.
    listener.clear();
    f.s().parameter("texture", 120.0f); // touched by the edit: no gesture of its own
    f.s().parameter("tail", 400.0f);    // untouched: its own
    EXPECT_EQ(listener.began("texture"), 0);
    EXPECT_EQ(listener.ended("texture"), 0);
    EXPECT_EQ(listener.began("tail"), 1);
    EXPECT_EQ(listener.ended("tail"), 1);
    EXPECT_TRUE(f.s().isUiEditCurrent(edit)) << "a direct write does not close the edit";
    f.s().commitUiEdit(edit);
    // The single end belongs to the commit, which closes the gesture opened by the preview. A
    // second one would mean that the direct write had closed it too.
    EXPECT_EQ(listener.ended("texture"), 1);
    EXPECT_EQ(f.undoDepth(), 1) << "the direct writes are recorded nowhere; the edit's change is";
}

TEST(ColdControlStatePublication, RefusesWithItsCodesAndSentencesAndChangesNothing)
{
    ControlStateFixture f;
    // Puts exactly one step into the history. The depth of 1 checked at the end then shows that
    // the refusals neither added a step nor lost this one.
    f.click("texture", 100.0f);
    const auto before = f.s().observe();
    const auto generation = f.s().soundChoice();

    // Copies the current, acceptable patch and changes one thing in it, so a refusal can only come
    // from the fault the row names. The copies are made while the table is built, before anything
    // is published.
    const auto withSource = [&](auto change)
    {
        Patch p = f.s().patch();
        change(p);
        return p;
    };
    const std::string unavailable = "Sound unavailable. Choose another drawer item.";
    struct Case
    {
        const char* name;
        Patch patch;
        std::uint64_t importToken;
        std::int32_t code;
        std::string message;
    };
    // Import token 0 belongs to a publish that is not tied to an earlier sound choice; other tests
    // publish with it at different generations and succeed. Only the last row passes a real token.
    const Case cases[] = {
        {"no source", Patch{}, 0, Result::unavailable, unavailable},
        {"one sample", withSource([](Patch& p) { p.source = testSource("Short", 1); }), 0,
         Result::unavailable, unavailable},
        {"over thirty seconds", withSource([](Patch& p) { p.source = testSource("Long", 1440001); }), 0,
         Result::unavailable, unavailable},
        {"right channel of another length",
         withSource(
             [](Patch& p)
             {
                 auto s = std::make_shared<pomwick::Source>();
                 s->left = p.source->left;
                 // The drawer object has 64 frames on the left, which leaves the right channel
                 // with 63.
                 s->right.assign(s->left.size() - 1, 0.0f);
                 p.source = s;
             }),
         0, Result::unavailable, unavailable},
        {"recording that would not read back",
         withSource(
             [](Patch& p)
             {
                 auto s = std::make_shared<pomwick::Source>();
                 s->left.assign(100, 0.5f);
                 // Just above full scale, in one sample out of a hundred, so looking at the first
                 // samples or rounding generously would miss it.
                 s->left[40] = 1.0001f;
                 p.source = s;
             }),
         0, Result::unavailable, unavailable},
        {"recording with a NaN",
         withSource(
             [](Patch& p)
             {
                 auto s = std::make_shared<pomwick::Source>();
                 s->left.assign(100, 0.5f);
                 s->right.assign(100, 0.5f);
                 // The very last sample of the second channel: the check has to run through both
                 // channels to their ends.
                 s->right[99] = notANumber;
                 p.source = s;
             }),
         0, Result::unavailable, unavailable},
        {"body kind 2", withSource([](Patch& p) { p.bodyKind = static_cast<pomwick::BodyKind>(2); }), 0,
         Result::unavailable, unavailable},
        {"drawer index 9", withSource([](Patch& p) { p.drawerIndex = 9; }), 0, Result::unavailable,
         unavailable},
        {"drawer index -2", withSource([](Patch& p) { p.drawerIndex = -2; }), 0, Result::unavailable,
         unavailable},
        {"root note 128", withSource([](Patch& p) { p.rootNote = 128; }), 0, Result::unavailable,
         unavailable},
        {"root note -1", withSource([](Patch& p) { p.rootNote = -1; }), 0, Result::unavailable, unavailable},
        {"sketch point NaN",
         withSource(
             [](Patch& p)
             {
                 // The count has to be 2 for the bad point at index 1 to be part of the sketch.
                 p.sketch.count = 2;
                 p.sketch.points[1] = {0.5f, notANumber, false};
             }),
         0, Result::unavailable, unavailable},
        {"sketch point outside",
         withSource(
             [](Patch& p)
             {
                 p.sketch.count = 1;
                 // Far outside the unit square, unlike the 1.00001 of the rounding test below,
                 // which is accepted and clamped.
                 p.sketch.points[0] = {1.5f, 0.5f, true};
             }),
         0, Result::unavailable, unavailable},
        {"sketch point infinite",
         withSource(
             [](Patch& p)
             {
                 p.sketch.count = 1;
                 p.sketch.points[0] = {0.5f, -INFINITY, true};
             }),
         0, Result::unavailable, unavailable},
        {"stale import", withSource([](Patch& p) { p.source = testSource("Imported"); }), generation - 1,
         Result::superseded, "Import cancelled by a newer sound or patch choice."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto r = f.s().publish(c.patch, c.importToken, true);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message.toStdString(), c.message);
        // A refusal reports generation 0, which a caller must not take for a sound choice.
        EXPECT_EQ(r.generation, 0u);
        const auto now = f.s().observe();
        // Compares pointers, so even replacing the recording by an identical one would show.
        EXPECT_EQ(now.snapshot.patch.source, before.snapshot.patch.source);
        EXPECT_EQ(now.snapshot.patch.rootNote, before.snapshot.patch.rootNote);
        EXPECT_EQ(now.snapshot.sound, before.snapshot.sound);
        EXPECT_EQ(f.s().soundChoice(), generation);
    }
    EXPECT_EQ(f.undoDepth(), 1);
}

TEST(ColdControlStatePublication, RefusesWhenNoSlotIsFree)
{
    ControlStateFixture f;
    // Occupy every free slot, as patches the audio thread still plays would.
    while (f.publication.stage(Patch{}) >= 0)
    {
    }
    auto p = f.s().patch();
    p.rootNote = 50;
    const auto r = f.s().publish(p, 0, true);
    // The code is the same as for a stale import. Only the sentence tells the two apart.
    EXPECT_EQ(r.code, Result::superseded);
    EXPECT_EQ(r.message, "Still finishing the last sketch. Release notes and try again.");
    EXPECT_EQ(f.s().patch().rootNote, 43);
    // The refused publish must not leave an undo step behind, as that step would lead back to the
    // state already in place.
    EXPECT_FALSE(f.s().canUndo());
}

TEST(ColdControlStatePublication, ClampsSketchPointsThatStrayByRounding)
{
    ControlStateFixture f;
    auto p = f.s().patch();
    p.sketch.count = 3;
    // The strays are 0.00001 beyond either edge: 1.00001 becomes exactly 1 and -0.00001 exactly 0.
    // The third point lies inside and has to come through unchanged, which rules out a rescaling
    // of the whole sketch.
    p.sketch.points[0] = {1.00001f, 0.5f, true};
    p.sketch.points[1] = {0.5f, -0.00001f, false};
    p.sketch.points[2] = {0.25f, 0.75f, false};
    const auto r = f.s().publish(p, 0, true);
    ASSERT_EQ(r.code, Result::success);
    const auto& sketch = f.s().patch().sketch;
    EXPECT_EQ(sketch.points[0].x, 1.0f);
    EXPECT_EQ(sketch.points[1].y, 0.0f);
    EXPECT_EQ(sketch.points[2].x, 0.25f);
    EXPECT_TRUE(sketch.isValid());
}

TEST(ColdControlStatePublication, ImportsReplaceOnlyTheSampleAndNewSourcesDropPreparedData)
{
    ControlStateFixture f;
    // Gives the current sound a sketch of its own, so that the import, whose patch has none, has
    // something it could wrongly wipe out.
    auto drawn = f.s().patch();
    drawn.sketch.count = 1;
    drawn.sketch.points[0] = {0.3f, 0.4f, true};
    ASSERT_EQ(f.s().publish(drawn, 0, true).code, Result::success);

    f.s().setLiveRegions(true); // prepared data then belongs to the region worker
    // Taken before the import and still current when it is published. A sound choice in between
    // would make the same publish superseded.
    const auto token = f.s().soundChoice();
    auto imported = Patch{};
    imported.source = testSource("Imported");
    // Differs from the current root note on purpose. The import carries 60, but 43 must remain,
    // because with a token only the recording and its drawer index are taken over.
    imported.rootNote = 60;
    imported.drawerIndex = -1;
    // Marks the import as carrying prepared data, so that its removal can be seen below.
    imported.preparedFor = pomwick::SampleParameters{};
    const auto r = f.s().publish(imported, token, true);
    ASSERT_EQ(r.code, Result::success);
    EXPECT_GT(r.generation, token) << "a new source is a new sound choice";
    const auto now = f.s().patch();
    EXPECT_EQ(now.source->name, "Imported");
    EXPECT_EQ(now.rootNote, 43);
    EXPECT_EQ(now.sketch.count, 1);
    EXPECT_TRUE(now.waveLayer);
    EXPECT_EQ(now.drawerIndex, -1);
    EXPECT_FALSE(now.preparedFor.has_value());
}

TEST(ColdControlStatePublication, AnAdoptionWritesItsValuesAndAppliesItsFlags)
{
    ControlStateFixture f;
    // Opened only so that the adoption's change of the master trim has a session edit to
    // interrupt.
    const auto session = f.s().beginSessionEdit();
    auto snapshot = f.s().observe().snapshot;
    snapshot.controls[0] = 16.0f; // pace
    snapshot.sound[pomwick::sound::index(pomwick::sound::Id::bodyCutoff)] = 3000.0f;
    // No saved starting point belongs to this snapshot, which is what makes the label read "Custom
    // sound" after the adoption.
    snapshot.savedSoundIndex = -1;
    auto adoption = ColdControlState::adoptionOf(snapshot);
    ASSERT_EQ(adoption.values.size(), 220u);
    EXPECT_STREQ(adoption.values[0].id, "pace");
    EXPECT_STREQ(adoption.values[10].id, "bodyWave");
    EXPECT_STREQ(adoption.interruptedMessage, "A newer sound choice interrupted sound recall. Try again.");
    adoption.addToDrawer = true;
    adoption.resetHistory = true;
    adoption.resetInstrument = true;
    adoption.masterTrim = -6.0f;

    auto patch = snapshot.patch;
    patch.source = testSource("Imported");
    patch.drawerIndex = -1;
    const int resetsBefore = f.resets;
    // Done after the snapshot was taken, and it serves two checks. The adoption still holds a tail
    // of 160 and must overwrite the 500, and the click's undo step must be gone once the history
    // is reset.
    f.click("tail", 500.0f);
    const auto r = f.s().publishImpl(patch, 0, true, &adoption);
    ASSERT_EQ(r.code, Result::success);
    EXPECT_EQ(r.generation, f.s().soundChoice());
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 16.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("bodyCutoff"), 3000.0f);
    EXPECT_FLOAT_EQ(f.s().parameter("tail"), 160.0f) << "all 220 values are written";
    EXPECT_FLOAT_EQ(f.host.tree.getRawParameterValue("masterTrim")->load(), -6.0f);
    EXPECT_FALSE(f.s().isSessionEditCurrent(session)) << "the trim change interrupts the session edit";
    EXPECT_FALSE(f.s().previewSessionValue(session, 3.0f));
    EXPECT_EQ(f.resets, resetsBefore + 1);
    EXPECT_FALSE(f.s().canUndo()) << "the history was reset after the change";
    EXPECT_EQ(f.s().observe().label, "Custom sound");
    const auto names = f.s().drawerNames();
    // The nine objects of the fixture's drawer plus the adopted source, which goes to the end.
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.back(), "Imported");

    // The same source again does not enter the drawer twice.
    ASSERT_EQ(f.s().publishImpl(patch, 0, false, &adoption).code, Result::success);
    EXPECT_EQ(f.s().drawerNames().size(), 10u);
}

TEST(ColdControlStatePublication, KeepsTheABPairSmallEnoughToSaveTogether)
{
    ControlStateFixture f;
    // Two different stereo recordings of 30 seconds cannot be saved together; one of them with a
    // drawer object, or the same recording twice, can.
    const auto longRecording = [](float level)
    {
        auto s = std::make_shared<pomwick::Source>();
        s->left.assign(1440000, level);
        s->right.assign(1440000, level);
        return std::shared_ptr<const pomwick::Source>(s);
    };
    const auto first = longRecording(0.25f), second = longRecording(0.5f);
    // Serves as the other half of the A/B pair: the current sound with the first long recording in
    // it.
    auto other = f.s().observe().snapshot;
    other.patch.source = first;
    auto adoption = ColdControlState::adoptionOf(f.s().observe().snapshot);
    // Installs that snapshot in the other slot while the current sound remains the short drawer
    // object, a pair small enough to be accepted.
    adoption.slots = ColdControlState::Adoption::Slots{other, false};
    ASSERT_EQ(f.s().publishImpl(f.s().patch(), 0, false, &adoption).code, Result::success);

    auto patch = f.s().patch();
    const auto before = patch.source;
    // Now both halves would hold a long recording, and two different ones, so the size limit
    // applies.
    patch.source = second;
    const auto refused = f.s().publish(patch, 0, true);
    EXPECT_EQ(refused.code, Result::tooLarge);
    EXPECT_EQ(refused.message.toStdString(),
              "These two A/B sounds would be too large to save together. Choose a shorter sound.");
    EXPECT_EQ(f.s().patch().source, before);

    // A change that replaces the pair itself is not held back by the old one.
    auto replacing = ColdControlState::adoptionOf(f.s().observe().snapshot);
    // Slots without a second sound drop the first recording from the pair. The patch refused a
    // moment ago then goes through.
    replacing.slots = ColdControlState::Adoption::Slots{};
    EXPECT_EQ(f.s().publishImpl(patch, 0, false, &replacing).code, Result::success);
    // Puts the first recording back into the other slot, so that the last publish meets the same
    // recording there.
    ASSERT_EQ(f.s().publishImpl(f.s().patch(), 0, false, &adoption).code, Result::success);

    patch.source = first;
    EXPECT_EQ(f.s().publish(patch, 0, true).code, Result::success) << "the same recording is stored once";
}

TEST(ColdControlStateStartingPoints, LoadingAPositionBeyondTheListIsRefused)
{
    ControlStateFixture f;
    f.click("pace", 8.0f);
    // Saved sound presets are numbered on from the factory ones, so the sum of both sizes is the
    // first position past the end.
    const auto r = f.s().loadFactoryPreset(pomwick::presets::factory.size() + f.s().soundPresets().size());
    EXPECT_EQ(r.code, Result::refused);
    EXPECT_EQ(r.message, "Preset unavailable. Choose another musical starting point.");
    EXPECT_FLOAT_EQ(f.s().parameter("pace"), 8.0f);
}

TEST(ColdControlStateStartingPoints, TheLabelFollowsTheValuesWithinTheirTolerance)
{
    ControlStateFixture f;
    struct Case
    {
        const char* id;
        float value;
        bool raw; // stored straight into the tree, as a value slightly off its step
        const char* label;
    };
    // The rows build on each other, and the clicks back to 90, 0.93 and 43 undo the row before.
    // Texture is 90 in the starting point: 90.00005 is off by 0.00005 and keeps the label, 90.0002
    // is off by 0.0002 and gets the star. Output draws the line between the same two distances
    // around 0.93, so the tolerance is absolute and does not grow with the value.
    const Case cases[] = {
        {"texture", 91.0f, false, "Pocket Pluck*"},    {"texture", 90.0f, false, "Pocket Pluck"},
        {"texture", 90.00005f, true, "Pocket Pluck"},  {"texture", 90.0002f, true, "Pocket Pluck*"},
        {"texture", 90.0f, false, "Pocket Pluck"},     {"output", 0.92995f, true, "Pocket Pluck"},
        {"output", 0.9298f, true, "Pocket Pluck*"},    {"output", 0.93f, false, "Pocket Pluck"},
        {"sampleRoot", 44.0f, false, "Pocket Pluck*"}, {"sampleRoot", 43.0f, false, "Pocket Pluck"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.value);
        if (c.raw)
            f.host.tree.getRawParameterValue(c.id)->store(c.value);
        else
            f.click(c.id, c.value);
        EXPECT_EQ(f.s().observe().label, c.label);
    }

    auto p = f.s().patch();
    p.sketch.count = 1;
    ASSERT_EQ(f.s().publish(p, 0, true).code, Result::success);
    EXPECT_EQ(f.s().observe().label, "Pocket Pluck*") << "the sketch is part of the sound";

    // Takes the sketch away again, so that the star below is owed to the replaced source alone.
    p.sketch.count = 0;
    p.source = testSource("Imported");
    p.drawerIndex = -1;
    ASSERT_EQ(f.s().publish(p, 0, true).code, Result::success);
    EXPECT_EQ(f.s().observe().label, "Pocket Pluck*") << "changed since it was loaded";

    // Loading the starting point again brings back its source and values, and with them the plain
    // label and its description.
    ASSERT_EQ(f.s().loadFactoryPreset(0).code, Result::success);
    EXPECT_EQ(f.s().observe().label, "Pocket Pluck");
    EXPECT_EQ(f.s().observe().status, openingDescription);
}

// Every report counts, so that a reader of the observation can tell a sentence said again (the same
// refusal twice) from one it has already seen.
TEST(ColdControlStateStatus, EveryReportCountsASentenceSaidAgainToo)
{
    ControlStateFixture f;
    // Counted from here because construction may already have reported something, such as the
    // opening description.
    const auto before = f.s().observe().statusReports;
    const Result refusal{Result::unavailable, "Could not read that sound. Try a mono or stereo WAV or AIFF.",
                         0};
    f.s().report(refusal);
    const auto once = f.s().observe();
    EXPECT_EQ(once.status, refusal.message);
    EXPECT_EQ(once.statusReports, before + 1);
    f.s().report(refusal);
    const auto twice = f.s().observe();
    // The text is the same both times, so only the counter shows that a second report came in.
    EXPECT_EQ(twice.status, once.status);
    EXPECT_EQ(twice.statusReports, before + 2);
    EXPECT_EQ(f.s().observe().statusReports, before + 2) << "observing counts nothing";
}
