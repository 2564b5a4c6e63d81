/*
 * Checks that a session (the current sound, the other A/B slot, the label and the master trim)
 * survives a trip through host state and patch files, and that a refused restore leaves the
 * processor as it was. makeSession moves a processor away from its opening sound, keep copies what
 * can be observed of it, and expectSameSounds or expectUnchanged compares a later copy with that
 * one. The copy has to be taken before the reset or restore under test. Further tests cover sounds
 * that a processor's profile cannot play, pairs too large for one blob, and restores made while
 * another thread plays blocks.
 */
#include "ProcessorFixture.h"

#include "ovk/ui/Locations.h"

#include "pomwick/model/ControlNumbers.h"
#include "pomwick/sources/FactorySource.h"
#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"
#include "pomwick_test/WritableFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
using pomwick::control::Result;
using pomwick::sound::Id;

// The refusal sentence for host state. setStateInformation may add the path of a kept copy after
// it, so some tests compare only the start of the status.
constexpr const char* cannotOpen = "This sound could not be opened. Your current sound is unchanged.";
// loadPatchFile reports an unreadable blob with this sentence, while restoreState uses the one
// above for the same kind of failure.
constexpr const char* patchCannotOpen =
    "This patch file could not be opened. Your current sound is unchanged.";

juce::File folderOf(const pomwick::test::TemporaryHome& home)
{
    return juce::File(home.root().string());
}

// Goes from the enum to the parameter's string id through the sound table, so the tests do not
// repeat the ids.
float valueOf(PomwickProcessor& p, Id id)
{
    return p.parameter(pomwick::sound::row(id).id);
}

// Takes the value in the parameter's own units, such as 2500 for a cutoff, not as a normalised 0
// to 1 position.
void setValue(PomwickProcessor& p, Id id, float v)
{
    p.parameter(pomwick::sound::row(id).id, v);
}

// The trim is read by its own string id and not through an Id row, because it belongs to the
// session and not to the sound. getRawParameterValue gives the plain value in dB.
float trimOf(PomwickProcessor& p)
{
    return p.parameters().getRawParameterValue("masterTrim")->load();
}

// Builds a repeatable sketch: the same arguments give the same points, and another count or seed
// gives a drawing that can be told apart. The count must fit both 16 bits and the point array.
pomwick::Sketch drawn(int points, float seed)
{
    pomwick::Sketch s;
    s.count = static_cast<std::uint16_t>(points);
    // x runs from 0 up to but not including 1, and y stays between 0.1 and 0.9. With 300 points,
    // point 150 lies at x = 0.5. Only the first point has its flag set.
    for (int i = 0; i < points; ++i)
        s.points[static_cast<std::size_t>(i)] = {static_cast<float>(i) / static_cast<float>(points),
                                                 0.5f + 0.4f * std::sin(seed * static_cast<float>(i)),
                                                 i == 0};
    s.seed = 77;
    s.jitter = true;
    return s;
}

// A sound that differs from the opening one in everything a session keeps.
void makeSession(PomwickProcessor& p)
{
    // A drawer sound is staged first and then revealed with its token. ASSERT_ macros return from
    // this function alone, which is why it has to return void.
    const auto token = p.stageDrawerSource(4);
    ASSERT_TRUE(token.has_value());
    ASSERT_TRUE(p.revealDrawerChoice(*token).succeeded());
    // The patch is fetched after the reveal, so the root note and sketch are added to the drawer's
    // recording and not to the opening one.
    auto patch = p.patch();
    patch.rootNote = 55;
    patch.sketch = drawn(300, 0.05f);
    ASSERT_TRUE(p.publish(patch, 0, true).succeeded());
    setValue(p, Id::bodyCutoff, 2500.0f);
    setValue(p, Id::fxSat2Model, 2.0f);
    // The other A/B slot keeps this sound; the current one moves on.
    ASSERT_TRUE(p.controlState().copyAb().succeeded());
    // From here the slots differ: the other one holds cutoff 2500 with 300 points, the current one
    // cutoff 900 with 12 points. A restore that swapped or doubled the slots would show in either
    // value.
    setValue(p, Id::bodyCutoff, 900.0f);
    patch = p.patch();
    patch.sketch = drawn(12, 0.3f);
    ASSERT_TRUE(p.publish(patch, 0, true).succeeded());
    p.parameter("masterTrim", -4.5f);
}

