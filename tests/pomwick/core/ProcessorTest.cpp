/*
 * Builds whole processors and drives them the way a host does: construct, prepare, then process
 * blocks and read back state and audio. Construction tests check which render options are refused
 * and what the accepted ones switch on. Lifecycle and audio tests check what preparing sets or
 * discards and what only the first block does, such as taking up the published sound. The note
 * tests share one pattern: render a block, queue notes, render again, then read the frame. That
 * order matters, because preparing throws away notes and cue requests queued earlier.
 */
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using pomwick::BodyPhaseRenderContext;
using pomwick::SampleReadRenderContext;

namespace
{
// The tests compare these sentences whole with the exception's text, so a change of a single
// character in the constructor's wording fails them.
const std::string phaseMessage =
    "Phase comparison amount must be finite and between 0 and 1/3; use 0 for neutral.";
const std::string edgeMessage =
    "Edge comparison amount must be finite and between 0 and 1; use 0 for neutral.";
} // namespace

// Both limits belong to the allowed range: 1/3 for the phase amount and 1 for the edge amount
// construct. A negative zero counts as neutral.
TEST(PomwickProcessorConstruction, RefusesComparisonAmountsOutOfRangeWithTheirSentences)
{
    // The home and the JUCE initialiser are declared before the loop, so each processor made
    // inside it is destroyed while both still exist.
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        BodyPhaseRenderContext options;
        std::string message; // empty: constructs
    };
    // NaN has a row of its own because every ordered comparison with it is false: a check that
    // only asked whether the amount is below 0 or above 1/3 would let it through. The row with 1/3
    // and 1.0001 has a valid phase amount, so it must fail with the edge sentence.
    const Case cases[] = {
        {{0.34, 0.0, false}, phaseMessage},
        {{-0.1, 0.0, false}, phaseMessage},
        {{nan, 0.0, false}, phaseMessage},
        {{std::numeric_limits<double>::infinity(), 0.0, false}, phaseMessage},
        {{1.0 / 3.0, 1.0001, false}, edgeMessage},
        {{0.0, -0.5, false}, edgeMessage},
        {{0.0, 0.0, false}, ""},
        {{-0.0, 0.0, false}, ""},
        {{1.0 / 3.0, 1.0, true}, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.phaseComparison);
        // Both kinds of mistake are caught. A constructor that accepts a bad amount reaches the
        // expectation after it, and one that refuses a good amount has its text compared with the
        // empty message. An exception of another type leaves the test body and fails the test.
        try
        {
            PomwickProcessor p(c.options, SampleReadRenderContext{true, true});
            EXPECT_TRUE(c.message.empty()) << "constructed, expected: " << c.message;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// Live regions depend on the read kernel: asking for them without it, as in the third row, gives
// neither. The second row shows that the kernel works alone.
TEST(PomwickProcessorConstruction, SampleReadOptionsDecideKernelAndLiveRegions)
{
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        SampleReadRenderContext options;
        bool kernel, live;
    };
    const Case cases[] = {
        {{true, true}, true, true},
        {{true, false}, true, false},
        {{false, true}, false, false},
        {{false, false}, false, false},
    };
    for (const auto& c : cases)
    {
        PomwickProcessor p(BodyPhaseRenderContext{0.0, 0.0, false}, c.options);
        EXPECT_EQ(p.hasReadKernel(), c.kernel);
        EXPECT_EQ(p.liveRegionsEnabled(), c.live);
    }
}

TEST(PomwickProcessorConstruction, ApplicationProfileAndIdentity)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    EXPECT_EQ(p.getName(), "Pomwick Tumblet");
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getProgramName(0), "Opening sketch");
    // The processor has one program, and an index beyond it gets the same name.
    EXPECT_EQ(p.getProgramName(5), "Opening sketch");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_EQ(p.renderProfile().saturationQuality, pomwick::SaturationQuality::chosen);
    EXPECT_TRUE(p.renderProfile().twoSaturationProfile);
    EXPECT_TRUE(p.renderProfile().nativeDynamicsProfile);
    EXPECT_EQ(p.getParameters().size(), PomwickProcessor::parameterCount);
    EXPECT_EQ(p.parameters().state.getType().toString(), "PomwickTumblet");
    EXPECT_EQ(p.getTotalNumInputChannels(), 0);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
}

