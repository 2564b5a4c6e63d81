// The header's menus and what they open, driven through the editor's menus collaborator: each menu's
// result goes straight to its function, so no popup and no chooser is shown.
#include "MenusFixture.h"

#include "pomwick/core/AbRequest.h"
#include "pomwick/editor/MenuTexts.h"
#include "pomwick/editor/PresetStepping.h"
#include "pomwick/library/BrowseOrder.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/library/UserPresets.h"
#include "pomwick_test/AudioFiles.h"

namespace
{
using MenusOfTheEditor = MenusFixture;

// The same menu call takes two paths: with the layer off, the choice is applied directly as an
// edit; with it on, the values wait for the slate to land, so they have to be read after settling.
TEST_F(MenusOfTheEditor, AWaveChoiceWithTheLayerOffIsOneUndoStepAndWithItOnGoesThroughTheSlate)
{
    setWaveLayer(false);
    // Guards the check further down: if 11 were already the chosen wave, it would pass without the
    // choice having done anything.
    ASSERT_NE(menus().bodySourceMenuId(), 11);
    const auto before = waveValues();
    // Undo may already be possible here, since the setup can leave steps of its own. Comparing
    // with this value after one undo shows that the choice added exactly one step.
    const bool couldUndo = processor->canUndo();
    menus().chooseWave(11);
    EXPECT_FALSE(editor->scene().busy()) << "no slate while the Wave layer is off";
    // A frame of zero length: the editor catches up with the processor's state while no clock
    // moves on.
    editor->advancePresentation(0.0f);
    EXPECT_EQ(menus().bodySourceMenuId(), 11);
    EXPECT_FLOAT_EQ(processor->parameter("bodyExtendedBandwidth"), 1.0f);
    ASSERT_TRUE(processor->canUndo());
    processor->undo();
    EXPECT_EQ(waveValues(), before) << "all seven values in one undo step";
    EXPECT_EQ(processor->canUndo(), couldUndo);

    setWaveLayer(true);
    menus().chooseWave(13);
    EXPECT_TRUE(editor->scene().busy()) << "the slate draws the new wave";
    EXPECT_EQ(waveValues(), before) << "nothing changes before the slate lands";
    // The new values arrive only when the slate lands, so reading the menu id before this would
    // still give the old wave.
    settleScene();
    editor->advancePresentation(0.0f);
    EXPECT_EQ(menus().bodySourceMenuId(), 13);

    // "Follow preset" is applied at once even with the layer on.
    menus().chooseWave(1);
    EXPECT_FALSE(editor->scene().busy());
    editor->advancePresentation(0.0f);
    EXPECT_EQ(menus().bodySourceMenuId(), 1);
}

// With the layer off, the wave that is already chosen has not been heard yet, so the first press
// must leave it alone. Stepping as well would skip it.
TEST_F(MenusOfTheEditor, TheFirstNextWaveOnASilentLayerOnlyTurnsItOn)
{
    setWaveLayer(false);
    const auto before = waveValues();
    menus().nextWave();
    EXPECT_TRUE(processor->patch().waveLayer);
    EXPECT_FALSE(editor->scene().busy());
    EXPECT_EQ(waveValues(), before);
    EXPECT_EQ(editor->sceneActions().target(pomwick::ui::SceneAction::nextWave).getName(), "Next wave");
    processor->undo();
    EXPECT_FALSE(processor->patch().waveLayer) << "turning the layer on is one undo step";
    editor->advancePresentation(0.0f);
    EXPECT_EQ(editor->sceneActions().target(pomwick::ui::SceneAction::nextWave).getName(),
              "Turn on the wave layer");

    // The undo above left the layer off again, so the first of these two calls turns it on and the
    // second is the first to change the wave.
    menus().nextWave();
    menus().nextWave();
    EXPECT_TRUE(editor->scene().busy()) << "the second one steps through the slate";
    settleScene();
    editor->advancePresentation(0.0f);
    EXPECT_NE(waveValues(), before);
}

TEST_F(MenusOfTheEditor, PresetArrowsFollowTheBrowseListAndWrap)
{
    // The browse order holds indices into the factory table, so its first entry need not be row 0.
    // The checks below compare against this index and not against a position in the list.
    const auto first = pomwick::presets::browseOrder().front();
    const auto saved = processor->soundPresets();
    ASSERT_FALSE(saved.empty());

    menus().stepPreset(false);
    // Saved sounds take the indices after the factory rows. With three saved sounds the last one
    // is factoryRowCount + 3 - 1, that is factoryRowCount + 2.
    EXPECT_EQ(processor->browsePresetIndex(),
              static_cast<std::int32_t>(pomwick::presets::factoryRowCount + saved.size() - 1))
        << "Previous from a fresh sound loads the last saved sound";
    menus().stepPreset(true);
    EXPECT_EQ(processor->browsePresetIndex(), static_cast<std::int32_t>(first))
        << "and Next wraps to the start";
    EXPECT_EQ(processor->observation().label,
              juce::String(std::string(pomwick::presets::factory[first].name)));
    EXPECT_EQ(pomwick::presets::factory[first].category, "Plucks");
    menus().stepPreset(true);
    EXPECT_EQ(processor->browsePresetIndex(), static_cast<std::int32_t>(pomwick::presets::browseOrder()[1]));
    EXPECT_TRUE(notice().isEmpty());
}

TEST_F(MenusOfTheEditor, ADamagedPresetIsSteppedOverWithItsReasonShown)
{
    // Three sounds of their own, each equal to no starting point.
    for (const auto* name : {"Zz 1", "Zz 2", "Zz 3"})
    {
        // Each pass adds 7 to the value the previous pass left, so the three sounds differ from
        // one another as well: the offsets are 7, 14 and 21.
        processor->parameter("texture", processor->parameter("texture") + 7.0f);
        ASSERT_TRUE(processor->saveUserPreset(name).succeeded());
    }
    // Another start lists them again without their states, which are read when loaded.
    editor.reset();
    // The editor was built over a reference to the old processor, so it had to be destroyed before
    // this assignment replaces what it refers to. The two calls after this repeat the fixture's
    // own setup for the new processor.
    processor = PomwickProcessor::createForApplication();
    processor->setPlayConfigDetails(0, 2, 48000.0, 512);
    processor->prepareToPlay(48000.0, 512);
    processor->loadUserPresets();
    editor = open(store());
    const auto file = userFolder().getChildFile("My sounds/Zz 2.ovpreset.json");
    // The file is damaged after the listing, so its row stays in the browse list. It is still JSON
    // text, but the key that held the state has another name, and the failure shows only when the
    // sound is loaded.
    ASSERT_TRUE(file.replaceWithText(
        file.loadFileAsString().replaceFirstOccurrenceOf("state_blob_b64", "state_blob")));
    const auto one = positionOf("Zz 1"), two = positionOf("Zz 2"), three = positionOf("Zz 3");
    ASSERT_TRUE(one && two && three);
    // The three rows must be neighbours, or a single step from the first would not meet the
    // damaged one.
    ASSERT_EQ(*two, *one + 1);
    ASSERT_EQ(*three, *two + 1);

    ASSERT_TRUE(processor->loadFactoryPreset(*one).succeeded());
    menus().stepPreset(true);
    // One press moves two rows: the middle row fails to load, the step goes on in the same
    // direction, and the reason stays in the notice although the third sound loaded well.
    EXPECT_EQ(processor->browsePresetIndex(), static_cast<std::int32_t>(*three));
    EXPECT_EQ(processor->observation().label, "Zz 3");
    EXPECT_EQ(notice(), pomwick::presets::UserPresets::unreadable);

    // The menu's own load says why too.
    menus().presetChosen(100 + static_cast<int>(*two));
    // Menu ids for presets are the browse index plus 100, so index 40 would be id 140. A direct
    // choice does not move on to a neighbour: the sound loaded before stays.
    EXPECT_EQ(processor->observation().label, "Zz 3");
    EXPECT_EQ(notice(), pomwick::presets::UserPresets::unreadable);
}

TEST_F(MenusOfTheEditor, SettingsWriteThePreferencesAndTheUndoableSwitches)
{
    menus().settingsChosen(1);
    EXPECT_TRUE(editor->reducedMotion());
    // Each call of store() builds a new preferences object, so the value does not come from the
    // one the editor holds. The fallback is the opposite of what is expected, so a missing key
    // fails the check.
    EXPECT_TRUE(store()->getBool("reducedMotion", false)) << "written to the preferences file";
    menus().settingsChosen(9);
    EXPECT_FALSE(processor->interfaceSounds.load());
    EXPECT_FALSE(store()->getBool("interfaceSounds", true));

    // Starts from a known state: item 7 is a toggle and must have something to turn off.
    setWaveLayer(true);
    const bool bends = processor->patch().sketchBendsNotes;
    menus().settingsChosen(8);
    EXPECT_NE(processor->patch().sketchBendsNotes, bends);
    menus().settingsChosen(7);
    EXPECT_FALSE(processor->patch().waveLayer);
    auto state = menus().settingsState();
    EXPECT_FALSE(state.waveLayer);
    // The steps come back in reverse order: the first undo restores the layer, the second the note
    // bending. Neither preference above takes an undo step, or two would not be enough.
    processor->undo();
    processor->undo();
    EXPECT_TRUE(processor->patch().waveLayer);
    EXPECT_EQ(processor->patch().sketchBendsNotes, bends);
}

TEST_F(MenusOfTheEditor, ArtworkChoicesAreKept)
{
    menus().settingsChosen(22);
    EXPECT_EQ(editor->stage().skinName(), "Bundled");
    EXPECT_EQ(store()->getString("artworkSkinManifest", "-"), "");
    menus().settingsChosen(40);
    EXPECT_EQ(editor->stage().skinBuiltInId(), "thanksgiving");
    // A built-in skin is stored as its id behind a "builtin:" prefix.
    EXPECT_EQ(store()->getString("artworkSkinManifest", "-"), "builtin:thanksgiving");
    EXPECT_TRUE(notice().isEmpty());
    // An unknown id is refused with false, and the notice gives the reason after the fixed opening
    // words.
    EXPECT_FALSE(menus().artwork.loadBuiltIn("nope"));
    EXPECT_TRUE(notice().startsWith("Artwork was not changed. "));
}

TEST_F(MenusOfTheEditor, RandomSoundWhileAnotherRequestWaitsSaysSo)
{
    auto& requests = processor->abRequests();
    // The posted request stays pending until messages are pumped, which keeps the slot occupied
    // for the checks that follow.
    requests.post(PomwickProcessor::AbRequest::copySlot, 0);
    ASSERT_NE(requests.pending(), PomwickProcessor::AbRequest::none);
    // A marker value: a shake restarts this clock at 0, so finding 10 again shows that none was
    // started.
    editor->presentation().cloudClock = 10.0f;
    menus().settingsChosen(32);
    EXPECT_EQ(notice(), pomwick::ui::texts::changeStillFinishing);
    EXPECT_EQ(editor->presentation().cloudClock, 10.0f) << "the cloud does not shake for nothing";

    pumpMessagesUntil([&] { return requests.pending() == PomwickProcessor::AbRequest::none; }, 2000);
    // The scene's action 10 posts the same request as settings item 32. With the slot free it is
    // accepted, and the cloud's clock restarts.
    menus().performSceneAction(10);
    EXPECT_EQ(requests.pending(), PomwickProcessor::AbRequest::randomSound);
    EXPECT_EQ(editor->presentation().cloudClock, 0.0f);
}

TEST_F(MenusOfTheEditor, ManualAndPresetsFolderGoThroughTheOpener)
{
    juce::StringArray opened;
    // Stands in for the system's opener, so no browser or file manager starts. The return value
    // tells the menus whether opening worked.
    menus().opener = [&opened](const juce::String& target)
    {
        opened.add(target);
        return true;
    };
    menus().settingsChosen(24);
    EXPECT_EQ(notice(), "Opening your browser...");
    menus().presetChosen(4);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], pomwick::ui::texts::manualAddress);
    // Compared as files and not as strings, so the test does not depend on how the path was
    // written.
    EXPECT_EQ(juce::File(opened[1]), userFolder());
    EXPECT_TRUE(userFolder().isDirectory());

    // When opening fails, the notice ends with the address itself, so it can still be reached by
    // hand.
    menus().opener = [](const juce::String&) { return false; };
    menus().settingsChosen(24);
    EXPECT_TRUE(notice().endsWith(pomwick::ui::texts::manualAddress));
}