// One moment of the processor, held by value so that it can be compared after later calls have
// changed the processor.
struct Kept
{
    pomwick::control::Observation observation;
    pomwick::ColdControlState::SaveCapture capture;
    std::uint16_t ab;
    bool canUndo;
    float trim;
};

// The braces fill Kept in the order of its members, so a new member needs its value at the same
// place here.
Kept keep(PomwickProcessor& p)
{
    return {p.observation(), p.controlState().captureForSave(), p.abState(), p.canUndo(), trimOf(p)};
}

// Compares recordings by content and not by address, so the two sounds may come from different
// processors.
void expectSameSounds(const pomwick::SoundSnapshot& a, const pomwick::SoundSnapshot& b)
{
    EXPECT_EQ(a.controls, b.controls);
    EXPECT_EQ(a.sound, b.sound);
    EXPECT_EQ(a.patch.source->left, b.patch.source->left);
    EXPECT_EQ(a.patch.source->name, b.patch.source->name);
    EXPECT_EQ(a.patch.rootNote, b.patch.rootNote);
    EXPECT_EQ(a.patch.drawerIndex, b.patch.drawerIndex);
    EXPECT_EQ(a.patch.sketch.count, b.patch.sketch.count);
    // Only the first count points belong to the drawing, so entries beyond them are left out of
    // the comparison.
    EXPECT_TRUE(std::equal(a.patch.sketch.points.begin(),
                           a.patch.sketch.points.begin() + a.patch.sketch.count,
                           b.patch.sketch.points.begin()));
}

// Nothing about the sound, the parameters, the history or the A/B slots changed.
void expectUnchanged(PomwickProcessor& p, const Kept& before)
{
    const auto now = keep(p);
    expectSameSounds(now.capture.current, before.capture.current);
    // Stricter than the comparison by content: the very same recording object must still be in
    // place, so a refused restore may not even swap in an equal copy.
    EXPECT_EQ(now.capture.current.patch.source, before.capture.current.patch.source);
    // Fatal, because the next step dereferences both optionals once one of them is known to be
    // filled.
    ASSERT_EQ(now.capture.other.has_value(), before.capture.other.has_value());
    if (now.capture.other)
        expectSameSounds(*now.capture.other, *before.capture.other);
    EXPECT_EQ(now.ab, before.ab);
    EXPECT_EQ(now.canUndo, before.canUndo);
    EXPECT_EQ(now.trim, before.trim);
    // The status text is left out on purpose of this comparison, since a refusal is expected to
    // change it.
    EXPECT_EQ(now.observation.label, before.observation.label);
}

class WholeState : public ProcessorFixture, public ::testing::Test
{
};

TEST_F(WholeState, HostStateBringsTheWholeSessionBack)
{
    makeSession(*processor);
    const auto before = keep(*processor);
    // The low bit tells which slot is in front: 0x100 here, and 0x101 after the switch at the end
    // of this test.
    ASSERT_EQ(before.ab, 0x100);
    juce::MemoryBlock host;
    processor->getStateInformation(host);

    // A new start of the application.
    auto restarted = PomwickProcessor::createForApplication();
    // Read before the restore, so the check below shows that one restore raises the counter by
    // exactly one, although it brings back two sounds and a trim.
    const auto generation = restarted->stateGeneration.load();
    restarted->setStateInformation(host.getData(), static_cast<int>(host.getSize()));
    EXPECT_EQ(restarted->stateGeneration.load(), generation + 1);
    EXPECT_EQ(restarted->observation().status, "Sketch opened, including its sound.");
    const auto after = keep(*restarted);
    expectSameSounds(after.capture.current, before.capture.current);
    ASSERT_TRUE(after.capture.other.has_value());
    expectSameSounds(*after.capture.other, *before.capture.other);
    EXPECT_EQ(after.ab, before.ab);
    EXPECT_FLOAT_EQ(after.trim, -4.5f);
    // An edited starting point comes back as a sound of its own: the blob keeps no saved-sound index.
    EXPECT_EQ(before.observation.label, "Pocket Pluck*");
    EXPECT_EQ(after.observation.label, "Custom sound");
    EXPECT_FALSE(after.canUndo) << "a restore starts a new history";
    // The drawer object's recording is shared with the drawer, not added again.
    EXPECT_EQ(restarted->drawerNames().size(), processor->drawerNames().size());
    // Compares addresses: the sound captured for saving and the one observed now must share one
    // recording object.
    EXPECT_EQ(after.capture.current.patch.source, restarted->controlState().observe().snapshot.patch.source);

    // And the other slot comes back to the front with a switch.
    ASSERT_TRUE(restarted->controlState().switchAb().succeeded());
    EXPECT_EQ(restarted->abState(), 0x101);
    // 2500 and 300 points are what makeSession had set when it copied the slot, before it moved on
    // to 900 and 12.
    EXPECT_FLOAT_EQ(valueOf(*restarted, Id::bodyCutoff), 2500.0f);
    EXPECT_EQ(restarted->patch().sketch.count, 300);
}