// The first delay counts by its switch alone, the second only when it is both present and on. So
// (0, 0, 1) and (0, 1, 0) keep the 12 second tail, while (0, 1, 1) gets 600 seconds.
TEST(PomwickProcessorLifecycle, TailIsLongOnlyWithADelayThatExists)
{
    ProcessorFixture f;
    struct Case
    {
        float delayOn, delay2Present, delay2On;
        double tail;
    };
    const Case cases[] = {
        {0, 0, 0, 12.0}, {1, 0, 0, 600.0}, {0, 1, 1, 600.0}, {0, 0, 1, 12.0}, {0, 1, 0, 12.0},
    };
    for (const auto& c : cases)
    {
        f.setParameter("fxDelayOn", c.delayOn);
        f.setParameter("fxDelay2Present", c.delay2Present);
        f.setParameter("fxDelay2On", c.delay2On);
        // The three flags are printed without gaps, so a failure of the row with only the second
        // delay's switch on ends in 001.
        EXPECT_EQ(f.processor->getTailLengthSeconds(), c.tail) << c.delayOn << c.delay2Present << c.delay2On;
    }
}

TEST(PomwickProcessorLifecycle, OnlyAStereoOutputWithoutInputsIsSupported)
{
    ProcessorFixture f;
    using juce::AudioChannelSet;
    struct Case
    {
        AudioChannelSet in, out;
        bool supported;
    };
    const Case cases[] = {
        {AudioChannelSet::disabled(), AudioChannelSet::stereo(), true},
        {AudioChannelSet::mono(), AudioChannelSet::stereo(), false},
        {AudioChannelSet::stereo(), AudioChannelSet::stereo(), false},
        {AudioChannelSet::disabled(), AudioChannelSet::mono(), false},
        {AudioChannelSet::disabled(), AudioChannelSet::create5point1(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // A disabled input set means that the layout has no input bus at all, so nothing is added.
        // The other rows add a real input bus, which must be refused even beside a stereo output.
        if (c.in != AudioChannelSet::disabled())
            layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(f.processor->isBusesLayoutSupported(layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// The 62 samples of the two stages stay the same at each rate, and only the look-ahead scales. At
// 48000 Hz it is 72 samples, giving 134. At 44100 Hz it is 66.15, which has to become 67 to give
// 129, so the fraction is rounded up.
TEST(PomwickProcessorLifecycle, ReportsTheRackAndLimiterLatencyAtEveryRate)
{
    ProcessorFixture f;
    struct Case
    {
        double rate;
        int latency;
    };
    // Two saturation stages of 31 samples and a 1.5 ms look-ahead.
    for (const auto& c : {Case{48000.0, 134}, Case{44100.0, 129}, Case{96000.0, 62 + 144}})
    {
        // The same processor is prepared again for each row, so the latency must be replaced each
        // time and not added to the last one.
        f.prepare(c.rate);
        EXPECT_EQ(f.processor->getLatencySamples(), c.latency) << c.rate;
    }
}

// The trim ramp lasts 20 ms and the rack crossfade 10 ms: 44100 Hz gives 882 and 441 samples. For
// a rate of zero or NaN the ramp falls back to a single sample and the crossfade to its 48000 Hz
// length of 480.
TEST(PomwickProcessorLifecycle, PrepareSetsTrimRampAndRackCrossfadeFromTheRate)
{
    ProcessorFixture f;
    struct Case
    {
        double rate;
        int trimRamp, crossfade;
    };
    const Case cases[] = {
        {48000.0, 960, 480},
        {44100.0, 882, 441},
        {96000.0, 1920, 960},
        {0.0, 1, 480},
        {std::numeric_limits<double>::quiet_NaN(), 1, 480},
    };
    for (const auto& c : cases)
    {
        // This calls prepareToPlay directly and not through the fixture, which would also hand the
        // unusable rates to setPlayConfigDetails.
        f.processor->prepareToPlay(c.rate, 512);
        EXPECT_EQ(f.processor->outputTrim().rampLength(), c.trimRamp) << c.rate;
        EXPECT_EQ(f.processor->effectsRack().crossfadeLength(), c.crossfade) << c.rate;
        EXPECT_EQ(f.processor->effectsRack().heardGraph(), 0) << c.rate;
    }
}

// A slot of -1 means that the audio side has not taken up a sound yet. Creating the processor
// publishes one, but a processed block is what adopts it.
TEST(PomwickProcessorLifecycle, FirstBlockAdoptsTheOpeningSound)
{
    ProcessorFixture f;
    EXPECT_EQ(f.processor->publication().adoptedSlot.load(), -1);
    f.prepare();
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    f.processor->processBlock(buffer, midi);
    const auto* adopted = f.processor->publication().adoptedPatch();
    ASSERT_NE(adopted, nullptr);
    EXPECT_NE(adopted->source, nullptr);
}

// A buffer with one channel is cleared and the call ends there. The note stays in the MIDI buffer
// and the published sound is not adopted, so a later stereo block can still do both.
TEST(PomwickProcessorAudio, FewerThanTwoChannelsStaySilentAndConsumeNothing)
{
    ProcessorFixture f;
    f.prepare();
    juce::AudioBuffer<float> mono(1, 64);
    mono.setSample(0, 0, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 0);
    f.processor->processBlock(mono, midi);
    EXPECT_EQ(mono.getSample(0, 0), 0.0f);
    EXPECT_EQ(midi.getNumEvents(), 1);
    EXPECT_EQ(f.processor->publication().adoptedSlot.load(), -1);
}

TEST(PomwickProcessorAudio, ExtraChannelsStayClearedAndMidiIsConsumed)
{
    ProcessorFixture f;
    f.prepare();
    juce::AudioBuffer<float> buffer(4, 128);
    // Filling the channels with 0.25 makes stale content visible: a channel that processing
    // skipped would still hold that value.
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(c), 0.25f, 128);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 1.0f), 10);
    f.processor->processBlock(buffer, midi);
    for (int c = 2; c < 4; ++c)
        EXPECT_EQ(buffer.getMagnitude(c, 0, 128), 0.0f);
    EXPECT_TRUE(midi.isEmpty());
}

TEST(PomwickProcessorAudio, HostTempoRulesWhileSyncIsOnAndIsIgnoredWhenOff)
{
    // A play head whose position each step below can change between blocks. It is declared before
    // the fixture and so outlives the processor, which keeps only a pointer to it.
    struct Head : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return info; }
        PositionInfo info;
    } head;

    // The test never switches sync on, so its first steps rely on sync being on by default.
    ProcessorFixture f;
    f.prepare();
    f.processor->setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;

    head.info.setBpm(140.0);
    f.processor->processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(f.processor->tempo.load(), 140.0f);
    EXPECT_TRUE(f.processor->tempoFromHost.load());

    head.info.setBpm(juce::nullopt); // the host stops telling: the last tempo keeps ruling
    f.processor->processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(f.processor->tempo.load(), 140.0f);
    EXPECT_FALSE(f.processor->tempoFromHost.load());

    head.info.setBpm(1000.0); // out of range: ignored
    f.processor->processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(f.processor->tempo.load(), 140.0f);

    // With sync off the bpm parameter rules from the next block on, though the play head is still
    // attached.
    f.setParameter("sync", 0.0f);
    f.setParameter("bpm", 90.0f);
    f.processor->processBlock(buffer, midi);
    EXPECT_FLOAT_EQ(f.processor->tempo.load(), 90.0f);
    EXPECT_FALSE(f.processor->tempoFromHost.load());
    f.processor->setPlayHead(nullptr);
}

// The pending request is one 64-bit word with its sequence number in the upper 32 bits, and zero
// means that nothing waits. Preparing clears the word but not the counter, so the next request is
// number 2 and can't be mistaken for the dropped one.
TEST(PomwickProcessorAudio, CueRequestsFromBeforeTheDeviceStartedAreDropped)
{
    ProcessorFixture f;
    const auto sequence = f.processor->drawerAction(true);
    EXPECT_EQ(sequence, 1u);
    ASSERT_EQ(f.processor->pendingCueRequest() >> 32, sequence);
    f.prepare();
    EXPECT_EQ(f.processor->pendingCueRequest(), 0u);
    // A request made once the device runs waits for the next block.
    EXPECT_EQ(f.processor->slateAction(), 2u);
    EXPECT_EQ(f.processor->pendingCueRequest() >> 32, 2u);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    f.processor->processBlock(buffer, midi);
    EXPECT_EQ(f.processor->pendingCueRequest(), 0u);
}

// The low three bits hold the kind, bits 8 to 11 the options and the upper half the sequence. The
// last row, for example, must give kind 1, bit 9 set and sequence 6.
TEST(PomwickProcessorAudio, CueRequestWordsCarryKindOptionsAndSequence)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    struct Case
    {
        const char* name;
        std::function<std::uint32_t()> ask;
        std::uint64_t kind, options;
    };
    constexpr std::uint64_t option1 = 1u << 8, option2 = 1u << 9, option3 = 1u << 10, withSample = 1u << 11;
    // The opening sound belongs to drawer object 0, so an object action asks for an object cue (1).
    const Case cases[] = {
        {"drawer closes", [&] { return p.drawerAction(false); }, 3, 0},
        {"drawer opens", [&] { return p.drawerAction(true); }, 3, option2},
        {"slate", [&] { return p.slateAction(); }, 4, 0},
        {"region audition", [&] { return p.auditionRegion(); }, 0, withSample},
        {"object, options 1 and 3", [&] { return p.objectAction(true, false, true); }, 1, option1 | option3},
        {"object, option 2", [&] { return p.objectAction(false, true, false); }, 1, option2},
    };
    std::uint32_t expectedSequence = 0;
    // No block runs between the rows, so nothing takes the requests: each one simply replaces the
    // word before it. The expected sequence follows the order of the rows.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ask(), ++expectedSequence);
        const auto word = p.pendingCueRequest();
        EXPECT_EQ(word & 0x7, c.kind);
        EXPECT_EQ(word & (option1 | option2 | option3 | withSample), c.options);
        EXPECT_EQ(word >> 32, expectedSequence);
    }
}

