/*
 * Drives file imports through a whole processor and checks the status text, patch, drawer and undo
 * state they leave. A test writes its sound into the fixture's home folder, calls importFile and
 * waits for importing() to turn false before reading the outcome. Where something has to happen
 * during an import, a gate holds the job after decoding: the test waits for its arrival, acts,
 * releases it and waits for idle. Status texts are compared whole, so rewording one in the
 * processor means changing it here too.
 */
#include "ProcessorFixture.h"

#include "pomwick/core/AbRequest.h"

#include "pomwick/model/Result.h"
#include "pomwick_test/AudioFiles.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <new>

namespace
{
const juce::String added = "Sound added to the drawer. Set Original note in Details if needed.";
const juce::String alreadyOpening = "A sound is already opening. Try again when it finishes.";
const juce::String cancelled = "Import cancelled by a newer sound or patch choice.";

// Holds an import on the pool thread between decoding and committing until released.
class Gate
{
public:
    std::function<void()> callback()
    {
        // The callback keeps a pointer to this gate, so the gate has to outlive the import that
        // runs it.
        return [this]
        {
            std::unique_lock lock(mutex);
            arrived = true;
            changed.notify_all();
            // Waiting gives up the mutex, which lets awaitArrival and release take it while the
            // job is held. The predicate also covers a release that comes first: the job then
            // passes straight through. Neither flag is ever reset, so a gate serves one import.
            changed.wait(lock, [this] { return released; });
        };
    }
    void awaitArrival()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return arrived; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false, released = false;
};

class ImportFlow : public ::testing::Test
{
protected:
    // The two members below are initialised from this fixture, so it has to stay declared first.
    ProcessorFixture f;
    PomwickProcessor& p = *f.processor;
    juce::File dir{juce::String(f.home.root().string())};

    // Writes a mono 16-bit WAV at 44.1 kHz; the default 4800 frames last about 0.11 s, far below
    // the 30-second limit.
    juce::File sound(const char* name, juce::int64 frames = 4800)
    {
        const auto file = dir.getChildFile(name);
        EXPECT_TRUE(pomwick::test::writeAudioFile(
            file, {pomwick::test::AudioFileSpec::Format::wav, 44100, 1, 16, false, frames, {}}));
        return file;
    }

    void awaitIdle()
    {
        // Polls in steps of 1 ms, so a stuck import fails the test after roughly 20 seconds
        // instead of hanging it.
        for (int i = 0; i < 20000 && p.importing(); ++i)
            juce::Thread::sleep(1);
        ASSERT_FALSE(p.importing());
    }

    juce::String status() const { return p.observation().status; }
};
} // namespace

TEST_F(ImportFlow, AnImportBecomesTheSoundAndJoinsTheDrawerInOneUndoStep)
{
    const auto before = p.patch();
    const auto drawer = p.drawerNames().size();
    p.importFile(sound("Clink.wav"));
    awaitIdle();
    EXPECT_EQ(status(), added);
    const auto after = p.patch();
    ASSERT_NE(after.source, before.source);
    EXPECT_EQ(after.source->name, "Clink");
    // The new sound is also in the drawer, yet the patch does not refer to it by index.
    EXPECT_EQ(after.drawerIndex, -1);
    EXPECT_EQ(after.rootNote, before.rootNote); // only the sample changes
    ASSERT_EQ(p.drawerNames().size(), drawer + 1);
    EXPECT_EQ(p.drawerNames().back(), "Clink");

    ASSERT_TRUE(p.canUndo());
    p.undo();
    EXPECT_EQ(p.patch().source, before.source);
    EXPECT_EQ(p.drawerNames().size(), drawer + 1); // the imported item stays
}

TEST_F(ImportFlow, ASecondImportWhileOneRunsIsRefusedAndTheFirstCompletes)
{
    Gate gate;
    const auto drawer = p.drawerNames().size();
    p.importFile(sound("First.wav"), gate.callback());
    gate.awaitArrival();
    // The first job is held at the gate, so this call is certain to meet a running import rather
    // than depend on timing.
    p.importFile(sound("Second.wav"));
    EXPECT_EQ(status(), alreadyOpening);
    gate.release();
    awaitIdle();
    EXPECT_EQ(status(), added);
    EXPECT_EQ(p.patch().source->name, "First");
    EXPECT_EQ(p.drawerNames().size(), drawer + 1);
}

TEST_F(ImportFlow, ARandomSoundWaitsForAnImportToFinish)
{
    int randomSounds = 0;
    // Replaces the real request with a counter, which shows whether a posted request got through.
    p.randomSoundRequest = [&](std::uint64_t)
    {
        ++randomSounds;
        return pomwick::control::Result{};
    };
    Gate gate;
    p.importFile(sound("Busy.wav"), gate.callback());
    gate.awaitArrival();
    p.abRequests().post(PomwickProcessor::AbRequest::randomSound, 7);
    // Calling the timer's callback by hand handles the posted request now, on this thread, without
    // a running timer.
    p.abRequests().timerCallback();
    EXPECT_EQ(status(), "A sound is opening. Try again when it finishes.");
    EXPECT_EQ(randomSounds, 0);
    gate.release();
    awaitIdle();
    EXPECT_EQ(status(), added);
    p.abRequests().post(PomwickProcessor::AbRequest::randomSound, 8);
    p.abRequests().timerCallback();
    // A count of one also shows that the request refused earlier was not kept and run after the
    // import.
    EXPECT_EQ(randomSounds, 1);
}