// Counterpart to the edited sound above, which comes back as "Custom sound": an unchanged starting
// point must be recognised from the restored sound itself.
TEST_F(WholeState, AnUneditedStartingPointKeepsItsName)
{
    const auto label = processor->observation().label;
    ASSERT_EQ(label, "Pocket Pluck");
    juce::MemoryBlock host;
    processor->getStateInformation(host);
    // Moves the same processor to another sound first. Without this step the label would still be
    // right even if the restore did nothing to it.
    makeSession(*processor);
    processor->setStateInformation(host.getData(), static_cast<int>(host.getSize()));
    EXPECT_EQ(processor->observation().label, label);
}

TEST_F(WholeState, TheMasterTrimTravelsOnlyWithHostState)
{
    juce::MemoryBlock block;
    // 0.00005 dB is not zero but lies inside the 0.0001 dB tolerance, so the state must be written
    // without a session trim.
    processor->parameter("masterTrim", 0.00005f);
    processor->getStateInformation(block);
    pomwick::state::SessionView view;
    ASSERT_TRUE(pomwick::state::openSession(block.getData(), block.getSize(), view).succeeded());
    EXPECT_FALSE(view.masterTrim.has_value()) << "a trim within 0.0001 dB of 0 is no session";

    processor->parameter("masterTrim", 6.0f);
    processor->getStateInformation(block);
    ASSERT_TRUE(pomwick::state::openSession(block.getData(), block.getSize(), view).succeeded());
    EXPECT_EQ(view.masterTrim, 6.0f);
    // Moves the trim away from the saved 6 dB, so that the next check can pass only if the restore
    // sets it.
    processor->parameter("masterTrim", -2.0f);
    processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_FLOAT_EQ(trimOf(*processor), 6.0f);

    // Without a header, host state sets the trim to 0 dB; a patch file never touches it.
    juce::MemoryBlock bare;
    // With false the state is encoded without the session header, whatever the trim is at this
    // moment.
    processor->encodeState(bare, false);
    processor->setStateInformation(bare.getData(), static_cast<int>(bare.getSize()));
    EXPECT_FLOAT_EQ(trimOf(*processor), 0.0f);
    processor->parameter("masterTrim", 3.0f);
    const auto file = folderOf(home).getChildFile("trim.pomwicktumblet");
    // The file gets the host block with its 6 dB trim, not a saved patch. The trim staying at 3 dB
    // therefore shows that loading ignores a header that is really there.
    ASSERT_TRUE(file.replaceWithData(block.getData(), block.getSize()));
    ASSERT_TRUE(processor->loadPatchFile(file).succeeded());
    EXPECT_FLOAT_EQ(trimOf(*processor), 3.0f);
}