namespace
{
// Renders with no MIDI, so only notes from the processor's own queue can play. The audio is thrown
// away; callers look at the processor's state afterwards.
void renderBlocks(PomwickProcessor& p, int blocks, int size = 256)
{
    juce::AudioBuffer<float> buffer(2, size);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
        p.processBlock(buffer, midi);
}

pomwick::NoteEvent interfaceNote(int kind, int note)
{
    return {kind, note, 0, 0.8f, pomwick::NoteOrigin::interface};
}
} // namespace

// The ring holds 128 events. Here 126 wheel moves and two notes fill it exactly, and both notes
// must be held after one block. Wheel moves serve as filler because they don't change the number
// of held notes.
TEST(PomwickProcessorNotes, A128thNoteStillAppliesInTheSameBlockAndA129thOverflows)
{
    ProcessorFixture f;
    f.prepare();
    renderBlocks(*f.processor, 1);
    for (int i = 0; i < 126; ++i)
        f.processor->addNote(
            {pomwick::NoteEvent::pitchWheel, 48, 0, (i % 3) / 3.0f, pomwick::NoteOrigin::interface});
    f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 61));
    f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 62));
    renderBlocks(*f.processor, 1);
    EXPECT_EQ(f.processor->frame().held, 2);

    // These 128 notes use four pitches, 64 to 67, and fill the ring again, so the next note is the
    // one too many. The result of 0 shows that notes 61 and 62 from the earlier block are released
    // as well.
    for (int i = 0; i < 128; ++i)
        f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 64 + i % 4));
    f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 72)); // the 129th overflows
    renderBlocks(*f.processor, 1);
    // The overflow turned all notes off and dropped what was queued: nothing is held.
    EXPECT_EQ(f.processor->frame().held, 0);
}

