/*
 * Saves, lists and loads sounds through the processor, with preset files in the fixture's
 * temporary home. Starting points and saved sounds share one run of positions, starting points
 * first, and one call loads either kind. The label comes from comparing the current sound with the
 * listed ones, so edits, saves and loads all show up in it. Several tests replace the processor
 * but keep the home, which stands for a restart: the new one knows the files only after it is
 * asked to list them.
 */
#include "ProcessorFixture.h"

#include "pomwick/library/SoundPresets.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/library/UserPresets.h"

#include <gtest/gtest.h>

using pomwick::control::Result;
using pomwick::presets::factory;

namespace
{
// The path hangs on the fixture's home and not on the processor, so it stays valid when a test
// replaces the processor.
const juce::File userFolder(const ProcessorFixture& f)
{
    return juce::File(f.home.data().string()).getChildFile("OvelkinStudios/OvkPomwickTumblet/Presets/User");
}

// Turns a name into the position that loading expects: the saved sound at index k sits at
// factory.size() + k. The comparison is case-sensitive and the first match wins.
std::optional<std::size_t> positionOf(const PomwickProcessor& p, const juce::String& name)
{
    const auto saved = p.soundPresets();
    for (std::size_t k = 0; k < saved.size(); ++k)
        if (saved[k].name == name)
            return factory.size() + k;
    return std::nullopt;
}
} // namespace

// The favorites are listed with no state bytes, and the loop further down shows that they load all
// the same. An empty state in the list therefore doesn't mean a broken preset.
TEST(SavedSounds, TheFavoritesArriveAfterTheStartingPointsWithoutStateBytes)
{
    ProcessorFixture f;
    const auto saved = f.processor->soundPresets();
    ASSERT_GE(saved.size(), pomwick::presets::soundPresets().size());
    ASSERT_EQ(pomwick::presets::soundPresets().size(), 3u);
    EXPECT_EQ(saved[0].name, "Ice Cream Truck On Jupiter");
    EXPECT_EQ(saved[1].name, "Digital POP-corn");
    EXPECT_EQ(saved[2].name, "Mosquito's on a Mission");
    // The home is new and has no user presets, so every listed sound must be a favorite.
    for (const auto& s : saved)
    {
        EXPECT_EQ(s.category, "Favorites");
        EXPECT_EQ(s.state.getSize(), 0u);
    }

    for (std::size_t k = 0; k < 3; ++k)
    {
        const auto position = factory.size() + k;
        const auto r = f.processor->loadFactoryPreset(position);
        ASSERT_EQ(r.code, Result::success) << r.message;
        const auto o = f.processor->observation();
        EXPECT_EQ(o.label, saved[k].name);
        EXPECT_EQ(o.status, saved[k].name);
        EXPECT_EQ(f.processor->factoryPresetIndex(), static_cast<std::int32_t>(position));
        EXPECT_EQ(f.processor->browsePresetIndex(), static_cast<std::int32_t>(position));
    }
    // Positions count from zero, so this sum is the first one past the end of the list.
    const auto beyond = f.processor->loadFactoryPreset(factory.size() + saved.size());
    EXPECT_EQ(beyond.code, Result::refused);
    EXPECT_EQ(beyond.message, "Preset unavailable. Choose another musical starting point.");
}