TEST_F(WholeState, RefusedRestoresChangeNothing)
{
    makeSession(*processor);
    juce::MemoryBlock good;
    // The session's trim of -4.5 dB makes the state carry a session header. The bad trim case
    // below relies on it, since it overwrites bytes inside that header.
    processor->getStateInformation(good);
    const auto* g = static_cast<const std::uint8_t*>(good.getData());
    std::vector<std::uint8_t> bytes(g, g + good.getSize());

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> blob;
        std::int32_t code;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, Result::cannotOpen});
    cases.push_back({"not a blob", {'x', 'm', 'l', 0, 1, 2, 3}, Result::cannotOpen});
    // One byte short and, in the next case, one byte long: the length has to match exactly, so
    // trailing data is refused as well.
    cases.push_back({"truncated", {bytes.begin(), bytes.end() - 1}, Result::cannotOpen});
    cases.push_back({"one byte more",
                     [&]
                     {
                         auto b = bytes;
                         b.push_back(0);
                         return b;
                     }(),
                     Result::cannotOpen});
    cases.push_back({"16 MiB + 1",
                     [&]
                     {
                         auto b = bytes;
                         // Goes 17 bytes over the limit and not one, so the blob is still one byte
                         // too large when the 16 bytes up to the end of the trim field are not
                         // counted.
                         b.resize(pomwick::state::maximumBlobSize + 17);
                         return b;
                     }(),
                     Result::cannotOpen});
    cases.push_back({"bad session trim",
                     [&]
                     {
                         auto b = bytes;
                         // The bytes are the little-endian form of 0x41500000, which is 1.625 x 8
                         // = 13. The trim sits at bytes 12 to 15 of the header, and the rest of
                         // the blob stays valid.
                         const std::uint8_t t[4] = {0, 0, 0x50, 0x41}; // 13.0f
                         for (std::size_t i = 0; i < 4; ++i)
                             b.at(12 + i) = t[i];
                         return b;
                     }(),
                     Result::cannotOpen});

    const auto before = keep(*processor);
    // Taken once before the loop, so one wrongly counted refusal among the twelve (six blobs, two
    // ways in) shows at the end.
    const auto generation = processor->stateGeneration.load();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each blob goes in both ways: restoreState returns its result, while setStateInformation
        // can report only through the status. For the empty blob the size is 0 and data() may be
        // null.
        const auto result = processor->restoreState(c.blob.data(), c.blob.size(), true);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.message, cannotOpen);
        processor->setStateInformation(c.blob.data(), static_cast<int>(c.blob.size()));
        EXPECT_TRUE(processor->observation().status.startsWith(cannotOpen))
            << processor->observation().status;
        expectUnchanged(*processor, before);
    }
    EXPECT_EQ(processor->stateGeneration.load(), generation);
}

// Blobs that are well formed but need more than the processor offers get the code refused and a
// sentence naming what to open, not the cannotOpen used for damaged data.
TEST_F(WholeState, ASoundThisProfileCannotPlayIsRefused)
{
    auto sound = processor->controlState().captureForSave().current;
    // The blobs are made by editing one snapshot in turn, so the order matters: the compressor
    // must be off again before the next two are encoded.
    sound.sound[pomwick::sound::index(Id::fxCompOn)] = 1.0f;
    juce::MemoryBlock dynamics, twoSaturations, nearlyDefault;
    ASSERT_TRUE(pomwick::state::encode(sound, dynamics, nullptr, std::nullopt).succeeded());
    sound.sound[pomwick::sound::index(Id::fxCompOn)] = 0.0f;
    // Just 0.00005 away from -18 with the compressor off. Such a small difference must not count
    // as using the dynamics, so the plain processor has to accept it further down.
    sound.sound[pomwick::sound::index(Id::fxCompThreshold)] = -18.00005f;
    ASSERT_TRUE(pomwick::state::encode(sound, nearlyDefault, nullptr, std::nullopt).succeeded());
    sound.sound[pomwick::sound::index(Id::fxSat2Present)] = 1.0f;
    ASSERT_TRUE(pomwick::state::encode(sound, twoSaturations, nullptr, std::nullopt).succeeded());

    // Built from empty contexts, this processor has neither the dynamics nor the two-saturation
    // profile.
    PomwickProcessor plain(pomwick::SampleReadRenderContext{}, pomwick::FxRenderContext{});
    const auto before = keep(plain);
    auto r = plain.restoreState(dynamics.getData(), dynamics.getSize(), true);
    EXPECT_EQ(r.code, Result::refused);
    EXPECT_EQ(r.message, "This sound needs the native dynamics profile. Open Velmora Rack192.");
    r = plain.restoreState(twoSaturations.getData(), twoSaturations.getSize(), true);
    EXPECT_EQ(r.code, Result::refused);
    EXPECT_EQ(r.message,
              "This sound needs the fixed-latency two-saturation profile. Open the Tessaly Rack preview.");
    // Must come before the accepted restore below, which does change the sound.
    expectUnchanged(plain, before);
    EXPECT_TRUE(plain.restoreState(nearlyDefault.getData(), nearlyDefault.getSize(), true).succeeded());

    // The application's processor has both profiles.
    EXPECT_TRUE(
        processor->restoreState(twoSaturations.getData(), twoSaturations.getSize(), true).succeeded());
}

