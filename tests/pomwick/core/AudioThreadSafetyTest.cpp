/*
 * Drives the processor as a host would and requires that processBlock neither allocates nor frees
 * memory. The tests prepare a processor, queue work for it from outside, then call
 * CheckedBlock::render, which measures that one call and adds to totals that must be zero at the
 * end. Filling MIDI buffers, posting notes and publishing sounds happen between the measured
 * calls, so they may allocate. The test thread acts as the audio thread; in the region test a
 * worker prepares sounds beside it.
 */
#include "ProcessorFixture.h"
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <set>
#include <thread>

namespace
{
// Renders one block with the audio thread's rules checked: no allocation and no free (counted in
// every build), and no lock or blocking call (RealtimeSanitizer builds).
struct CheckedBlock
{
    // Totals over all blocks of a test, so a single check at the end covers them.
    std::uint64_t allocations = 0, frees = 0;

    void render(PomwickProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // A new counter for each block leaves out what the test allocates in between. The realtime
        // scope closes before the counts are read, so only processBlock runs under its rules.
        pomwick::test::AllocationCounter counter;
        {
            pomwick::test::RealtimeScope realtime;
            p.processBlock(buffer, midi);
        }
        allocations += counter.allocations();
        frees += counter.frees();
    }
};

void fillDenseMidi(juce::MidiBuffer& midi, std::mt19937& random, int blockSize, int events)
{
    // Both ends of these ranges are included, hence blockSize - 1 as the last position inside the
    // block.
    std::uniform_int_distribution<int> position(0, blockSize - 1), note(24, 96), kind(0, 9), value(0, 127);
    for (int i = 0; i < events; ++i)
    {
        const int at = position(random);
        // Cycles through the MIDI channels 1 to 16, so 16 events or more touch every channel.
        const int channel = 1 + (i % 16);
        // Ten equally likely values: three give note-ons and two give note-offs. A note-off draws
        // its own note, so it need not match one that is sounding.
        switch (kind(random))
        {
        case 0:
        case 1:
        case 2:
            // The velocity stays within 1 to 127, as 127 % 127 + 1 = 1. A note-on with velocity 0
            // would count as a note-off in MIDI.
            midi.addEvent(juce::MidiMessage::noteOn(channel, note(random),
                                                    static_cast<juce::uint8>(1 + value(random) % 127)),
                          at);
            break;
        case 3:
        case 4:
            midi.addEvent(juce::MidiMessage::noteOff(channel, note(random)), at);
            break;
        case 5:
            // Controller 64 is the sustain pedal, so released notes may be held on.
            midi.addEvent(juce::MidiMessage::controllerEvent(channel, 64, value(random)), at);
            break;
        case 6:
            // The largest value is 127 * 128 = 16256, within the 14-bit limit of 16383.
            midi.addEvent(juce::MidiMessage::pitchWheel(channel, value(random) * 128), at);
            break;
        case 7:
            midi.addEvent(juce::MidiMessage::controllerEvent(channel, 1, value(random)), at);
            break;
        case 8:
            midi.addEvent(juce::MidiMessage::aftertouchChange(channel, note(random), value(random)), at);
            break;
        default:
            midi.addEvent(juce::MidiMessage::channelPressureChange(channel, value(random)), at);
            break;
        }
    }
}
} // namespace

class AudioThreadSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One of the two checks is enough to run. With neither, the tests are skipped instead of
        // passing without having checked anything.
        if (!pomwick::test::AllocationCounter::available() &&
            !pomwick::test::RealtimeScope::sanitizerLinked())
            GTEST_SKIP() << "neither the allocation hooks nor the realtime sanitizer are in this build";
    }
};