TEST_F(MenusOfTheEditor, ADamagedPatchFileChangesNothingAndSaysWhy)
{
    const juce::File dir(juce::String(home.root().string()));
    // Moves the sound away from its starting state, so that a failed load which reset it would be
    // noticed.
    processor->parameter("texture", 55.0f);
    const auto broken = dir.getChildFile("Broken.pomwicktumblet");
    ASSERT_TRUE(broken.replaceWithText("not a sound at all"));
    const auto before = processor->observation().snapshot;
    const bool couldUndo = processor->canUndo();
    menus().files.complete(false, true, broken);
    EXPECT_FALSE(notice().isEmpty());
    EXPECT_EQ(processor->observation().snapshot.sound, before.sound);
    EXPECT_EQ(processor->canUndo(), couldUndo);
    // An empty file is what a cancelled chooser hands back. The refusal from the broken file must
    // still be showing, so cancelling neither clears nor replaces the notice.
    menus().files.complete(false, true, juce::File());
    EXPECT_FALSE(notice().isEmpty()) << "a cancelled chooser does nothing";
}

TEST_F(MenusOfTheEditor, AnAddedSoundJoinsTheObjectMenuAndABrokenOneSaysWhy)
{
    const juce::File dir(juce::String(home.root().string()));
    const auto wav = dir.getChildFile("KICK.WAV");
    // 4800 frames at 44100 Hz are about 0.11 seconds, short enough to be accepted.
    ASSERT_TRUE(pomwick::test::writeAudioFile(
        wav, {pomwick::test::AudioFileSpec::Format::wav, 44100, 1, 16, false, 4800, {}}));
    std::vector<std::pair<bool, bool>> asked;
    menus().files.showChooser = [&asked](bool save, bool patch) { asked.emplace_back(save, patch); };
    menus().objectChosen(pomwick::ui::addSoundId);
    ASSERT_EQ(asked, (std::vector<std::pair<bool, bool>>{{false, false}})) << "the chooser for a sound";
    menus().files.complete(false, false, wav);
    // The import runs on its own thread. The wait gives up after 20000 sleeps of a millisecond,
    // about 20 seconds, and the assertion after it turns a timeout into a failure.
    for (int i = 0; i < 20000 && processor->importing(); ++i)
        juce::Thread::sleep(1);
    ASSERT_FALSE(processor->importing());
    const auto names = processor->drawerNames();
    ASSERT_EQ(names.back(), "KICK");
    const auto rows = pomwick::ui::objectMenuRows(names);
    // Two more rows follow the sounds, so the newest sound is third from the end. Its id is its
    // drawer index plus one: with five names, the last has index 4 and id 5.
    EXPECT_EQ(rows[rows.size() - 3].text, "KICK");
    EXPECT_EQ(rows[rows.size() - 3].id, static_cast<int>(names.size()));
    ASSERT_NE(processor->patch().source, nullptr);
    EXPECT_EQ(processor->patch().source->name, "KICK");

    const auto broken = dir.getChildFile("broken.wav");
    ASSERT_TRUE(broken.replaceWithText("RIFF nonsense"));
    const auto source = processor->patch().source;
    menus().files.complete(false, false, broken);
    for (int i = 0; i < 20000 && processor->importing(); ++i)
        juce::Thread::sleep(1);
    EXPECT_EQ(processor->drawerNames().size(), names.size());
    // Compares the pointers: the patch must keep the very same source, not an equal one loaded
    // again.
    EXPECT_EQ(processor->patch().source, source);
    EXPECT_FALSE(processor->observation().status.isEmpty());
}