TEST_F(WholeState, ARefusedHostStateIsKeptBesideTheSettings)
{
    const std::vector<std::uint8_t> stored{'1', 'K', 'T', 'P', 99, 0, 0, 0, 1, 2, 3};
    processor->setStateInformation(stored.data(), static_cast<int>(stored.size()));
    const auto folder = ovk::ui::Locations::applicationSupportFolder();
    // The star stands for the part of the name that may vary. The check for one match needs a
    // folder without earlier refused sessions.
    const auto kept = folder.findChildFiles(juce::File::findFiles, false, "Refused session *.pomwicktumblet");
    ASSERT_EQ(kept.size(), 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(kept[0].loadFileAsData(bytes));
    // The copy has to be byte for byte what the host gave, including the parts that could not be
    // understood.
    EXPECT_EQ(bytes, juce::MemoryBlock(stored.data(), stored.size()));
    const auto status = processor->observation().status;
    EXPECT_TRUE(status.startsWith(cannotOpen)) << status;
    EXPECT_TRUE(status.contains(kept[0].getFullPathName())) << status;

    // A processor with nowhere to keep it only reports.
    PomwickProcessor plain(pomwick::SampleReadRenderContext{}, pomwick::FxRenderContext{});
    plain.setStateInformation(stored.data(), static_cast<int>(stored.size()));
    // An exact comparison here, unlike the one above: with no kept file there is no path to add to
    // the sentence.
    EXPECT_EQ(plain.observation().status, cannotOpen);
}

TEST_F(WholeState, PatchFilesKeepTheABPair)
{
    makeSession(*processor);
    const auto before = keep(*processor);
    const auto file = folderOf(home).getChildFile("pair.pomwicktumblet");
    const auto saved = processor->savePatchFile(file);
    EXPECT_EQ(saved.code, Result::success);
    EXPECT_EQ(saved.message, "Sketch saved with its sound.");
    EXPECT_EQ(processor->observation().status, "Sketch saved with its sound.");

    // Reset changes the current sound and the new trim replaces -4.5 dB, so the checks after
    // loading cannot pass on leftovers.
    processor->resetPatch();
    processor->parameter("masterTrim", 1.0f);
    ASSERT_EQ(processor->loadPatchFile(file).code, Result::success);
    const auto after = keep(*processor);
    expectSameSounds(after.capture.current, before.capture.current);
    ASSERT_TRUE(after.capture.other.has_value());
    expectSameSounds(*after.capture.other, *before.capture.other);
    EXPECT_EQ(after.ab, before.ab);
    // The trim set just before loading survives, because a patch file carries the sounds of both
    // slots but leaves the trim alone.
    EXPECT_FLOAT_EQ(after.trim, 1.0f);
}

TEST_F(WholeState, PatchFileFailures)
{
    makeSession(*processor);
    const auto folder = folderOf(home).getChildFile("patches");
    ASSERT_TRUE(folder.createDirectory());
    const auto good = folder.getChildFile("good.pomwicktumblet");
    ASSERT_TRUE(processor->savePatchFile(good).succeeded());
    juce::MemoryBlock bytes;
    ASSERT_TRUE(good.loadFileAsData(bytes));

    // Uses EXPECT_ and not ASSERT_, since a fatal assertion returns without a value and this
    // lambda has to return the file.
    const auto write = [&](const char* name, const juce::MemoryBlock& content)
    {
        const auto f = folder.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(content.getData(), content.getSize()));
        return f;
    };
    juce::MemoryBlock truncated(bytes.getData(), bytes.getSize() - 3);
    // Zero-filled blocks on both sides of the limit. The first must be read and then fail as a
    // blob, the second must be turned away for its size, which shows that the limit itself is
    // still allowed.
    juce::MemoryBlock exactLimit(pomwick::state::maximumBlobSize, true);
    juce::MemoryBlock overLimit(pomwick::state::maximumBlobSize + 1, true);
    struct Case
    {
        const char* name;
        juce::File file;
        std::int32_t code;
        const char* message;
    };
    const Case cases[] = {
        {"truncated", write("truncated.pomwicktumblet", truncated), Result::cannotOpen, patchCannotOpen},
        {"exactly 16 MiB is read (and refused as a blob)", write("limit.pomwicktumblet", exactLimit),
         Result::cannotOpen, patchCannotOpen},
        {"16 MiB + 1", write("over.pomwicktumblet", overLimit), Result::tooLarge,
         "This patch is larger than 16 MiB. Choose another patch."},
        {"a folder", folder, Result::failed,
         "Opening failed. Check that the patch is available and try again."},
        {"missing", folder.getChildFile("gone.pomwicktumblet"), Result::failed,
         "Opening failed. Check that the patch is available and try again."},
    };
    const auto before = keep(*processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto r = processor->loadPatchFile(c.file);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(processor->observation().status, c.message);
        expectUnchanged(*processor, before);
    }

    // Saving where no file can be made fails with the sentence and leaves the old file whole.
    const auto saving = "Saving failed. Choose a writable folder and try again.";
    // The parent of this path is a regular file, so the save cannot succeed whatever the
    // permissions are.
    auto r = processor->savePatchFile(good.getChildFile("inside-a-file.pomwicktumblet"));
    EXPECT_EQ(r.code, Result::failed);
    EXPECT_EQ(r.message, saving);
    // Changes the sound after the good file was written. Otherwise an overwritten file could hold
    // the same bytes and the last comparison would prove nothing.
    processor->parameter("pace", 12.0f);
    if (pomwick::test::setWritable(folder, false))
    {
        r = processor->savePatchFile(good);
        // Made writable again before the checks, because the fatal one below could leave the test
        // early and leave a read-only folder behind.
        pomwick::test::setWritable(folder, true);
        EXPECT_EQ(r.code, Result::failed);
        EXPECT_EQ(r.message, saving);
        juce::MemoryBlock still;
        ASSERT_TRUE(good.loadFileAsData(still));
        EXPECT_EQ(still, bytes);
    }
}

