/*
 * Runs the finished command-line tool as a child process and checks it from outside: its exit
 * code, its two output streams and the files it leaves. Tests build their inputs in a temporary
 * home folder, run the tool, then read the WAV, state or patch file back and measure it. For
 * failing runs, an output that exists beforehand or a listing of the folder is compared
 * afterwards, so a partial or temporary file shows. A file saved by one run is often the input of
 * the next, so the first run is asserted before its file is used. One test starts the tool without
 * waiting, to send it signals.
 */
#include "MidiBytes.h"
#include "RenderOptions.h"
#include "pomwick/library/UserPresets.h"
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/Subprocess.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using pomwick::test::Subprocess;

// What one finished run left behind. The exit code starts at -1, which no test takes for success
// or refusal.
struct ToolRun
{
    int exitCode = -1;
    juce::String output; // stdout
    juce::String errors; // stderr
};

// Waits for the tool to end. A timeout is reported here as a failure, and the result is still
// returned, so callers go on to check the exit code and text of a run that was stopped.
ToolRun runTool(const juce::StringArray& arguments, Subprocess::Options options = {})
{
    std::vector<std::string> args;
    for (const auto& a : arguments)
        args.push_back(a.toStdString());
    const auto run = Subprocess::run(POMWICK_RENDER_PATH, args, options);
    EXPECT_FALSE(run.timedOut) << arguments.joinIntoString(" ");
    return {run.exitCode, juce::String::fromUTF8(run.out.c_str()), juce::String::fromUTF8(run.err.c_str())};
}

juce::StringArray lines(const juce::String& text)
{
    // Blank lines and the final line break do not count, so a size of 1 means one line with text.
    auto result = juce::StringArray::fromLines(text.trimEnd());
    result.removeEmptyStrings();
    return result;
}
} // namespace

class RenderTool : public ::testing::Test
{
protected:
    // Declared before the folder below, which takes its path from it; members are built in this
    // order.
    pomwick::test::TemporaryHome home;
    juce::File dir{juce::String(home.root().string())};

    // The write is checked here, so a test does not mistake an input that failed to appear for a
    // refusal.
    juce::File write(const char* name, const pomwick::test::Bytes& bytes)
    {
        const auto f = dir.getChildFile(name);
        EXPECT_TRUE(f.replaceWithData(bytes.data(), bytes.size()));
        return f;
    }

    // An existing output the failed runs must leave alone.
    juce::File previous(const char* name)
    {
        const auto f = dir.getChildFile(name);
        EXPECT_TRUE(f.replaceWithText("previous"));
        return f;
    }

    // The folder's files, hidden ones included: a failed run leaves no temporary file.
    juce::StringArray files() const
    {
        juce::StringArray names;
        for (const auto& e :
             juce::RangedDirectoryIterator(dir, false, "*", juce::File::findFilesAndDirectories))
            names.add(e.getFile().getFileName());
        // Sorted, as the directory order is not fixed and the listings are compared whole.
        names.sort(false);
        return names;
    }

    // A refused run: exit 2, one line on stderr that says why, nothing on stdout.
    static void expectRefused(const ToolRun& run, const juce::String& what, const juce::String& reason)
    {
        EXPECT_EQ(run.exitCode, 2) << what;
        EXPECT_EQ(lines(run.errors).size(), 1) << what << ": " << run.errors;
        EXPECT_TRUE(run.errors.startsWith("pomwick-render: ")) << what << ": " << run.errors;
        EXPECT_TRUE(run.errors.contains(reason)) << what << ": " << run.errors;
        EXPECT_TRUE(run.output.isEmpty()) << what << ": " << run.output;
    }
};

namespace
{
struct Audio
{
    juce::AudioBuffer<float> samples;
    double rate = 0.0;
};

// Returns an empty buffer and a rate of 0 if the file is no readable WAV, so callers must check
// the length before they rely on samples. The reader owns the released stream; the true has the
// stream deleted even when no reader can be made.
Audio readWav(const juce::File& file)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(file.createInputStream().release(), true));
    Audio audio;
    if (reader == nullptr)
        return audio;
    audio.rate = reader->sampleRate;
    audio.samples.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&audio.samples, 0, audio.samples.getNumSamples(), 0, true, true);
    return audio;
}

// The largest absolute sample over all channels from start on; start and count must lie within the
// buffer.
float peakOf(const juce::AudioBuffer<float>& audio, int start, int count)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max(peak, audio.getMagnitude(c, start, count));
    return peak;
}
} // namespace