TEST_F(ImportFlow, ANewerSoundChoiceCancelsTheImport)
{
    Gate gate;
    const auto drawer = p.drawerNames().size();
    p.importFile(sound("Late.wav"), gate.callback());
    gate.awaitArrival();
    // The file is already decoded here but not committed, so the choice has to be noticed at the
    // commit. The import then drops its sound altogether: it reaches neither the patch nor the
    // drawer.
    ASSERT_TRUE(p.controlState().selectDrawerSource(3).succeeded());
    const auto chosen = p.patch().source;
    gate.release();
    awaitIdle();
    EXPECT_EQ(status(), cancelled);
    EXPECT_EQ(p.patch().source, chosen);
    EXPECT_EQ(p.drawerNames().size(), drawer);
}

TEST_F(ImportFlow, ASketchEditMeanwhileDoesNotCancelAndIsKept)
{
    Gate gate;
    p.importFile(sound("Sketched.wav"), gate.callback());
    gate.awaitArrival();
    pomwick::Sketch sketch;
    sketch.count = 3;
    sketch.points[1] = {0.5f, 0.1f, false};
    sketch.points[2] = {1.0f, 0.9f, false};
    // Unlike a sound choice, this edit leaves the source alone. The commit has to put its sound
    // into the patch as it is now, since committing a patch copied at the start would lose the
    // three points.
    p.edit(sketch);
    gate.release();
    awaitIdle();
    EXPECT_EQ(status(), added);
    EXPECT_EQ(p.patch().source->name, "Sketched");
    EXPECT_EQ(p.patch().sketch.count, 3);
    EXPECT_EQ(p.patch().sketch.points[2], sketch.points[2]);
}

TEST_F(ImportFlow, RefusedFilesChangeNothingAndLeaveImportsOpen)
{
    // 44100 * 31 frames are 31 seconds, one more than the limit.
    const auto tooLong = sound("Long.wav", 44100 * 31);
    const auto folder = dir.getChildFile("Folder.wav");
    ASSERT_TRUE(folder.createDirectory());
    const auto before = p.patch().source;
    const auto drawer = p.drawerNames().size();
    // The folder has a sound's extension and gets the message for unreadable sounds. The text file
    // is never created, yet gets the message about file types, so the name is judged before the
    // contents.
    const std::pair<juce::File, juce::String> cases[] = {
        {tooLong, "That sound is longer than 30 seconds. Trim it and try again."},
        {folder, "Could not read that sound. Try a mono or stereo WAV or AIFF."},
        {dir.getChildFile("notes.txt"), "Choose a WAV or AIFF sound, up to 30 seconds."},
    };
    for (const auto& [file, message] : cases)
    {
        p.importFile(file);
        awaitIdle();
        EXPECT_EQ(status(), message) << file.getFileName();
        EXPECT_EQ(p.patch().source, before);
        EXPECT_EQ(p.drawerNames().size(), drawer);
        // A refused import must not leave an undo step that would change nothing.
        EXPECT_FALSE(p.canUndo());
    }
}

TEST_F(ImportFlow, AJobThatThrowsReportsAFailureAndTheNextImportWorks)
{
    // The callback throws inside the job, where the other tests hold it. The job has to catch this
    // and still end the import, or awaitIdle would time out and the next import would be refused.
    p.importFile(sound("Doomed.wav"), [] { throw std::bad_alloc(); });
    awaitIdle();
    EXPECT_EQ(status(), "Preparing failed. Try another WAV or AIFF sound up to 30 seconds.");
    EXPECT_NE(p.patch().source->name, "Doomed");
    p.importFile(sound("Fine.wav"));
    awaitIdle();
    EXPECT_EQ(status(), added);
    EXPECT_EQ(p.patch().source->name, "Fine");
}

TEST_F(ImportFlow, TheImportedSoundPlaysAsTheObjectLayer)
{
    // A 1 kHz tone at 44.1 kHz, played at its root note with only the Object layer heard.
    const auto file = dir.getChildFile("Tone.wav");
    ASSERT_TRUE(pomwick::test::writeAudioFile(
        file, {pomwick::test::AudioFileSpec::Format::wav, 44100, 1, 24, false, 44100,
               [](int, juce::int64 i) { return pomwick::test::sineSample(1000.0, 44100.0, i, 0.5f); }}));
    p.importFile(file);
    awaitIdle();
    ASSERT_EQ(status(), added);
    f.setParameter("balance", 1.0f);
    f.prepare();
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, p.patch().rootNote, 0.8f), 0);
    std::vector<float> left;
    // 60 blocks of 512 samples are 30,720 samples, or 0.64 s at 48 kHz, so the one-second tone is
    // still sounding at the end.
    for (int b = 0; b < 60; ++b)
    {
        p.processBlock(buffer, midi);
        // Without this the same note would start again in every block.
        midi.clear();
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
    }
    // The level is checked first because the peak frequency of silence would mean nothing.
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 0.01f);
    // The file's rate differs from the output's. Without conversion the tone would come out at
    // 1000 * 48000 / 44100, about 1088 Hz, far outside the 5 Hz allowed.
    EXPECT_NEAR(pomwick::test::FrequencyAnalysis(left, 48000.0).peakFrequency(), 1000.0, 5.0);
}