TEST(SavedSounds, SaveRescanLoadGivesTheSameSoundUnderItsOwnName)
{
    ProcessorFixture f;
    const auto folder = userFolder(f);
    pomwick::ControlHistory::Snapshot savedSound;
    {
        ASSERT_EQ(f.processor->loadFactoryPreset(21).code, Result::success);
        f.setParameter("texture", 133.0f);
        f.setParameter("bodyCutoff", 2345.0f);
        auto p = f.processor->patch();
        p.sketch.points[0] = {0.25f, 0.75f, false};
        // The sketch point has to go in through a published patch, since it isn't a parameter. The
        // label's star then marks a starting point that has been edited.
        ASSERT_EQ(f.processor->publish(p, 0, true).code, Result::success);
        EXPECT_EQ(f.processor->observation().label, "Chalk Current*");

        // The spaces around the name are removed before it becomes the file name and the label.
        const auto saved = f.processor->saveUserPreset("  Night Lead ");
        ASSERT_EQ(saved.code, Result::success) << saved.message;
        EXPECT_EQ(saved.message, "Preset saved: Night Lead");
        EXPECT_EQ(f.processor->observation().status, "Preset saved: Night Lead");
        EXPECT_TRUE(folder.getChildFile("My sounds/Night Lead.ovpreset.json").existsAsFile());
        // Saving lists the folder again: the current sound is now that saved sound.
        EXPECT_EQ(f.processor->observation().label, "Night Lead");
        // The lookup ignores case and answers with the spelling under which the preset was saved.
        EXPECT_EQ(f.processor->userPresetNamed("night LEAD"), "Night Lead");

        // Another spelling of the name replaces that preset and keeps its name.
        f.setParameter("texture", 140.0f);
        const auto again = f.processor->saveUserPreset("NIGHT LEAD");
        ASSERT_EQ(again.code, Result::success) << again.message;
        EXPECT_TRUE(again.message.startsWith("Preset saved: Night Lead")) << again.message;
        EXPECT_NE(again.message, "Preset saved: NIGHT LEAD");
        // Taken after the second save, so the sound to get back has texture 140 and not 133.
        savedSound = f.processor->observation().snapshot;

        // Merging the same presets again changes nothing.
        const auto before = f.processor->soundPresets().size();
        f.processor->loadUserPresets();
        f.processor->loadUserPresets();
        EXPECT_EQ(f.processor->soundPresets().size(), before);
    }

    // A new processor, as the application starts it, in the same home: it lists the folder only when
    // asked (an editor opens, a preset is chosen), and reads a preset's state only when it is loaded.
    f.processor = PomwickProcessor::createForApplication();
    EXPECT_FALSE(positionOf(*f.processor, "Night Lead").has_value()) << "a start does not scan";
    f.processor->loadUserPresets();
    // The position is looked up in this processor's own list, which starts out without the user
    // presets.
    const auto position = positionOf(*f.processor, "Night Lead");
    ASSERT_TRUE(position.has_value());
    // Listing the folder doesn't touch the current sound, which is still the opening one.
    EXPECT_EQ(f.processor->observation().label, "Pocket Pluck");
    ASSERT_EQ(f.processor->loadFactoryPreset(*position).code, Result::success);
    const auto o = f.processor->observation();
    EXPECT_EQ(o.label, "Night Lead");
    EXPECT_FLOAT_EQ(f.processor->parameter("texture"), 140.0f);
    EXPECT_FLOAT_EQ(f.processor->parameter("bodyCutoff"), 2345.0f);
    EXPECT_EQ(o.snapshot.patch.sketch.points[0].y, 0.75f);
    // Comparing the snapshots covers the whole sound and its controls, not only the values this
    // test changed.
    EXPECT_EQ(o.snapshot.patch.drawerIndex, savedSound.patch.drawerIndex);
    EXPECT_EQ(o.snapshot.sound, savedSound.sound);
    EXPECT_EQ(o.snapshot.controls, savedSound.controls);

    // The star follows the values and not a flag that an edit sets: it appears at 141 and goes
    // away when the texture returns to 140. The browsing position stays on the preset meanwhile.
    f.setParameter("texture", 141.0f);
    EXPECT_EQ(f.processor->observation().label, "Night Lead*");
    EXPECT_EQ(f.processor->browsePresetIndex(), static_cast<std::int32_t>(*position));
    f.setParameter("texture", 140.0f);
    EXPECT_EQ(f.processor->observation().label, "Night Lead");
}

// Each failure has to give a code and a sentence that tells the user what to do. The three causes
// are a missing preset store, an unusable name and a path that is already taken.
TEST(SavedSounds, SavingFailuresAreReportedAndNeverCalledSaved)
{
    ProcessorFixture f;
    // Without its preset store the processor can neither save nor find a name, and it must say so
    // instead of crashing.
    f.processor->userPresets.reset();
    const auto none = f.processor->saveUserPreset("X");
    EXPECT_EQ(none.code, Result::failed);
    EXPECT_EQ(none.message, "Presets cannot be saved here. Use Save sound as... instead.");
    EXPECT_EQ(f.processor->userPresetNamed("X"), "");

    f.processor->setUserPresetFolder(userFolder(f));
    // Spaces alone are trimmed to nothing, which is below the minimum of one character.
    const auto badName = f.processor->saveUserPreset("   ");
    EXPECT_EQ(badName.code, Result::failed);
    EXPECT_EQ(badName.message, "Give the preset a name of 1 to 64 characters.");
    EXPECT_EQ(f.processor->observation().status, "Give the preset a name of 1 to 64 characters.");

    // A directory with the preset's exact file name takes up the path, so the save can't put its
    // file there.
    userFolder(f).getChildFile("My sounds/Blocked.ovpreset.json").createDirectory();
    const auto blocked = f.processor->saveUserPreset("Blocked");
    EXPECT_EQ(blocked.code, Result::failed);
    EXPECT_EQ(blocked.message,
              "Another file is in the way in your presets folder. Choose another name, or move that file.");
}

// This source comes from no drawer, hence the index of -1, and matches no listed sound. There is
// no name to put a star behind, so the edited sound gets the general label.
TEST(SavedSounds, AnEditedImportedSoundIsACustomSound)
{
    ProcessorFixture f;
    auto p = f.processor->patch();
    auto imported = std::make_shared<pomwick::Source>();
    imported->left.assign(4800, 0.1f);
    imported->name = "Imported";
    p.source = imported;
    p.drawerIndex = -1;
    auto& control = f.processor->controlState();
    pomwick::ColdControlState::Adoption adoption;
    ASSERT_EQ(control.publishImpl(p, 0, true, &adoption).code, Result::success);
    f.setParameter("texture", 100.0f);
    EXPECT_EQ(f.processor->observation().label, "Custom sound");
}