TEST_F(AudioThreadSafety, ProcessBlockNeverAllocatesLocksOrFrees)
{
    ProcessorFixture f;
    f.prepare(48000.0, 512);
    // The fixed seed keeps the sequence of events the same from run to run.
    std::mt19937 random(7);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    // Room for the densest block below is reserved up front.
    midi.ensureSize(64 * 1024);
    CheckedBlock checked;

    // Several seconds of ordinary playing, all interface paths in use.
    for (int block = 0; block < 500; ++block)
    {
        midi.clear();
        fillDenseMidi(midi, random, 512, 1 + block % 24);
        // The periods 7, 11, 13 and 17 share no factor, so the actions meet in changing
        // combinations; all four coincide only in block 0.
        if (block % 7 == 0)
            f.processor->addNote(
                {pomwick::NoteEvent::noteOn, 60 + block % 12, 0, 0.8f, pomwick::NoteOrigin::interface});
        if (block % 11 == 0)
            f.processor->characterCueRequest.store(true);
        // Multiples of 13 alternate between even and odd, so the argument does too: true at 0,
        // false at 13, true at 26.
        if (block % 13 == 0)
            f.processor->drawerAction(block % 2 == 0);
        if (block % 17 == 0)
            f.processor->reset();
        checked.render(*f.processor, buffer, midi);
    }

    // A dense block: 2,000 events (past the 1,024 cap), a full note ring and a new sound to adopt.
    midi.clear();
    fillDenseMidi(midi, random, 512, 2000);
    for (int i = 0; i < 130; ++i)
        f.processor->addNote(
            {pomwick::NoteEvent::noteOn, 40 + i % 40, 0, 0.7f, pomwick::NoteOrigin::interface});
    // Published after the events and notes but before the render, so a single callback has to take
    // in all three.
    f.processor->publish(f.processor->controlState().patch(), 0, false);
    checked.render(*f.processor, buffer, midi);

    // A new sound adopted in every block.
    for (int block = 0; block < 40; ++block)
    {
        // Collecting and publishing run between the blocks, outside the counter, so the cost
        // measured is that of adopting the sound and playing it.
        f.processor->collect();
        f.processor->publish(f.processor->controlState().patch(), 0, false);
        midi.clear();
        fillDenseMidi(midi, random, 512, 64);
        checked.render(*f.processor, buffer, midi);
    }

    EXPECT_EQ(checked.allocations, 0u);
    EXPECT_EQ(checked.frees, 0u);
    // The buffer holds just the last block, so this finds a NaN or infinity that is still there at
    // the end.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
}

TEST_F(AudioThreadSafety, SixteenVoicesWithEveryLayerOnNeverAllocate)
{
    ProcessorFixture f;
    // Every layer and stage the sound has at work: Utility noise with its filter, the Wave filter
    // and both envelopes, the modulation envelope and an LFO on the pitch (so the Object layer's
    // ratio moves every sample), long releases that keep slots busy.
    for (const auto& [id, value] : {std::pair{"utilityEnabled", 1.0f},
                                    {"utilityFilter", 1.0f},
                                    {"utilityColor", 1.0f},
                                    {"bodyFilter", 1.0f},
                                    {"bodyEnvelope", 1.0f},
                                    {"objectEnvelope", 1.0f},
                                    {"bodyWave", 5.0f},
                                    {"modEnvOn", 1.0f},
                                    {"modLfo1On", 1.0f},
                                    {"modRoute1Source", 1.0f},
                                    {"modRoute1Target", 1.0f},
                                    {"modRoute1Depth", 5.0f},
                                    {"bodyRelease", 5000.0f},
                                    {"objectRelease", 5000.0f},
                                    {"utilityRelease", 5000.0f},
                                    {"utilitySustain", 100.0f},
                                    {"tail", 1200.0f}})
        f.setParameter(id, value);
    f.prepare(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    CheckedBlock checked;
    // 200 blocks of 512 samples last about 2.1 seconds at 48 kHz.
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        // Eight notes released into their long fade, then eight held: sixteen sounding slots.
        if (block < 16)
            midi.addEvent(juce::MidiMessage::noteOn(1 + block, 48 + block, static_cast<juce::uint8>(100)), 0);
        if (block < 8)
            midi.addEvent(juce::MidiMessage::noteOff(1 + block, 48 + block), 256);
        // The wheel moves in every block, from the centre at 8192 up to 8192 + 199 * 20 = 12172.
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 8192 + block * 20), 100);
        checked.render(*f.processor, buffer, midi);
    }
    // Shows that the load was real: the count reaches 16 only if the eight released notes still
    // sound beside the eight held ones.
    EXPECT_EQ(f.processor->frame().voices, 16);
    EXPECT_EQ(checked.allocations, 0u);
    EXPECT_EQ(checked.frees, 0u);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
}