TEST_F(MenusOfTheEditor, DrawerChoicesStartTheHandOverOrWaitForIt)
{
    const auto current = processor->patch().drawerIndex;
    menus().objectChosen(current + 1);
    EXPECT_FALSE(editor->scene().busy()) << "the item that is already the sound does nothing";
    // Picks an id that is not the current sound. With index 0 current, id 1 would be that sound,
    // so id 2 (index 1) is used; with any other index current, id 1 (index 0) is.
    const int other = current == 0 ? 2 : 1;
    menus().objectChosen(other);
    EXPECT_TRUE(editor->scene().busy());
    menus().objectChosen(pomwick::ui::rummageId);
    // Replaces the rummage queued just before it. The id is one more than the index, so the queued
    // request carries `other` as its drawer index.
    menus().objectChosen(other + 1);
    using FollowUp = pomwick::scene::SceneInteraction::FollowUp;
    EXPECT_EQ(editor->scene().followUps(), (std::vector<FollowUp>{{true, other}}))
        << "one queued drawer request, the newest";
    // A popup closed without a choice gives 0, which must leave the queue as it is.
    menus().objectChosen(0);
    EXPECT_EQ(editor->scene().followUps().size(), 1u);
}

TEST_F(MenusOfTheEditor, TheSketchMenuDrawsClearsAndPicks)
{
    menus().sketchChosen(154);
    const auto steps = processor->patch().sketch;
    EXPECT_GT(steps.count, 0);
    // Sets flags by hand, since clearing has to reset them along with the steps and a drawn sketch
    // need not have any set.
    auto flagged = steps;
    flagged.reverse = true;
    flagged.jitter = true;
    processor->edit(flagged);
    menus().sketchChosen(3);
    const auto cleared = processor->patch().sketch;
    EXPECT_EQ(cleared.count, 0);
    EXPECT_FALSE(cleared.reverse || cleared.doubleSpeed || cleared.jitter);
    // One undo brings back the steps and the flags together, so clearing is a single edit.
    processor->undo();
    EXPECT_EQ(processor->patch().sketch.count, steps.count);
    EXPECT_TRUE(processor->patch().sketch.reverse);
    const auto before = processor->patch().sketch;
    // Neither id names a sketch, so both must leave the current one alone.
    menus().sketchChosen(99);
    menus().sketchChosen(160);
    EXPECT_EQ(processor->patch().sketch.count, before.count);
}