// One row passes through all of this. The second call finds it by its id and renames it. The third
// has a new id, but the category and the name match when case is ignored, so it takes over the
// same row along with its id. The list grows by one in total.
TEST(SavedSounds, APresetWhoseNameChangedKeepsItsPlace)
{
    ProcessorFixture f;
    juce::MemoryBlock blob;
    // The first three entries need a state that can be read, so they use the current sound's own
    // encoding. The last entry's four bytes can't be decoded, and it never gets a row.
    ASSERT_TRUE(f.processor->encodeSound(blob).succeeded());
    auto& control = f.processor->controlState();
    const auto count = control.soundPresets().size();
    control.addSoundPresets({{"id-1", "First", "My sounds", 0, blob, {}, 0}});
    control.addSoundPresets({{"id-1", "Renamed", "My sounds", 0, blob, {}, 0}});
    control.addSoundPresets({{"id-2", "renamed", "My sounds", 0, blob, {}, 0}});
    control.addSoundPresets({{"id-3", "Broken", "My sounds", 0, juce::MemoryBlock("junk", 4), {}, 0}});
    const auto list = control.soundPresets();
    ASSERT_EQ(list.size(), count + 1) << "replaced in place by id, then by category and name; junk skipped";
    EXPECT_EQ(list.back().name, "renamed");
    EXPECT_EQ(list.back().presetId, "id-2");
}

TEST(SavedSounds, EveryStartingPointIsRecognisedAsItselfAndNoOther)
{
    // Loading row i and finding index i means no earlier row matches it: all pairs are told apart.
    ProcessorFixture f;
    for (std::size_t i = 0; i < factory.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "row " << i << " " << factory[i].name);
        // No new processor is made between rows, so each load also has to replace everything the
        // previous row set that would affect recognition.
        ASSERT_EQ(f.processor->loadFactoryPreset(i).code, Result::success);
        EXPECT_EQ(f.processor->factoryPresetIndex(), static_cast<std::int32_t>(i));
        const auto o = f.processor->observation();
        EXPECT_EQ(o.label, juce::String(std::string(factory[i].name)));
        EXPECT_EQ(o.status, juce::String(std::string(factory[i].description)));
    }
}

// Listing and reading are separate steps, so a damaged file shows only when its preset is chosen.
// The failure must then leave both the current sound and the other presets alone.
TEST(SavedSounds, AListedPresetIsReadWhenLoadedAndItsFailureIsThatLoads)
{
    ProcessorFixture f;
    ASSERT_EQ(f.processor->loadFactoryPreset(21).code, Result::success);
    f.setParameter("texture", 133.0f);
    ASSERT_EQ(f.processor->saveUserPreset("Kept").code, Result::success);
    ASSERT_EQ(f.processor->loadFactoryPreset(5).code, Result::success);
    ASSERT_EQ(f.processor->saveUserPreset("Spoilt").code, Result::success);
    const auto folder = userFolder(f);

    // Another start lists both without reading their states.
    f.processor = PomwickProcessor::createForApplication();
    f.processor->loadUserPresets();
    const auto kept = positionOf(*f.processor, "Kept");
    const auto spoilt = positionOf(*f.processor, "Spoilt");
    ASSERT_TRUE(kept && spoilt);
    const auto file = folder.getChildFile("My sounds/Spoilt.ovpreset.json");
    const auto text = file.loadFileAsString();
    // Renaming the key takes the state away but leaves the rest of the file as it was. It happens
    // after the listing, so the preset still has a position to load from.
    ASSERT_TRUE(file.replaceWithText(text.replaceFirstOccurrenceOf("state_blob_b64", "state_blob")));

    // Loads a third sound first, different from both presets, so that a failed load that changed
    // anything would be noticed.
    f.processor->loadFactoryPreset(2);
    const auto before = f.processor->observation().snapshot;
    const auto failed = f.processor->loadFactoryPreset(*spoilt);
    EXPECT_EQ(failed.code, Result::unavailable);
    EXPECT_EQ(failed.message, pomwick::presets::UserPresets::unreadable);
    EXPECT_EQ(f.processor->observation().status, pomwick::presets::UserPresets::unreadable);
    EXPECT_EQ(f.processor->observation().snapshot.sound, before.sound) << "the sound is unchanged";

    ASSERT_EQ(f.processor->loadFactoryPreset(*kept).code, Result::success);
    EXPECT_EQ(f.processor->observation().label, "Kept");
    EXPECT_FLOAT_EQ(f.processor->parameter("texture"), 133.0f);
    // The test never sets the glide time itself, so this value shows that the preset brings back
    // more than the edited control.
    EXPECT_FLOAT_EQ(f.processor->parameter("glideTime"), 55.0f);
}