TEST_F(WholeState, APairTooLargeToSaveKeepsTheCurrentSoundAndSaysSo)
{
    // Two different stereo recordings of 30 seconds, put in place together the way a restore does.
    const auto longRecording = [](float level)
    {
        // Left and right get opposite levels, so the recording is truly stereo. The caller passes
        // different levels for the two sounds, so they cannot be taken for one shared recording.
        auto s = std::make_shared<pomwick::Source>();
        s->left.assign(pomwick::state::longestSource, level);
        s->right.assign(pomwick::state::longestSource, -level);
        s->name = "Long";
        return std::shared_ptr<const pomwick::Source>(s);
    };
    auto current = processor->controlState().captureForSave().current;
    // The other sound starts as a copy, which leaves the recording as the one difference between
    // the two.
    auto other = current;
    current.patch.source = longRecording(0.25f);
    other.patch.source = longRecording(0.5f);
    ASSERT_TRUE(processor->controlState().applyPreparedPair(current, other, true, std::nullopt).succeeded());
    const auto onlyCurrent =
        "Only the current sound was saved: the two A/B sounds are too large to save together.";

    juce::MemoryBlock host;
    processor->getStateInformation(host);
    EXPECT_EQ(processor->observation().status, onlyCurrent);
    EXPECT_FALSE(pomwick::state::isPairBlob(host.getData(), host.getSize()));
    pomwick::state::Prepared single;
    ASSERT_TRUE(pomwick::state::prepare(host.getData(), host.getSize(), single, nullptr).succeeded());
    // Shows which sound was kept: the samples must be those at level 0.25, not the other slot's
    // 0.5.
    EXPECT_EQ(single.patch.source->left, current.patch.source->left);

    // A patch file that had to leave the other sound out says so instead of plain success.
    const auto file = folderOf(home).getChildFile("long.pomwicktumblet");
    const auto saved = processor->savePatchFile(file);
    // The code is tooLarge although the file has been written, so a caller must not read a result
    // other than success as "nothing was saved".
    EXPECT_EQ(saved.code, Result::tooLarge);
    EXPECT_EQ(saved.message, onlyCurrent);
    EXPECT_EQ(processor->observation().status, onlyCurrent);
    EXPECT_TRUE(file.existsAsFile()) << "the current sound is saved";
}

