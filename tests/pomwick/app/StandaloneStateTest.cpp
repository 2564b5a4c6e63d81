// The standalone application keeps the whole sound across a restart: a session stored in its settings
// file is restored at start and saved again, unchanged, at quit; a stored session it cannot open is
// kept beside the settings instead of being lost.
#include "ovk/ui/Locations.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick_test/TestEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Pomwick Tumblet";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = ovk::ui::Locations::applicationSupportFolder().getFullPathName();
    return options;
}

void storeSession(const juce::MemoryBlock& state)
{
    juce::PropertiesFile settings(settingsOptions());
    settings.setValue("filterState", state.toBase64Encoding());
    ASSERT_TRUE(settings.saveIfNeeded());
}

juce::MemoryBlock storedSession()
{
    juce::PropertiesFile settings(settingsOptions());
    juce::MemoryBlock state;
    EXPECT_TRUE(state.fromBase64Encoding(settings.getValue("filterState")));
    return state;
}

// Starts the application under a virtual display and lets it quit itself after a few seconds.
void runApplication()
{
    juce::ChildProcess app;
    ASSERT_TRUE(app.start(juce::StringArray{"xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", POMWICK_APP,
                                            "--quit-after-ms", "3000"}));
    const auto output = app.readAllProcessOutput();
    ASSERT_TRUE(app.waitForProcessToFinish(60000));
    ASSERT_EQ(app.getExitCode(), 0u) << output;
}

// A session unlike the opening sound: another drawer object, a root note, a drawn sketch, values, a
// master trim and an A/B pair.
juce::MemoryBlock aSession()
{
    auto processor = PomwickProcessor::createForApplication();
    const auto token = processor->stageDrawerSource(6);
    EXPECT_TRUE(token && processor->revealDrawerChoice(*token).succeeded());
    processor->parameter("bodyCutoff", 3300.0f);
    EXPECT_TRUE(processor->controlState().copyAb().succeeded());
    auto patch = processor->patch();
    patch.rootNote = 53;
    patch.sketch.count = 400;
    for (std::uint16_t i = 0; i < patch.sketch.count; ++i)
        patch.sketch.points[i] = {i / 400.0f, 0.5f + 0.3f * std::sin(i * 0.07f), i % 50 == 0};
    EXPECT_TRUE(processor->publish(patch, 0, true).succeeded());
    processor->parameter("tail", 640.0f);
    processor->parameter("masterTrim", -3.0f);
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    return state;
}

TEST(StandaloneState, TheWholeSoundSurvivesARestart)
{
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    const auto session = aSession();
    storeSession(session);
    runApplication();
    // Restored at start and saved at quit: the very same bytes.
    EXPECT_EQ(storedSession(), session);
}

TEST(StandaloneState, ASessionItCannotOpenIsKept)
{
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    auto damaged = aSession();
    damaged.setSize(damaged.getSize() - 1);
    storeSession(damaged);
    runApplication();
    const auto kept = ovk::ui::Locations::applicationSupportFolder().findChildFiles(
        juce::File::findFiles, false, "Refused session *.pomwicktumblet");
    ASSERT_EQ(kept.size(), 1);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(kept[0].loadFileAsData(bytes));
    EXPECT_EQ(bytes, damaged);
    EXPECT_NE(storedSession(), damaged) << "the application saved its own sound at quit";
}
} // namespace