TEST_F(RenderTool, ListsTheParametersInOrderWithTheirRanges)
{
    // The listing shows values after --set: the balance row ends in 0.5 while its default stays
    // 0.35. Columns are id, name, lowest, highest, default, a flag and the current value.
    const auto run = runTool({"--set", "balance=0.5", "--list-parameters"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto rows = lines(run.output);
    ASSERT_EQ(rows.size(), 221);
    const auto first = juce::StringArray::fromTokens(rows[0], "\t", "");
    EXPECT_EQ(first.joinIntoString("|"), "pace|Pace|2|16|4|1|4");
    EXPECT_TRUE(rows[8].startsWith("balance\tObject / Wave\t0\t1\t0.35\t1\t0.5")) << rows[8];
    EXPECT_TRUE(rows[220].startsWith("masterTrim\tMaster\t-12\t12\t0\t1\t0")) << rows[220];
    // Counts the rows with 0 in the sixth column. An index past the end of a juce::StringArray
    // gives an empty string, so a row with too few columns would not count.
    int locked = 0;
    for (const auto& row : rows)
        if (juce::StringArray::fromTokens(row, "\t", "")[5] == "0")
            ++locked;
    EXPECT_EQ(locked, 20);
}

TEST_F(RenderTool, InfoGivesNameLatencyAndTailOfTheSoundGiven)
{
    const auto run = runTool({"--info", "--rate", "44100"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(lines(run.output).joinIntoString("|"), "name: Pomwick Tumblet|latency: 129|tail: 12");

    // The tail follows the delay: the sound options decide the answer.
    const auto state = dir.getChildFile("delay.state");
    // Rendering 0 seconds is enough to save a state; the other tests that need a state file make
    // it this way too.
    ASSERT_EQ(
        runTool({"--set", "fxDelayOn=1", "--seconds", "0", "--save-state", state.getFullPathName()}).exitCode,
        0);
    const std::pair<juce::StringArray, const char*> cases[] = {
        {{"--set", "fxDelayOn=1"}, "tail: 600"},
        {{"--state", state.getFullPathName()}, "tail: 600"},
        {{"--state", state.getFullPathName(), "--set", "fxDelayOn=0"}, "tail: 12"},
    };
    // Taken by copy, since --info is added to the arguments of each case. The third case shows
    // that --set is applied on top of the state: the delay saved as on is turned off again and the
    // tail falls back to 12.
    for (auto [arguments, expected] : cases)
    {
        arguments.add("--info");
        const auto info = runTool(arguments);
        ASSERT_EQ(info.exitCode, 0) << arguments.joinIntoString(" ") << ": " << info.errors;
        EXPECT_TRUE(lines(info.output).contains(expected))
            << arguments.joinIntoString(" ") << ": " << info.output;
    }
}

TEST_F(RenderTool, RendersADenseMidiFileToFiniteAudio)
{
    // Notes start 1 ms apart and last 50 ms, so about fifty sound at once. Channel and key repeat
    // together only after 240 notes, or 240 ms, so no key is struck again on its channel while it
    // is held.
    juce::MidiMessageSequence track;
    for (int i = 0; i < 3000; ++i)
    {
        const double t = i * 0.001;
        // With no tempo event the file plays at 120 bpm, two quarter notes a second, so seconds
        // times 960 times 2 gives ticks: the note at 1 s is at tick 1920.
        track.addEvent(juce::MidiMessage::noteOn(1 + i % 16, 36 + i % 60, 0.8f), t * 960.0 * 2.0);
        track.addEvent(juce::MidiMessage::noteOff(1 + i % 16, 36 + i % 60), (t + 0.05) * 960.0 * 2.0);
    }
    juce::MidiFile file;
    file.setTicksPerQuarterNote(960);
    file.addTrack(track);
    const auto midiFile = dir.getChildFile("dense.mid");
    {
        // The block closes the stream, so the file is complete before the tool opens it.
        juce::FileOutputStream out(midiFile);
        ASSERT_TRUE(file.writeTo(out));
    }
    const auto wav = dir.getChildFile("dense.wav");
    // The last note ends at 3.049 s, within the 4 s asked for; 4 s at the default 48000 Hz are
    // 192000 frames.
    const auto run = runTool({"--midi", midiFile.getFullPathName(), "--seconds", "4", "--block", "256",
                              "--out", wav.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(lines(run.output).strings.getLast().startsWith("rendered 192000 frames at 48000 Hz in "))
        << run.output;

    // Read here without readWav, because the stored format is checked too: 32-bit floating point
    // in two channels.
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
    // NaN compares false with any number, so the magnitude check alone could miss it.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(audio.getSample(c, i)));
    EXPECT_LT(audio.getMagnitude(0, audio.getNumSamples()), 1.0f);
}

TEST_F(RenderTool, PresetsAreChosenByNameIdOrPosition)
{
    // "glideTime" is 55 in "Chalk Current" (row 21) and 0 in the opening sound.
    const auto glide = [](const ToolRun& run)
    {
        // The current value is the last column, so the text after the last tab is taken.
        for (const auto& line : lines(run.output))
            if (line.startsWith("glideTime\t"))
                return line.fromLastOccurrenceOf("\t", false, false);
        return juce::String();
    };
    // The same row is found by its name in either case, by its hyphenated id and by its position.
    for (const char* choice : {"Chalk Current", "chalk current", "chalk-current", "21"})
    {
        const auto run = runTool({"--preset", choice, "--list-parameters"});
        ASSERT_EQ(run.exitCode, 0) << choice << ": " << run.output;
        EXPECT_EQ(glide(run), "55") << choice;
    }
    // Saved sounds follow the built-in rows: the first Favorite.
    const auto favorite = runTool({"--preset", "Ice Cream Truck On Jupiter", "--list-parameters"});
    ASSERT_EQ(favorite.exitCode, 0) << favorite.output;
    EXPECT_EQ(glide(favorite), glide(runTool({"--preset", "59", "--list-parameters"})));
    // A --set after the preset still applies.
    EXPECT_EQ(glide(runTool({"--preset", "21", "--set", "glideTime=70", "--list-parameters"})), "70");
}

TEST_F(RenderTool, SavedStateRestoresTheValues)
{
    const auto state = dir.getChildFile("state.bin");
    ASSERT_EQ(
        runTool({"--set", "texture=150", "--seconds", "0", "--save-state", state.getFullPathName()}).exitCode,
        0);
    const auto run = runTool({"--state", state.getFullPathName(), "--list-parameters"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(lines(run.output)[1].endsWith("\t150")) << lines(run.output)[1];

    // The file is the state blob; a damaged one is refused and nothing is written.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(state.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString().substring(0, 4), "1KTP");
    const auto damaged = dir.getChildFile("damaged.bin");
    // One byte short: a state cut at its very end must be noticed as well.
    ASSERT_TRUE(damaged.replaceWithData(bytes.getData(), bytes.getSize() - 1));
    const auto out = dir.getChildFile("never.wav");
    const auto refused = runTool({"--state", damaged.getFullPathName(), "--out", out.getFullPathName()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(lines(refused.errors).size(), 1) << refused.errors;
    EXPECT_TRUE(refused.errors.contains("This sound could not be opened.")) << refused.errors;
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
        {"--preset", "No Such Sound", "--out", out.getFullPathName()},
        {"--preset", "99999", "--out", out.getFullPathName()},
        {"--preset", "-1", "--out", out.getFullPathName()},
    };
    for (const auto& arguments : cases)
    {
        const auto run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.joinIntoString(" ");
        EXPECT_EQ(lines(run.errors).size(), 1) << run.errors;
        EXPECT_TRUE(run.output.isEmpty()) << run.output;
        EXPECT_FALSE(out.exists());
    }
}

TEST_F(RenderTool, RefusesLengthsItCannotRenderBeforeStarting)
{
    using namespace pomwick::test;
    const auto out = previous("out.wav");
    // An event an hour and a bit in: the slowest tempo, one tick a quarter note, the longest delta.
    const auto late =
        write("late.mid",
              file({header(0, 1, 1), track(concat({tempo(0, 0xffffff), event(0x0fffffff, {0x90, 60, 1})}))}));
    // The note at 3599 s with a length of 2 s ends at 3601 s, one second past the limit. The same
    // "3600" is looked for in each error, so the sentence has to name the limit even for nan, inf
    // and -1.
    const juce::StringArray cases[] = {
        {"--seconds", "nan"},     {"--seconds", "inf"},    {"--seconds", "-1"},
        {"--seconds", "1e300"},   {"--seconds", "3600.5"}, {"--note", "60:3599:2"},
        {"--note", "60:1e308:1"}, {"--note", "60:0:inf"},  {"--midi", late.getFullPathName()},
    };
    for (auto arguments : cases)
    {
        const auto what = arguments.joinIntoString(" ");
        arguments.addArray({"--out", out.getFullPathName()});
        const auto run = runTool(arguments);
        expectRefused(run, what, "3600");
        EXPECT_EQ(out.loadFileAsString(), "previous") << what;
    }
}

TEST_F(RenderTool, StreamsLongRendersWithoutHoldingThemInMemory)
{
    // Twenty minutes at 8 kHz would be 58 MB more than five minutes if the render were kept in
    // memory. Both runs last long enough for the background preparation of the sound to finish.
    const auto out = dir.getChildFile("long.wav");
    const auto shortRun =
        Subprocess::run(POMWICK_RENDER_PATH, {"--rate", "8000", "--block", "4096", "--seconds", "300",
                                              "--out", out.getFullPathName().toStdString()});
    ASSERT_EQ(shortRun.exitCode, 0) << shortRun.err;
    const auto longRun =
        Subprocess::run(POMWICK_RENDER_PATH, {"--rate", "8000", "--block", "4096", "--seconds", "1200",
                                              "--out", out.getFullPathName().toStdString()});
    ASSERT_EQ(longRun.exitCode, 0) << longRun.err;
    // 1200 s at 8000 Hz are 9.6 million frames of 8 bytes, two channels of 32-bit floats; the
    // header comes on top. Both runs write the same file, so its size is that of the long one.
    EXPECT_GE(out.getSize(), 9600000 * 8); // the whole render is there
    // Comparing two runs takes out the memory the tool needs in any case. The margin of 16 MiB is
    // well below the 58 MB difference a stored render would show.
    EXPECT_LT(longRun.peakMemoryKilobytes - shortRun.peakMemoryKilobytes, 16 * 1024)
        << shortRun.peakMemoryKilobytes << " kB then " << longRun.peakMemoryKilobytes << " kB";
}

TEST_F(RenderTool, RefusesDamagedMidiFilesAndPlaysNothing)
{
    using namespace pomwick::test;
    const auto out = previous("out.wav");
    const Bytes note = concat({event(0, {0x90, 60, 100}), event(96, {0x80, 60, 0})});
    const struct
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"past-end.mid", file({header(0, 1, 96), chunk("MTrk", note, 4096)}),
         "a chunk runs past the end of the file"},
        {"overlong.mid",
         file({header(0, 1, 96), track(concat({{0xff, 0xff, 0xff, 0xff, 0x7f}, {0x90, 60, 1}}))}),
         "a variable-length number is longer than four bytes"},
        {"division.mid", file({header(0, 1, 0), track(note)}), "its time division is 0"},
        {"timecode.mid", file({header(0, 1, 0xe200), track(note)}), "its time division is 0"},
        {"tempo.mid", file({header(0, 1, 96), track(concat({tempo(0, 0), note}))}),
         "a tempo change sets a tempo of 0"},
    };
    for (const auto& c : cases)
    {
        const auto midi = write(c.name, c.bytes);
        const auto run = runTool({"--midi", midi.getFullPathName(), "--out", out.getFullPathName()});
        // Here the whole sentence is checked, the file's path and the closing full stop included.
        expectRefused(run, c.name,
                      "Could not read the MIDI file " + midi.getFullPathName() + ": " + c.reason + ".");
        EXPECT_EQ(out.loadFileAsString(), "previous");
    }
}

TEST_F(RenderTool, AZeroLengthNoteInAMidiFileEnds)
{
    using namespace pomwick::test;
    // The note-off comes first in the file, at the note-on's tick: played in that order the note
    // would hold and the render would run to the end of the tail.
    const auto midi =
        write("zero.mid", file({header(1, 2, 96), track(event(0, {0x80, 60, 0})),
                                track(concat({event(0, {0x90, 60, 100}), event(0, {0x80, 60, 0})}))}));
    const auto out = dir.getChildFile("zero.wav");
    const auto run = runTool({"--midi", midi.getFullPathName(), "--out", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Running to the end of the tail would take about 12 s, so 5 s tells the two apart with room
    // for the fade and the wait for silence.
    EXPECT_LT(readWav(out).samples.getNumSamples(), 5 * 48000);
}

TEST_F(RenderTool, WritesOnlyRegularFilesAndNeverAnInput)
{
    const auto fifo = dir.getChildFile("fifo.wav");
    // Opening a FIFO for writing normally waits until someone reads from it, so the tool has to
    // look at the kind of file before it opens it, or this run would hang.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = dir.getChildFile("folder.wav");
    ASSERT_TRUE(folder.createDirectory());
    const auto kept = previous("kept.wav");
    const auto link = dir.getChildFile("link.wav");
    ASSERT_EQ(::symlink(kept.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto midi =
        write("in.mid", pomwick::test::file({pomwick::test::header(0, 1, 96), pomwick::test::track({})}));
    const auto hardLink = dir.getChildFile("hard.wav");
    // A second name for the same file: comparing paths would miss it, so the files themselves have
    // to be compared.
    ASSERT_EQ(::link(midi.getFullPathName().toRawUTF8(), hardLink.getFullPathName().toRawUTF8()), 0);
    const auto state = dir.getChildFile("state.bin");
    ASSERT_EQ(runTool({"--seconds", "0", "--save-state", state.getFullPathName()}).exitCode, 0);
    const auto stateBefore = state.loadFileAsString();
    const auto newState = dir.getChildFile("new.bin");

    struct Case
    {
        juce::StringArray arguments;
        const char* reason;
    };
    // A vector, because the device case is added below only when it can be made.
    std::vector<Case> cases{
        {{"--out", fifo.getFullPathName()}, "it is a FIFO, not a regular file"},
        {{"--out", folder.getFullPathName()}, "it is a folder"},
        {{"--out", link.getFullPathName()}, "it is a symbolic link"},
        {{"--midi", midi.getFullPathName(), "--out", midi.getFullPathName()}, "it is an input of this run"},
        {{"--midi", midi.getFullPathName(), "--out", hardLink.getFullPathName()},
         "it is an input of this run"},
        {{"--state", state.getFullPathName(), "--save-state", state.getFullPathName()},
         "it is an input of this run"},
        {{"--out", kept.getFullPathName(), "--save-state", kept.getFullPathName()}, "twice"},
        // One bad output stops the other from being written too.
        {{"--save-state", newState.getFullPathName(), "--out", fifo.getFullPathName()}, "FIFO"},
    };
    // Making a device node needs root, so other users run without this case. Numbers 1 and 3 are
    // the null device on Linux.
    if (::geteuid() == 0)
    {
        const auto device = dir.getChildFile("null.wav");
        ASSERT_EQ(::mknod(device.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev(1, 3)), 0);
        cases.push_back({{"--out", device.getFullPathName()}, "it is a device"});
    }
    // Taken after the set-up files are in place, the device included, so the comparison sees just
    // what the runs add or remove.
    const auto before = files();
    for (auto& c : cases)
    {
        // Keeps a case that is wrongly accepted short, instead of rendering until silence.
        c.arguments.addArray({"--seconds", "0.1"});
        expectRefused(runTool(c.arguments), c.arguments.joinIntoString(" "), c.reason);
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(kept.loadFileAsString(), "previous");
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(state.loadFileAsString(), stateBefore);
    // 14 bytes of header chunk and 12 of track chunk, 8 for its id and length and 4 for the
    // end-of-track event: the input was not written over, under its own name or through its hard
    // link.
    EXPECT_EQ(midi.getSize(), 26);
}

TEST_F(RenderTool, AFailedWriteExitsTwoAndLeavesThePreviousFiles)
{
    const auto out = previous("out.wav");
    const auto state = dir.getChildFile("state.bin");
    const auto before = files();
    // A 200 kB file-size limit stops the WAV file a second in; the state would fit but must not be
    // written either.
    const auto run = runTool({"--note", "60:0:1", "--seconds", "10", "--out", out.getFullPathName(),
                              "--save-state", state.getFullPathName()},
                             Subprocess::Options{200000, 120});
    // Ten seconds need 3.84 MB at 384,000 bytes a second, so the limit is met in the middle of the
    // WAV file. The state file was not there before, so the unchanged listing below shows that
    // neither it nor a temporary file was left.
    expectRefused(run, "file-size limit", "Could not write " + out.getFullPathName() + ": File too large.");
    EXPECT_EQ(out.loadFileAsString(), "previous");
    EXPECT_EQ(files(), before);
}

TEST_F(RenderTool, RefusesStateFilesItCannotUseBeforeWritingAnything)
{
    const auto good = dir.getChildFile("good.bin");
    ASSERT_EQ(
        runTool({"--set", "texture=150", "--seconds", "0", "--save-state", good.getFullPathName()}).exitCode,
        0);
    juce::MemoryBlock saved;
    ASSERT_TRUE(good.loadFileAsData(saved));
    // Applies one change to a copy of the good state, so each damaged file differs from an
    // accepted one in that point alone and the refusal can be put down to it.
    const auto variant = [&](const char* name, const std::function<void(juce::MemoryBlock&)>& change)
    {
        juce::MemoryBlock bytes(saved);
        change(bytes);
        const auto file = dir.getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file;
    };

    const auto fifo = dir.getChildFile("fifo.bin");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto truncated = variant("truncated.bin", [](juce::MemoryBlock& b) { b.setSize(b.getSize() / 2); });
    const auto garbage = write("garbage.bin", {0x13, 0x37, 0x00, 0xff, 0x42});
    const auto foreign = variant("foreign.bin", [](juce::MemoryBlock& b) { b.copyFrom("XXXX", 0, 4); });
    // The stored 150 of "texture" made not a number.
    bool found = false;
    const auto notANumber =
        variant("nan.bin",
                [&](juce::MemoryBlock& b)
                {
                    const float from = 150.0f, to = std::numeric_limits<float>::quiet_NaN();
                    // Looks for the four bytes of 150.0f at any offset, aligned or not, and stops
                    // at the first match. The replacement has the same size, so nothing else in
                    // the state moves.
                    for (std::size_t i = 0; i + 4 <= b.getSize() && !found; ++i)
                        if (std::memcmp(static_cast<char*>(b.getData()) + i, &from, 4) == 0)
                        {
                            b.copyFrom(&to, i, 4);
                            found = true;
                        }
                });
    // Without a match the variant would be the good state unchanged.
    ASSERT_TRUE(found);

    const auto out = previous("out.wav");
    // The FIFO has no writer, so a plain open for reading would wait for one; it has to be refused
    // by its kind, as the folder is.
    const std::pair<juce::File, const char*> cases[] = {
        {dir.getChildFile("missing.bin"), "No such file"},
        {fifo, "not a regular file"},
        {dir, "not a regular file"},
        {truncated, "Could not open the state file"},
        {garbage, "Could not open the state file"},
        {foreign, "Could not open the state file"},
        {notANumber, "Could not open the state file"},
    };
    for (const auto& [file, reason] : cases)
    {
        const auto run =
            runTool({"--state", file.getFullPathName(), "--seconds", "0.1", "--out", out.getFullPathName()});
        expectRefused(run, file.getFileName(), reason);
        EXPECT_TRUE(run.errors.contains(file.getFullPathName())) << run.errors;
        EXPECT_EQ(out.loadFileAsString(), "previous");
    }
}

TEST_F(RenderTool, RefusesOptionsThatWouldDoNothingOrAreOutOfRange)
{
    // The first three cases are refused for how the options combine, the others for a value that
    // is out of range or not whole.
    const std::pair<juce::StringArray, const char*> cases[] = {
        {{"--list-parameters", "--out", "x.wav"}, "--out does nothing with --list-parameters."},
        {{"--info", "--note", "60:0:1"}, "--note does nothing with --info."},
        {{"--info", "--list-parameters"}, "cannot be used together"},
        {{"--set", "texture=999"}, "--set texture needs a value from 25 to 220, not 999."},
        {{"--set", "balance=-0.5"}, "from 0 to 1"},
        {{"--rate", "44100.5"}, "--rate needs a whole number of hertz from 8000 to 384000"},
        {{"--block", "70000"}, "from 1 to 65536"},
    };
    for (const auto& [arguments, reason] : cases)
        expectRefused(runTool(arguments), arguments.joinIntoString(" "), reason);
    EXPECT_FALSE(dir.getChildFile("x.wav").exists());
}

TEST_F(RenderTool, WithoutALengthRendersUntilTheSoundHasDiedAway)
{
    // There is no --seconds in either run: the tool ends the render itself once it is silent, for
    // the dry sound well before its 12 s tail is over.
    const auto dry = dir.getChildFile("dry.wav");
    const auto echoes = dir.getChildFile("echoes.wav");
    ASSERT_EQ(runTool({"--note", "60:0:0.2", "--out", dry.getFullPathName()}).exitCode, 0);
    // Echoes a second apart: the gaps between them are silent but shorter than the wait for silence.
    const auto run =
        runTool({"--note", "60:0:0.2", "--set", "fxDelayOn=1", "--set", "fxDelayTime=1000", "--set",
                 "fxDelayFeedback=60", "--set", "fxDelayMix=50", "--out", echoes.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    for (const auto& file : {dry, echoes})
    {
        const auto audio = readWav(file);
        const int n = audio.samples.getNumSamples();
        // The last 2.5 s of each file have to be silent. The length is asserted to be greater, so
        // n - silence below is a valid start.
        const int silence = static_cast<int>(2.5 * 48000);
        ASSERT_GT(n, silence) << file.getFileName();
        // There is sound before the closing silence, so a wholly silent file does not pass.
        EXPECT_GT(peakOf(audio.samples, 0, n - silence), 0.0f);
        EXPECT_LE(peakOf(audio.samples, n - silence, silence), juce::Decibels::decibelsToGain(-96.0f))
            << file.getFileName();
    }
    // The tail the instrument reports is 12 s, or 600 s with a delay on.
    EXPECT_LT(readWav(dry).samples.getNumSamples(), (0.2 + 12.0) * 48000);
    const auto dryLength = readWav(dry).samples.getNumSamples();
    const auto echoLength = readWav(echoes).samples.getNumSamples();
    // More than 2 s longer, which shows that the render went on past the first gaps between the
    // echoes.
    EXPECT_GT(echoLength, dryLength + 2 * 48000) << dryLength << " then " << echoLength;
}

TEST_F(RenderTool, HelpDescribesEveryOptionAndTheLimits)
{
    const auto run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Goes through the option table, so a new row that the help leaves out fails here without a
    // change to the test.
    for (const auto& row : pomwick::render::optionTable())
        EXPECT_TRUE(run.output.contains(row.name)) << row.name;
    for (const char* limit : {"3600 s", "-96 dBFS", "16 MiB", "64 MiB", "8000 to 384000", "1 to 65536"})
        EXPECT_TRUE(run.output.contains(limit)) << limit;
}

TEST_F(RenderTool, ImportsAFileAndPlaysItAsTheObjectLayer)
{
    // A 1 kHz tone at 44.1 kHz, played at the sample root note with only the Object layer heard.
    const auto tone = dir.getChildFile("tone.wav");
    {
        // The writer goes at the end of this block, which completes the WAV file before the tool
        // imports it. It owns the released stream.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(tone.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> audio(1, 44100);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample(0, i,
                            0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                               1000.0 * i / 44100.0)));
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
    }
    const auto out = dir.getChildFile("imported.wav");
    // At the root note the tone must keep its pitch although the render runs at 48000 Hz: samples
    // played one for one would sound at 1000 * 48000 / 44100, about 1088 Hz, far outside the 5 Hz
    // allowed below.
    const auto run = runTool({"--import", tone.getFullPathName(), "--set", "balance=1", "--note", "43:0:0.5",
                              "--seconds", "0.5", "--out", out.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto audio = readWav(out);
    std::vector<float> left(audio.samples.getReadPointer(0),
                            audio.samples.getReadPointer(0) + audio.samples.getNumSamples());
    EXPECT_GT(peakOf(audio.samples, 0, audio.samples.getNumSamples()), 0.01f);
    EXPECT_NEAR(pomwick::test::FrequencyAnalysis(left, 48000.0).peakFrequency(), 1000.0, 5.0);

    const auto mp3 = write("tone.mp3", {'R', 'I', 'F', 'F'});
    expectRefused(runTool({"--import", mp3.getFullPathName(), "--out", out.getFullPathName()}), "mp3",
                  "Could not import " + mp3.getFullPathName() +
                      ": Choose a WAV or AIFF sound, up to 30 seconds.");
    expectRefused(runTool({"--import", tone.getFullPathName(), "--out", tone.getFullPathName()}),
                  "import as output", "it is an input of this run");
}

// The AIFF file found by fuzzing that kept the import thread reading for ever: refused at once, with
// the import's sentence.
TEST_F(RenderTool, RefusesTheFuzzedAiffAtOnce)
{
    const juce::File fuzzed(POMWICK_SOURCE_DIR "/fuzz/corpus/audio_file/fuzzed-hang.aiff");
    // A missing corpus file would be a failure of another kind, so it is told apart here before
    // the tool runs.
    ASSERT_TRUE(fuzzed.existsAsFile());
    const auto out = previous("hang.wav");
    Subprocess::Options quick;
    // A reading that never ends is stopped after 20 s and reported by runTool as timed out.
    quick.timeoutSeconds = 20;
    expectRefused(runTool({"--import", fuzzed.getFullPathName(), "--note", "60:0:0.5", "--seconds", "1",
                           "--out", out.getFullPathName()},
                          quick),
                  "fuzzed AIFF",
                  "Could not import " + fuzzed.getFullPathName() +
                      ": Could not read that sound. Try a mono or stereo WAV or AIFF.");
    EXPECT_EQ(out.loadFileAsString(), "previous");
}

// The tool waits for the region worker, so the selected region and its flex bank are what the render
// plays: with flex on, an octave up lasts as long as the root note.
TEST_F(RenderTool, PlaysTheSelectedRegionWithItsFlexBank)
{
    // Gives the time of the last left-channel sample above a thousandth of the peak, or -1 if the
    // file cannot be read. The note is held for the full 4 s, so the end found is that of the
    // region and not of the note.
    const auto lastAudibleSecond = [&](const juce::String& note, const juce::String& flex) -> double
    {
        // Note and flex are part of the name, so the three runs do not write over each other.
        const auto wav = dir.getChildFile("region" + note + flex + ".wav");
        const auto run = runTool({"--set", "balance=1", "--set", "objectEnvelope=0", "--set",
                                  "sampleRegion=1", "--set", "sampleEnd=20", "--set", "sampleFlex=" + flex,
                                  "--note", note + ":0:4", "--seconds", "4", "--out", wav.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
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
    // Guards the divisions below against a silent or unread render.
    ASSERT_GT(root, 0.05);
    // Key 55 is twelve semitones above 43, so without flex it plays at double speed and ends in
    // half the time; with flex the length stays.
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
    // Both listings have the same rows in the same order, so they can be compared by index; a row
    // differs when its value does.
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
        // An unreadable file gives a buffer without samples, which the length checks catch before
        // the loop reads by index.
        juce::AudioBuffer<float> audio(2, reader != nullptr ? static_cast<int>(reader->lengthInSamples) : 0);
        if (reader != nullptr)
            reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    };
    const auto spiral = render("--sketch-picture", "51", "spiral.wav");
    // The number after the colon is the seed; the spiral is drawn without one.
    const auto lightning = render("--sketch-picture", "45:9", "lightning.wav");
    const auto scribble = render("--sketch-style", "5:123", "scribble.wav");
    // 1.5 s at 48000 Hz. The loop below indexes all three by the length of the first.
    ASSERT_EQ(spiral.getNumSamples(), 72000);
    ASSERT_EQ(lightning.getNumSamples(), 72000);
    ASSERT_EQ(scribble.getNumSamples(), 72000);
    // Sums of the absolute differences on the left channel; identical renders would give 0.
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
    // The cue at 0.5 s is frame 24000, which lies inside a 256-frame block (93.75 blocks in). The
    // exact silence asked for up to that frame means the cue may not fire early, at the start of
    // its block.
    const auto run = runTool({"--cue", "object:1@0.5", "--mascot", "long@2.2", "--seconds", "3", "--block",
                              "256", "--out", wav.getFullPathName()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(wav.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> audio(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    // Whole-number arithmetic: 129 * 48000 / 44100 gives 140 frames. Multiplying first matters, as
    // 48000 / 44100 alone would be 1.
    const auto latency = 129 * 48000 / 44100; // about the rack's look-ahead
    // Nothing before the tap; the tapped object (no wait after a first tap) right after it.
    EXPECT_EQ(audio.getMagnitude(0, 0, 24000), 0.0f);
    EXPECT_GT(audio.getMagnitude(0, 24000, 4800 + latency), 1e-3f);
    // The long call starts at 2.2 s, after the safety stage, so without the rack's delay.
    const int call = 105600;
    EXPECT_GT(audio.getMagnitude(0, call, 4800), 1e-3f);

    // A scene name or object number that is not accepted, or a time that is no number, missing or
    // negative.
    for (const char* bad : {"object:4@1", "drawer@1", "slate@x", "slate", "object@-1", "audition:1@1"})
    {
        const auto refused = runTool({"--cue", bad, "--seconds", "1"});
        EXPECT_EQ(refused.exitCode, 2) << bad;
    }
    EXPECT_EQ(runTool({"--mascot", "medium@1", "--seconds", "1"}).exitCode, 2);
}

namespace
{
// Starts the tool without waiting for it, its output thrown away; the process id, or -1.
pid_t startTool(const juce::StringArray& arguments)
{
    // All strings are in place before the pointers to them are taken, since a growing vector may
    // move them. They must outlive the posix_spawn call, which reads through argv.
    std::vector<std::string> strings{POMWICK_RENDER_PATH};
    for (const auto& a : arguments)
        strings.push_back(a.toStdString());
    std::vector<char*> argv;
    for (auto& a : strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child starts with every signal at its default, whatever the test runner ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    // An empty mask, because blocked signals are inherited as well and a blocked SIGTERM would
    // leave the child running.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two signal sets above are ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawn returns an error number and may leave pid undefined on failure, so -1 is set
    // here. Both objects are destroyed on either path.
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}
} // namespace

TEST_F(RenderTool, AnInterruptedRenderRemovesItsTemporaryFileAndEndsByTheSignal)
{
    const auto out = previous("long.wav");
    const auto before = files();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        // An hour at the highest rate: it is still writing when the signal comes.
        const auto pid = startTool(
            {"--rate", "384000", "--seconds", "3600", "--note", "60:0:1", "--out", out.getFullPathName()});
        ASSERT_GT(pid, 0);
        bool writing = false;
        // Up to 3000 waits of 10 ms, or 30 s. A new entry in the folder is the temporary file, the
        // sign that the render has begun to write.
        for (int wait = 0; wait < 3000 && !writing; ++wait)
        {
            ::usleep(10000);
            writing = files().size() > before.size();
        }
        ::kill(pid, signal);
        int status = 0;
        // The child is reaped before the assertion on writing, so a test that fails there leaves
        // no process behind.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(writing) << "the render never began writing";
        // Ended by the signal itself, not by an exit code, so that a calling shell can see the
        // interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(files(), before);
        EXPECT_EQ(out.loadFileAsString(), "previous");
    }
}

TEST_F(RenderTool, NeverWritesThePresetFileItRead)
{
    // A user preset holding a sound the tool saved.
    const auto patch = dir.getChildFile("sound.state");
    ASSERT_EQ(
        runTool({"--set", "texture=133", "--seconds", "0", "--save-state", patch.getFullPathName()}).exitCode,
        0);
    // The folder where the tool looks for saved sounds under this home; UserPresets writes there,
    // so the preset is found by its name.
    const auto root = juce::File(juce::String(home.data().string()))
                          .getChildFile("OvelkinStudios/OvkPomwickTumblet/Presets/User");
    juce::MemoryBlock sound;
    ASSERT_TRUE(patch.loadFileAsData(sound));
    ASSERT_EQ(pomwick::presets::UserPresets(root).save("Mine", sound), "");
    const auto preset = root.getChildFile("My sounds/Mine.ovpreset.json");
    const auto text = preset.loadFileAsString();

    const auto played = runTool({"--preset", "Mine", "--list-parameters"});
    ASSERT_EQ(played.exitCode, 0) << played.errors;
    // The line breaks on either side pin the match to the whole texture row, with 133 as its
    // value.
    EXPECT_TRUE(played.output.contains("\ntexture\tTexture\t25\t220\t90\t1\t133\n")) << played.output;
    // The run names a preset, not a file, yet the file behind the name counts as an input.
    for (const char* option : {"--out", "--save-state"})
        expectRefused(runTool({"--preset", "Mine", "--seconds", "0.1", option, preset.getFullPathName()}),
                      option, "it is an input of this run");
    EXPECT_EQ(preset.loadFileAsString(), text);
}

TEST_F(RenderTool, WritesEveryNameTheFileSystemTakes)
{
    // With the temporary file's part added, names from 228 bytes up used to be too long.
    const auto before = files();
    for (const int length : {200, 228, 240, 255})
    {
        // Four bytes are left for the extension, so the full name has the given length. 255 bytes
        // is the longest name common Linux file systems take.
        const auto name = juce::String::repeatedString("n", length - 4) + ".wav";
        const auto out = dir.getChildFile(name);
        const auto run = runTool({"--seconds", "0.1", "--out", out.getFullPathName()});
        EXPECT_EQ(run.exitCode, 0) << length << ": " << run.errors;
        if (out.existsAsFile())
        {
            EXPECT_EQ(readWav(out).samples.getNumSamples(), 4800) << length;
        }
        // Removed each time, so the last comparison shows just what the tool left besides its
        // output.
        out.deleteFile();
    }
    EXPECT_EQ(files(), before);
}

TEST_F(RenderTool, SavesAndOpensPatchFiles)
{
    const auto patch = dir.getChildFile("sound.pomwick");
    // The patch holds the preset with the --set applied: glideTime 55 comes from the preset in row
    // 21, texture 133 from the option.
    ASSERT_EQ(runTool({"--preset", "21", "--set", "texture=133", "--seconds", "0", "--save-patch",
                       patch.getFullPathName()})
                  .exitCode,
              0);
    const auto value = [](const ToolRun& run, const char* id)
    {
        for (const auto& line : lines(run.output))
            if (line.startsWith(juce::String(id) + "\t"))
                return line.fromLastOccurrenceOf("\t", false, false);
        return juce::String();
    };
    const auto opened = runTool({"--patch", patch.getFullPathName(), "--list-parameters"});
    ASSERT_EQ(opened.exitCode, 0) << opened.errors;
    EXPECT_EQ(value(opened, "texture"), "133");
    EXPECT_EQ(value(opened, "glideTime"), "55");

    // The same safety as every other input and output.
    const auto junk = write("junk.pomwick", {'j', 'u', 'n', 'k'});
    const auto folder = dir.getChildFile("folder");
    ASSERT_TRUE(folder.createDirectory());
    const auto before = files();
    const auto patchBefore = patch.loadFileAsString();
    const std::pair<juce::StringArray, const char*> cases[] = {
        {{"--patch", patch.getFullPathName(), "--save-patch", patch.getFullPathName()},
         "it is an input of this run"},
        {{"--patch", junk.getFullPathName()}, "Could not open the patch file"},
        {{"--patch", folder.getFullPathName()}, "it is not a regular file"},
        {{"--save-patch", folder.getFullPathName()}, "it is a folder"},
        {{"--save-patch", patch.getFullPathName(), "--out", patch.getFullPathName()}, "twice"},
    };
    for (auto [arguments, reason] : cases)
    {
        arguments.addArray({"--seconds", "0.1"});
        expectRefused(runTool(arguments), arguments.joinIntoString(" "), reason);
    }
    EXPECT_EQ(files(), before);
    EXPECT_EQ(patch.loadFileAsString(), patchBefore);
}

TEST_F(RenderTool, RefusesRepeatedAndConflictingOptionsWithOneLine)
{
    // Neither file exists, so the unchanged listing shows that neither the first nor the last
    // value was used for a render.
    const auto a = dir.getChildFile("a.wav"), b = dir.getChildFile("b.wav");
    const auto before = files();
    // The last path is built as text, as a juce::File would drop the trailing slash.
    const std::pair<juce::StringArray, const char*> cases[] = {
        {{"--out", a.getFullPathName(), "--out", b.getFullPathName()}, "--out may be given only once."},
        {{"--seconds", "1", "--seconds", "2", "--out", a.getFullPathName()},
         "--seconds may be given only once."},
        {{"--preset", "1", "--preset", "2", "--out", a.getFullPathName()},
         "--preset may be given only once."},
        {{"--sketch-picture", "3", "--sketch-style", "1:2", "--out", a.getFullPathName()},
         "cannot be used together"},
        {{"--out", dir.getFullPathName() + "/new.wav/"}, "names a folder, not a regular file"},
    };
    for (auto [arguments, reason] : cases)
        expectRefused(runTool(arguments), arguments.joinIntoString(" "), reason);
    EXPECT_EQ(files(), before);
    // The help says which options may be given more than once (its lines wrap between words).
    const auto help = runTool({"--help"}).output;
    for (const char* repeatable : {"--note", "--set", "--cue", "--mascot"})
    {
        // Cuts one option's entry out of the help, from its name up to the line on which the next
        // option starts.
        const auto entry = help.fromFirstOccurrenceOf(juce::String("  ") + repeatable + " ", false, false)
                               .upToFirstOccurrenceOf("\n  --", false, false);
        // Wrapped lines and indentation give empty tokens, which would leave double spaces inside
        // the phrase looked for.
        auto words = juce::StringArray::fromTokens(entry, " \n", "");
        words.removeEmptyStrings();
        EXPECT_TRUE(words.joinIntoString(" ").contains("may be repeated")) << repeatable;
    }
}