// The sketch menu opens on the chooser that opens it, beside the "Random sketch" tool, at every size
// the window allows and with the keyboard shown or hidden: never over the keyboard.
TEST_F(MenusOfTheEditor, TheSketchMenuOpensOverTheStripsChooserAtEverySize)
{
    auto* layer = editor->soundEditorLayer();
    ASSERT_NE(layer, nullptr);
    struct Size
    {
        int width, height;
    };
    for (const bool keys : {true, false})
        for (const auto size :
             {Size{960, 640}, Size{1180, 718}, Size{1180, 866}, Size{1400, 860}, Size{1888, 1392}})
        {
            editor->setSize(size.width, size.height);
            // The button toggles, and the keyboard's state carries over from the previous size, so
            // it is clicked only when the state differs from the one wanted.
            if (layer->keyboardShown() != keys)
                layer->keys().onClick();
            const auto& chooser = layer->chooser();
            // Every rectangle is converted to the editor's coordinates, since the chooser, the
            // tool and the menu area can only be compared in one space.
            const auto chooserArea = editor->getLocalArea(&chooser, chooser.getLocalBounds());
            const auto area = menus().sketchMenuArea();
            const auto where = juce::String(size.width) + " x " + juce::String(size.height) +
                               (keys ? " with the keyboard" : " without the keyboard");
            EXPECT_EQ(area, chooserArea) << where;
            const auto tool = editor->getLocalArea(&layer->tool(7), layer->tool(7).getLocalBounds());
            // Two pixels of slack, either way, between the tool's right edge and the menu's left
            // edge.
            EXPECT_LE(std::abs(area.getX() - tool.getRight()), 2)
                << where << ": " << area.toString() << " beside " << tool.toString();
            EXPECT_EQ(area.getCentreY(), tool.getCentreY()) << where;
        }
}
} // namespace