// A lost note off could leave its key sounding for good. The overflow therefore has to release
// everything, including note 60, which began before the ring filled up.
TEST(PomwickProcessorNotes, NoteOffsLostToAFullRingLeaveNoNoteHanging)
{
    ProcessorFixture f;
    f.prepare();
    renderBlocks(*f.processor, 1);
    f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 60));
    renderBlocks(*f.processor, 1);
    ASSERT_EQ(f.processor->frame().held, 1);

    // The key is released while the ring is full: its note off is lost.
    for (int i = 0; i < 128; ++i)
        f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 62));
    f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOff, 60));
    renderBlocks(*f.processor, 1);
    EXPECT_EQ(f.processor->frame().held, 0);
    // Held keys drop to zero at once, but released voices take time to die away. At 48000 Hz, 400
    // blocks of 256 samples are 102400 samples, or about 2.1 seconds.
    renderBlocks(*f.processor, 400);
    EXPECT_EQ(f.processor->frame().voices, 0);
}

// An overflow discards queued notes but must not discard wheel positions, or the pitch would stay
// bent after the player has let go of the wheel.
TEST(PomwickProcessorNotes, ControllersQueuedBehindAFullRingStillApply)
{
    ProcessorFixture f;
    f.prepare();
    renderBlocks(*f.processor, 1);
    const auto controller = [](int kind, float value)
    { return pomwick::NoteEvent{kind, 48, 0, value, pomwick::NoteOrigin::interface}; };
    f.processor->addNote(controller(pomwick::NoteEvent::pitchWheel, 1.0f));
    f.processor->addNote(controller(pomwick::NoteEvent::modWheel, 0.9f));
    renderBlocks(*f.processor, 1);
    // The bend must first be away from zero, or the zero expected at the end would prove nothing.
    ASSERT_GT(f.processor->voices().bend(0), 0.0f);

    // The wheels come back while notes fill the ring past its end.
    f.processor->addNote(controller(pomwick::NoteEvent::pitchWheel, 0.0f));
    // One pitch wheel move, 126 notes and one mod wheel move make 128 events. The two wheel moves
    // are thus the first and the last entries of a full ring, and both must survive.
    for (int i = 0; i < 126; ++i)
        f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 60 + i % 8));
    f.processor->addNote(controller(pomwick::NoteEvent::modWheel, 0.25f));
    f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 72)); // overflows
    renderBlocks(*f.processor, 1);
    EXPECT_EQ(f.processor->frame().held, 0);
    EXPECT_EQ(f.processor->voices().bend(0), 0.0f);
    EXPECT_NEAR(f.processor->voices().modWheel(0), 0.25f, 1e-6f);
}