// The region worker republishes the sound whenever it has cut a region or rendered a flex bank; the
// audio thread adopts each while notes play, and never waits for the worker.
TEST_F(AudioThreadSafety, AdoptingPreparedRegionsAndFlexBanksNeverAllocates)
{
    ProcessorFixture f;
    f.setParameter("balance", 1.0f);
    auto patch = f.processor->patch();
    auto tone = std::make_shared<pomwick::Source>();
    // A sine of 0.0576 radians per sample, which makes about 44 cycles in 4,800 samples.
    for (int i = 0; i < 4800; ++i)
        tone->left.push_back(0.5f * static_cast<float>(std::sin(i * 0.0576)));
    // Done before the source goes into the patch, since the audio thread can read it once the
    // patch is published.
    pomwick::prepareSource(*tone);
    patch.source = tone;
    ASSERT_TRUE(f.processor->publish(patch, 0, true).succeeded());
    f.setParameter("objectLoop", 1.0f);
    f.prepare(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    CheckedBlock checked;

    // Renders until the worker's newest result has been adopted by the audio thread.
    const auto renderUntilAdopted = [&]
    {
        // Real time, because the worker runs on its own thread. The long limit only turns a hang
        // into a failure; normally the loop returns as soon as the sound is adopted.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
        for (int block = 0; std::chrono::steady_clock::now() < deadline; ++block)
        {
            midi.clear();
            // No note-offs follow. Blocks 0, 40 and 80 play notes 40, 50 and 60, and block 120 is
            // back at 40.
            if (block % 40 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 40 + block % 30, static_cast<juce::uint8>(90)), 0);
            checked.render(*f.processor, buffer, midi);
            const auto* adopted = f.processor->publication().adoptedPatch();
            // Readiness alone is not enough, as the audio thread may still play an older sound.
            // The adopted patch must have been prepared for the same settings as the current one.
            if (f.processor->regionReadiness() == pomwick::RegionReadiness::ready && adopted != nullptr &&
                adopted->preparedFor == f.processor->patch().preparedFor)
                return true;
            // Leaves the worker time to run between polls.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    };

    f.setParameter("sampleRegion", 1.0f);
    std::set<const void*> regions;
    for (int edit = 0; edit < 8; ++edit)
    {
        // The start moves through 0, 5 and so on up to 35, and each value is adopted before the
        // next one is set.
        f.setParameter("sampleStart", 5.0f * static_cast<float>(edit));
        ASSERT_TRUE(renderUntilAdopted()) << "edit " << edit;
        const auto* adopted = f.processor->publication().adoptedPatch();
        ASSERT_NE(adopted, nullptr);
        // Only the address is kept, to tell the regions apart. Eight edits must give eight of
        // them.
        regions.insert(adopted->activeRegion.get());
    }
    f.setParameter("sampleFlex", 1.0f);
    ASSERT_TRUE(renderUntilAdopted());
    const auto* withFlex = f.processor->publication().adoptedPatch();
    ASSERT_NE(withFlex, nullptr);
    EXPECT_NE(withFlex->flexBank, nullptr);
    // Switching flex off makes the audio thread let go of a sound that holds a bank, and it must
    // not free it there.
    f.setParameter("sampleFlex", 0.0f);
    ASSERT_TRUE(renderUntilAdopted());

    EXPECT_EQ(regions.size(), 8u);
    EXPECT_EQ(checked.allocations, 0u);
    EXPECT_EQ(checked.frees, 0u);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(buffer.getSample(c, i)));
}

TEST_F(AudioThreadSafety, CuesAuditionsAndMascotCallsNeverAllocate)
{
    ProcessorFixture f;
    // A block of 64 samples lasts 1.33 ms at 48 kHz, so the 400 blocks below cover about 0.53
    // seconds.
    f.prepare(48000.0, 64);
    f.setParameter("sampleRegion", 1.0f);
    f.setParameter("sampleEnd", 40.0f);
    f.setParameter("sampleFine", 30.0f);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    CheckedBlock checked;
    const auto block = [&] { checked.render(*f.processor, buffer, midi); };
    block();

    // Every cue kind, the cue instrument's whole note, both calls, and notes that cut cues off.
    for (int round = 0; round < 2; ++round)
    {
        f.processor->objectAction(true, false, true);
        for (int i = 0; i < 400; ++i)
            block();
        f.processor->auditionRegion();
        for (int i = 0; i < 300; ++i)
            block();
        f.processor->drawerAction(false);
        for (int i = 0; i < 700; ++i)
        {
            // Comes 500 blocks, about 0.67 seconds, after the drawer action, with 200 more blocks
            // to follow.
            if (i == 500)
                f.processor->slateAction();
            block();
        }
        // False in the first round and true in the second, so both variants are rendered.
        f.processor->characterCueVariant = round == 1;
        for (int i = 0; i < 3; ++i)
        {
            // The cue request and the object action are set together, so one block has to start
            // both. Only two blocks follow before the next pair, which comes in after 128 samples.
            f.processor->characterCueRequest = true;
            f.processor->objectAction(i == 0, i == 1, false);
            block();
            block();
        }
        f.processor->addNote({pomwick::NoteEvent::noteOn, 60, 0, 0.8f, pomwick::NoteOrigin::interface});
        for (int i = 0; i < 200; ++i)
            block();
        // Ends the round, so the second one repeats all steps with this source selected.
        f.processor->controlState().selectDrawerSource(8);
        block();
    }
    EXPECT_EQ(checked.allocations, 0u);
    EXPECT_EQ(checked.frees, 0u);
}