TEST_F(WholeState, ResetComesBackToTheFirstStartingPoint)
{
    makeSession(*processor);
    const auto generation = processor->stateGeneration.load();
    processor->resetPatch();
    EXPECT_EQ(processor->stateGeneration.load(), generation + 1);
    EXPECT_EQ(processor->observation().status, "Pocket Pluck restored. Imported sounds stay in the drawer.");
    EXPECT_FALSE(processor->canUndo());
    // The value makeSession left behind: reset replaces the current sound without emptying the
    // other slot or switching.
    EXPECT_EQ(processor->abState(), 0x100) << "the A/B slots stay";
    EXPECT_EQ(processor->observation().label, "Pocket Pluck");
}

// While notes sound and the audio thread runs, every block plays either the old sound with the old
// values or the new sound with the new values.
TEST_F(WholeState, RestoresNeverMixTheOldSoundWithNewValues)
{
    prepare(48000.0, 128);
    juce::MemoryBlock states[2];
    for (int i = 0; i < 2; ++i)
    {
        auto patch = processor->patch();
        // Gives the two states 5 and 15 points, paired with cutoffs of 1000 and 5000. The point
        // count then tells which cutoff belongs to a sound.
        patch.sketch = drawn(5 + 10 * i, 0.1f);
        ASSERT_TRUE(processor->publish(patch, 0, true).succeeded());
        setValue(*processor, Id::bodyCutoff, i == 0 ? 1000.0f : 5000.0f);
        processor->getStateInformation(states[i]);
    }
    const auto cutoffFor = [](std::uint16_t count) { return count == 5 ? 1000.0f : 5000.0f; };

    std::atomic<bool> running{true};
    // The audio thread only counts, and the test judges the totals after the join.
    std::atomic<int> blocks{0}, mixed{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 128);
            juce::MidiBuffer midi;
            int n = 0;
            while (running.load())
            {
                midi.clear();
                // A new note starts at blocks 0, 50, 100 and so on, about every 133 ms of audio
                // (50 x 128 / 48000), so restores happen while notes sound.
                if (n++ % 50 == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
                processor->processBlock(buffer, midi);
                // Read on the audio thread between two blocks, so the patch and the value are
                // looked at after the same processBlock call. The pointer may be null as long as
                // no patch has been adopted.
                if (const auto* adopted = processor->publication().adoptedPatch())
                {
                    const float cutoff =
                        processor->currentSnapshot().sound[pomwick::sound::index(Id::bodyCutoff)];
                    // A patch with another count, such as the opening sound, has no known cutoff
                    // and is skipped. Without this condition cutoffFor would expect 5000 for it.
                    if ((adopted->sketch.count == 5 || adopted->sketch.count == 15) &&
                        cutoff != cutoffFor(adopted->sketch.count))
                        ++mixed;
                }
                ++blocks;
            }
        });
    int restored = 0;
    for (int i = 0; i < 200; ++i)
    {
        // Alternates between the two states, so each restore has to change both the sketch and the
        // cutoff.
        const auto& s = states[i % 2];
        restored += processor->restoreState(s.getData(), s.getSize(), true).succeeded() ? 1 : 0;
        processor->collect();
    }
    // Not a fatal assertion: leaving the test before the join would destroy a running std::thread,
    // which ends the whole program.
    EXPECT_EQ(restored, 200);
    running = false;
    audio.join();
    // Without at least one block played, the count of zero mixed blocks below would mean nothing.
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
}
} // namespace