// Six notes are far from filling the ring, so it is preparing that drops them here and not an
// overflow.
TEST(PomwickProcessorNotes, NotesQueuedWhileNoDeviceRanDoNotBurstOutAtStart)
{
    ProcessorFixture f;
    for (int i = 0; i < 6; ++i)
        f.processor->addNote(interfaceNote(pomwick::NoteEvent::noteOn, 60 + i));
    f.prepare();
    renderBlocks(*f.processor, 1);
    EXPECT_EQ(f.processor->frame().voices, 0);
}

TEST(PomwickProcessorNotes, MidiAndInterfaceNotesSoundThroughTheInstrument)
{
    ProcessorFixture f;
    f.prepare();
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 64, 1.0f), 100);
    f.processor->processBlock(buffer, midi);
    // Nothing before the note's position, sound after it.
    EXPECT_EQ(buffer.getMagnitude(0, 0, 100), 0.0f);
    renderBlocks(*f.processor, 4);
    buffer.clear();
    f.processor->processBlock(buffer, midi);
    EXPECT_GT(buffer.getMagnitude(0, 0, 512), 0.001f);
    EXPECT_EQ(f.processor->frame().held, 1);
    // Held notes are a bit mask with 32 notes to a word. Note 64 is 2 x 32 + 0, so it is bit 0 of
    // word 2.
    EXPECT_NE(f.processor->frame().notes[2] & (1u << (64 - 64)), 0u);
}
