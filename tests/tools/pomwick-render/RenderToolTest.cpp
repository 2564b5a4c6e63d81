#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Runs the tool with a temporary home; stderr is merged into the output.
Run runTool(const juce::StringArray& arguments)
{
    juce::StringArray command;
    command.add(POMWICK_RENDER_PATH);
    command.addArray(arguments);
    juce::ChildProcess process;
    Run run;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    run.exitCode = static_cast<int>(process.getExitCode());
    return run;
}

juce::StringArray lines(const juce::String& text)
{
    auto result = juce::StringArray::fromLines(text.trimEnd());
    result.removeEmptyStrings();
    return result;
}
} // namespace

class RenderTool : public ::testing::Test
{
protected:
    pomwick::test::TemporaryHome home;
    juce::File dir{juce::String(home.root().string())};
};

TEST_F(RenderTool, ListsTheParametersInOrderWithTheirRanges)
{
    const auto run = runTool({"--set", "balance=0.5", "--list-parameters"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto rows = lines(run.output);
    ASSERT_EQ(rows.size(), 221);
    const auto first = juce::StringArray::fromTokens(rows[0], "\t", "");
    EXPECT_EQ(first.joinIntoString("|"), "pace|Pace|2|16|4|1|4");
    EXPECT_TRUE(rows[8].startsWith("balance\tObject / Wave\t0\t1\t0.35\t1\t0.5")) << rows[8];
    EXPECT_TRUE(rows[220].startsWith("masterTrim\tMaster\t-12\t12\t0\t1\t0")) << rows[220];
    int locked = 0;
    for (const auto& row : rows)
        if (juce::StringArray::fromTokens(row, "\t", "")[5] == "0")
            ++locked;
    EXPECT_EQ(locked, 20);
}

TEST_F(RenderTool, InfoGivesNameLatencyAndTail)
{
    const auto run = runTool({"--info", "--rate", "44100"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(lines(run.output).joinIntoString("|"), "name: Pomwick Tumblet|latency: 129|tail: 12");
}

TEST_F(RenderTool, RendersADenseMidiFileToFiniteAudio)
{
    juce::MidiMessageSequence track;
    for (int i = 0; i < 3000; ++i)
    {
        const double t = i * 0.001;
        track.addEvent(juce::MidiMessage::noteOn(1 + i % 16, 36 + i % 60, 0.8f), t * 960.0 * 2.0);
        track.addEvent(juce::MidiMessage::noteOff(1 + i % 16, 36 + i % 60), (t + 0.05) * 960.0 * 2.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(track);
    const auto midiFile = dir.getChildFile("dense.mid");
    {
        juce::FileOutputStream out(midiFile);
        ASSERT_TRUE(file.writeTo(out));
    }
    const auto wav = dir.getChildFile("dense.wav");
    const auto run = runTool({"--midi", midiFile.getFullPathName(), "--seconds", "4", "--block", "256",
                              "--out", wav.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(lines(run.output).strings.getLast().startsWith("rendered 192000 frames at 48000 Hz in "))
        << run.output;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(wav.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 32u);
    EXPECT_TRUE(reader->usesFloatingPointData);
    EXPECT_EQ(reader->lengthInSamples, 192000);
    juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(audio.getSample(c, i)));
    EXPECT_LT(audio.getMagnitude(0, audio.getNumSamples()), 1.0f);
}

TEST_F(RenderTool, SavedStateRestoresTheValues)
{
    const auto state = dir.getChildFile("state.bin");
    ASSERT_EQ(
        runTool({"--set", "texture=150", "--seconds", "0", "--save-state", state.getFullPathName()}).exitCode,
        0);
    const auto run = runTool({"--state", state.getFullPathName(), "--list-parameters"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(lines(run.output)[1].endsWith("\t150")) << lines(run.output)[1];

    // The file is the state blob; a damaged one is refused and nothing is written.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(state.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString().substring(0, 4), "1KTP");
    const auto damaged = dir.getChildFile("damaged.bin");
    ASSERT_TRUE(damaged.replaceWithData(bytes.getData(), bytes.getSize() - 1));
    const auto out = dir.getChildFile("never.wav");
    const auto refused = runTool({"--state", damaged.getFullPathName(), "--out", out.getFullPathName()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(lines(refused.output).size(), 1) << refused.output;
    EXPECT_TRUE(refused.output.contains("This sketch could not be opened.")) << refused.output;
    EXPECT_FALSE(out.exists());
}

TEST_F(RenderTool, BadInputIsOneLineOnStderrExitTwoAndWritesNothing)
{
    const auto out = dir.getChildFile("never.wav");
    const juce::StringArray cases[] = {
        {"--set", "noSuchParameter=1", "--out", out.getFullPathName()},
        {"--state", dir.getChildFile("missing.bin").getFullPathName(), "--out", out.getFullPathName()},
        {"--midi", dir.getChildFile("missing.mid").getFullPathName(), "--out", out.getFullPathName()},
        {"--seconds", "x", "--out", out.getFullPathName()},
        {"--bogus"},
    };
    for (const auto& arguments : cases)
    {
        const auto run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.joinIntoString(" ");
        EXPECT_EQ(lines(run.output).size(), 1) << run.output;
        EXPECT_FALSE(out.exists());
    }
}

// The tool waits for the region worker, so the selected region and its flex bank are what the render
// plays: with flex on, an octave up lasts as long as the root note.
TEST_F(RenderTool, PlaysTheSelectedRegionWithItsFlexBank)
{
    const auto lastAudibleSecond = [&](const juce::String& note, const juce::String& flex) -> double
    {
        const auto wav = dir.getChildFile("region" + note + flex + ".wav");
        const auto run = runTool({"--set", "balance=1", "--set", "objectEnvelope=0", "--set", "sampleRegion=1",
                                  "--set", "sampleEnd=20", "--set", "sampleFlex=" + flex, "--note", note + ":0:4",
                                  "--seconds", "4", "--out", wav.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(
            format.createReaderFor(wav.createInputStream().release(), true));
        if (reader == nullptr)
            return -1.0;
        juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
        reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        const float threshold = audio.getMagnitude(0, 0, audio.getNumSamples()) * 0.001f;
        int last = 0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (std::abs(audio.getSample(0, i)) > threshold)
                last = i;
        return last / 48000.0;
    };
    const double root = lastAudibleSecond("43", "0");
    ASSERT_GT(root, 0.05);
    EXPECT_NEAR(lastAudibleSecond("55", "0") / root, 0.5, 0.1);
    EXPECT_NEAR(lastAudibleSecond("55", "1") / root, 1.0, 0.1);
}

TEST_F(RenderTool, PlaysLibrarySketchesAndSurpriseSounds)
{
    const auto plain = lines(runTool({"--list-parameters"}).output);
    const auto surprised = runTool({"--surprise", "77", "--list-parameters"});
    ASSERT_EQ(surprised.exitCode, 0) << surprised.output;
    const auto rows = lines(surprised.output);
    ASSERT_EQ(rows.size(), plain.size());
    EXPECT_EQ(rows[0], plain[0]); // "pace" is never drawn
    int changed = 0;
    for (int i = 0; i < rows.size(); ++i)
        changed += rows[i] != plain[i] ? 1 : 0;
    EXPECT_GT(changed, 40);

    // The sketch moves the sound while a note is held, so two pictures render differently.
    const auto render = [this](const char* option, const char* value, const char* name)
    {
        const auto wav = dir.getChildFile(name);
        const auto run = runTool({option, value, "--set", "sketchAmount=1", "--note", "48:0:1.5", "--seconds",
                                  "1.5", "--out", wav.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader(
            format.createReaderFor(wav.createInputStream().release(), true));
        juce::AudioBuffer<float> audio(2, reader != nullptr ? static_cast<int>(reader->lengthInSamples) : 0);
        if (reader != nullptr)
            reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    const auto spiral = render("--sketch-picture", "51", "spiral.wav");
    const auto lightning = render("--sketch-picture", "45:9", "lightning.wav");
    const auto scribble = render("--sketch-style", "5:123", "scribble.wav");
    ASSERT_EQ(spiral.getNumSamples(), 72000);
    ASSERT_EQ(lightning.getNumSamples(), 72000);
    ASSERT_EQ(scribble.getNumSamples(), 72000);
    double a = 0.0, b = 0.0;
    for (int i = 0; i < spiral.getNumSamples(); ++i)
    {
        a += std::abs(static_cast<double>(spiral.getSample(0, i) - lightning.getSample(0, i)));
        b += std::abs(static_cast<double>(spiral.getSample(0, i) - scribble.getSample(0, i)));
    }
    EXPECT_GT(a, 1.0);
    EXPECT_GT(b, 1.0);
    EXPECT_GT(spiral.getMagnitude(0, spiral.getNumSamples()), 0.01f);
}

TEST_F(RenderTool, PlaysSceneCuesAndMascotCallsAtTheirTimes)
{
    const auto wav = dir.getChildFile("cues.wav");
    const auto run = runTool({"--cue", "object:1@0.5", "--mascot", "long@2.2", "--seconds", "3", "--block",
                              "256", "--out", wav.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(wav.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    const auto latency = 129 * 48000 / 44100; // about the rack's look-ahead
    // Nothing before the tap; the tapped object (no wait after a first tap) right after it.
    EXPECT_EQ(audio.getMagnitude(0, 0, 24000), 0.0f);
    EXPECT_GT(audio.getMagnitude(0, 24000, 4800 + latency), 1e-3f);
    // The long call starts at 2.2 s, after the safety stage, so without the rack's delay.
    const int call = 105600;
    EXPECT_GT(audio.getMagnitude(0, call, 4800), 1e-3f);

    for (const char* bad : {"object:4@1", "drawer@1", "slate@x", "slate", "object@-1", "audition:1@1"})
    {
        const auto refused = runTool({"--cue", bad, "--seconds", "1"});
        EXPECT_EQ(refused.exitCode, 2) << bad;
    }
    EXPECT_EQ(runTool({"--mascot", "medium@1", "--seconds", "1"}).exitCode, 2);
}