namespace
{
// What the header's notice shows once the processor has finished with a file: frames run while the
// import works on its own thread, as the editor's timer runs them.
juce::String noticeAfter(PomwickEditor& editor, PomwickProcessor& processor)
{
    for (int i = 0; i < 20000 && processor.importing(); ++i)
        juce::Thread::sleep(1);
    // The status reaches the notice during a frame, so one has to run after the import ends; a
    // sixtieth of a second uses up almost none of the notice's time.
    editor.advancePresentation(1.0f / 60.0f);
    return editor.presentation().notice;
}
} // namespace

TEST_F(MenusOfTheEditor, EveryStatusSentenceShowsInTheNoticeAndARepeatedOneShowsAgain)
{
    const juce::File dir(juce::String(home.root().string()));
    const auto bad = dir.getChildFile("bad.wav");
    juce::MemoryBlock noise(100 * 1024);
    // A fixed seed gives the same bytes on every run, so the refusal is repeatable.
    juce::Random random(7);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    ASSERT_TRUE(bad.replaceWithData(noise.getData(), noise.getSize()));
    const auto longSound = dir.getChildFile("long.wav");
    // 40 * 44100 is 1,764,000 frames, a valid file that can be refused only for its length.
    ASSERT_TRUE(pomwick::test::writeAudioFile(
        longSound, {pomwick::test::AudioFileSpec::Format::wav, 44100, 1, 16, false, 40 * 44100, {}}));
    const auto shortSound = dir.getChildFile("short.wav");
    ASSERT_TRUE(pomwick::test::writeAudioFile(
        shortSound, {pomwick::test::AudioFileSpec::Format::wav, 44100, 1, 16, false, 4800, {}}));

    struct Case
    {
        const char* what;
        bool save, patch;
        juce::File file;
        juce::String sentence; // empty: the control state's own refusal, whatever its words
    };
    // The order matters: the repeated refusal comes last, after two accepted files, and the checks
    // at the end rely on the refusals being collected in this sequence.
    const std::vector<Case> cases{
        {"100 KB of random bytes named bad.wav", false, false, bad, {}},
        {"a 40-second sound", false, false, longSound, {}},
        {"a short sound", false, false, shortSound,
         "Sound added to the drawer. Set Original note in Details if needed."},
        {"a saved patch", true, true, dir.getChildFile("Kept"), "Sketch saved with its sound."},
        // The same refusal a second time, after the first has gone: shown again.
        {"bad.wav again", false, false, bad, {}},
    };
    juce::StringArray refusals;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without an empty notice to start from, a sentence left over from the previous case could
        // pass for the new one.
        editor->advancePresentation(9.0f); // the notice before has gone
        ASSERT_TRUE(notice().isEmpty());
        menus().files.complete(c.save, c.patch, c.file);
        const auto shown = noticeAfter(*editor, *processor);
        EXPECT_FALSE(shown.isEmpty()) << "nothing shown";
        EXPECT_EQ(shown, processor->observation().status);
        if (c.sentence.isNotEmpty())
            EXPECT_EQ(shown, c.sentence);
        else
            refusals.add(shown);
        // True for the first case alone: the second refusal makes the count 2 before this line is
        // reached, so the picture is taken once.
        if (refusals.size() == 1 && c.sentence.isEmpty())
            keepPictures(*editor, "status-refusal");
        // It lasts as long as any notice.
        editor->advancePresentation(7.5f);
        // Still there after 7.5 seconds, while the 9 more at the start of the next case are enough
        // to clear it.
        EXPECT_EQ(notice(), shown);
    }
    // Entries 0 and 2 come from the same random bytes, entry 1 from the long sound.
    ASSERT_EQ(refusals.size(), 3);
    EXPECT_NE(refusals[0], refusals[1]) << "a damaged file and a long one are refused for their own reasons";
    EXPECT_EQ(refusals[2], refusals[0]);
}
