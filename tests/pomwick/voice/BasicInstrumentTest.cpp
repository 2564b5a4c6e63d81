#include "pomwick/voice/BasicInstrument.h"
#include "pomwick/voice/NoteSeed.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick_test/TestConstants.h"

#include "InstrumentHarness.h"
#include "VoiceTestSupport.h"
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/RealtimeScope.h"

#include "FrequencyReadings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace pomwick;
using pomwick::test::amplitude;
using pomwick::test::decibels;
using pomwick::test::FrequencyAnalysis;
using pomwick::test::Harness;
using pomwick::test::Parameters;
using pomwick::test::strongest;

namespace
{
using pomwick::test::rate;

std::string join(const std::vector<int>& v)
{
    if (v.empty())
        return "-";
    std::ostringstream s;
    for (std::size_t i = 0; i < v.size(); ++i)
        s << (i == 0 ? "" : ",") << v[i];
    return s.str();
}

// Plays a scenario written as commands separated by ';'. Actions:
//   on N [velocity [channel]], off N [channel], uion N, uioff N, pedal 0|1, allOff, reset,
//   mode M, glide MS, tail MS, run MS.
// Checks (failures name the command):
//   sounding N,N,... or -   the notes of the voices that sound and are not released
//   active K, held K, starts K
//   gone N MS               after MS more, no voice of note N is left (and it still was before)
//   pitch N P               the sounding voice of note N has the pitch P (note number, with glide)
void play(Harness& h, const std::string& script)
{
    std::stringstream commands(script);
    std::string command;
    while (std::getline(commands, command, ';'))
    {
        std::stringstream in(command);
        std::string op;
        in >> op;
        if (op.empty())
            continue;
        SCOPED_TRACE(command);
        if (op == "on")
        {
            int note = 0, channel = 0;
            float velocity = 1.0f;
            in >> note;
            if (in >> velocity)
                in >> channel;
            h.on(note, velocity, channel);
        }
        else if (op == "off")
        {
            int note = 0, channel = 0;
            in >> note >> channel;
            h.off(note, channel);
        }
        else if (op == "uion" || op == "uioff")
        {
            int note = 0;
            in >> note;
            if (op == "uion")
                h.on(note, 1.0f, 0, NoteOrigin::interface);
            else
                h.off(note, 0, NoteOrigin::interface);
        }
        else if (op == "pedal")
        {
            float down = 0.0f;
            in >> down;
            h.send(NoteEvent::sustain, 48, down);
        }
        else if (op == "allOff")
            h.send(NoteEvent::allNotesOff, 48, 1.0f);
        else if (op == "reset")
            h.send(NoteEvent::resetControllers, 48, 1.0f);
        else if (op == "mode" || op == "glide" || op == "tail")
        {
            float value = 0.0f;
            in >> value;
            if (op == "mode")
                h.parameters.set(sound::Id::noteMode, value);
            else if (op == "glide")
                h.parameters.set(sound::Id::glideTime, value);
            else
                h.parameters.set(control::Id::tail, value);
        }
        else if (op == "run")
        {
            double ms = 0.0;
            in >> ms;
            h.runMs(ms);
        }
        else if (op == "sounding")
        {
            std::string expected;
            in >> expected;
            EXPECT_EQ(join(h.sounding()), expected);
        }
        else if (op == "active" || op == "held" || op == "starts")
        {
            std::uint64_t expected = 0;
            in >> expected;
            const std::uint64_t actual = op == "active" ? static_cast<std::uint64_t>(h.active())
                                         : op == "held" ? static_cast<std::uint64_t>(h.held())
                                                        : h.instrument->starts();
            EXPECT_EQ(actual, expected) << op;
        }
        else if (op == "gone")
        {
            int note = 0;
            double ms = 0.0;
            in >> note >> ms;
            EXPECT_TRUE(h.anyVoiceOf(note)) << "note " << note << " was already gone";
            h.runMs(ms);
            EXPECT_FALSE(h.anyVoiceOf(note)) << "note " << note << " still sounds after " << ms << " ms";
        }
        else if (op == "pitch")
        {
            int note = 0;
            double pitch = 0.0;
            in >> note >> pitch;
            const auto* v = h.voiceOf(note);
            ASSERT_NE(v, nullptr) << "no voice of note " << note;
            EXPECT_NEAR(v->glide.current, pitch, 1e-6);
        }
        else
            FAIL() << "unknown command " << op;
    }
}
} // namespace

TEST(BasicInstrument, VoiceAllocationScenarios)
{
    struct Scenario
    {
        const char* name;
        const char* script;
    };
    const Scenario scenarios[] = {
        {"a note sounds until its release ends",
         "tail 20; on 60; run 10; sounding 60; held 1; off 60; sounding -; active 1; gone 60 21"},
        {"at most 8 held voices sound: the 9th note releases the oldest over 8 ms",
         "on 60; on 61; on 62; on 63; on 64; on 65; on 66; on 67; run 5; sounding 60,61,62,63,64,65,66,67;"
         "on 68; sounding 61,62,63,64,65,66,67,68; active 9; gone 60 8.5; active 8"},
        {"a 17th note while 16 slots sound is dropped, and nothing is stolen",
         "on 40; on 41; on 42; on 43; on 44; on 45; on 46; on 47; off 40; off 41; off 42; off 43; off 44; "
         "off 45;"
         "off 46; off 47; on 60; on 61; on 62; on 63; on 64; on 65; on 66; on 67; run 5; active 16; starts "
         "16;"
         "on 72; active 16; starts 16; sounding 60,61,62,63,64,65,66,67"},
        {"poly: the pedal holds released notes until it goes up",
         "pedal 1; on 60; off 60; run 50; sounding 60; held 0; pedal 0; sounding -"},
        {"poly: notes from the interface ignore the pedal", "pedal 1; uion 60; uioff 60; sounding -"},
        {"poly: the same note twice makes two voices, released oldest first",
         "on 60; on 60; active 2; held 2; off 60; held 1; sounding 60; off 60; sounding -"},
        {"mono retrigger: a new key starts a new voice and fades the old one over 5 ms",
         "mode 1; on 60; run 10; on 64; sounding 64; starts 2; gone 60 5.5; active 1"},
        {"mono retrigger: releasing the new key restarts the held one with its stored velocity",
         "mode 1; on 60 0.5; on 64; off 64; sounding 60; starts 3; held 1"},
        {"mono retrigger glides from the old voice's pitch",
         "mode 1; glide 100; on 60; run 10; on 64; pitch 64 60; run 50; pitch 64 62; run 50; pitch 64 64"},
        {"mono legato moves one voice without restarting it",
         "mode 2; on 60; run 10; on 64; sounding 64; starts 1; active 1; off 64; sounding 60; starts 1"},
        {"mono legato glides", "mode 2; glide 100; on 60; run 10; on 72; run 50; pitch 72 66"},
        {"mono: the same key twice needs two note-offs",
         "mode 1; on 60; on 60; off 60; sounding 60; held 1; off 60; sounding -"},
        {"mono: a key released under the pedal keeps sounding until the pedal goes up",
         "mode 1; pedal 1; on 60; off 60; run 20; sounding 60; held 0; pedal 0; sounding -"},
        {"mono retrigger: the pedal going up re-strikes the most recent key still down",
         "mode 1; on 60; pedal 1; on 64; off 64; sounding 64; starts 2; pedal 0; sounding 60; starts 3"},
        {"mono legato: the pedal going up moves the voice to the key still down",
         "mode 2; on 60; pedal 1; on 64; off 64; sounding 64; pedal 0; sounding 60; starts 1"},
        {"mono: reset controllers lifts the pedal and releases a voice with no key down",
         "mode 1; pedal 1; on 60; off 60; sounding 60; reset; sounding -"},
        {"all notes off releases everything over 5 ms and forgets held keys",
         "on 60; on 64; pedal 1; allOff; sounding -; gone 60 5.5; active 0; off 60; on 67; off 67; sounding "
         "-"},
        {"changing the note mode releases the notes over 5 ms and forgets the keys",
         "on 60; on 64; mode 1; run 1; sounding -; gone 64 5.5; off 60; on 67; off 60; sounding 67"},
        {"a mono retrigger never releases the retriggered voice a second time",
         "mode 1; on 60 1 0; on 61 1 1; on 62 1 2; on 63 1 3; on 64 1 4; on 65 1 5; on 66 1 6; on 67 1 7; "
         "run 5;"
         "on 72 1 0; sounding 61,62,63,64,65,66,67,72; gone 60 5.5; sounding 61,62,63,64,65,66,67,72"},
        {"mono: a ninth channel steals the oldest voice",
         "mode 1; on 60 1 0; on 61 1 1; on 62 1 2; on 63 1 3; on 64 1 4; on 65 1 5; on 66 1 6; on 67 1 7; "
         "run 5;"
         "on 72 1 8; sounding 61,62,63,64,65,66,67,72; gone 60 8.5"},
    };
    for (const Scenario& s : scenarios)
    {
        SCOPED_TRACE(s.name);
        Harness h;
        play(h, s.script);
    }
}

TEST(BasicInstrument, PatchAdoptionRules)
{
    auto otherSource = test::testSource(0.02f);
    struct Case
    {
        const char* name;
        bool firstLive;
        bool nextLive;
        bool nextSameSource;
        BodyKind nextKind;
        bool nextNull;
        // What happens to the sounding note: 0 keeps its own patch, 1 follows the new patch at
        // once, 2 is released over 12 ms.
        int outcome;
    };
    const Case cases[] = {
        {"live to live with another source: the note follows at once", true, true, false, BodyKind::hybrid,
         false, 1},
        {"live to live with the same source", true, true, true, BodyKind::hybrid, false, 1},
        {"live to live with another body kind and source: stops", true, true, false, BodyKind::harmonic,
         false, 2},
        {"live to live with another body kind, same source: stops", true, true, true, BodyKind::harmonic,
         false, 2},
        {"not live, same source and switches: the note keeps its patch", false, false, true, BodyKind::hybrid,
         false, 0},
        {"not live to another source: stops", false, false, false, BodyKind::hybrid, false, 2},
        {"not live to live with the same source: stops", false, true, true, BodyKind::hybrid, false, 2},
        {"no patch: nothing changes", true, true, true, BodyKind::hybrid, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Harness h;
        h.patch.sketchBendsNotes = !c.firstLive;
        h.instrument->setPatch(&h.patch);
        h.on(60);
        h.run(256);
        Patch next = h.patch;
        next.sketchBendsNotes = !c.nextLive;
        next.bodyKind = c.nextKind;
        if (!c.nextSameSource)
            next.source = otherSource;
        h.instrument->setPatch(c.nextNull ? nullptr : &next);
        EXPECT_EQ(h.instrument->currentPatch(), c.nextNull ? nullptr : &next);
        const auto* v = h.voiceOf(60);
        if (c.outcome == 2)
        {
            EXPECT_EQ(v, nullptr);
            EXPECT_TRUE(h.anyVoiceOf(60));
            h.runMs(12.5);
            EXPECT_FALSE(h.anyVoiceOf(60));
            continue;
        }
        ASSERT_NE(v, nullptr);
        const Patch* playing = v->patch;
        const Patch* expected = c.outcome == 1 ? &next : &h.patch;
        EXPECT_EQ(playing, expected);
        // The old patch stays referenced exactly while a voice plays it.
        EXPECT_EQ(h.instrument->references(&h.patch), c.outcome == 0);
        h.run(256);
        EXPECT_EQ(h.instrument->published().outgoing, c.outcome == 0);
    }
}

TEST(BasicInstrument, ASoundChangeReachesASoundingNoteAtItsNextSketchCycle)
{
    // A sound that is not live keeps playing its own patch until the end of the sketch cycle:
    // at 120 bpm and pace 2, one cycle is 48,000 samples.
    Harness h;
    h.parameters.set(control::Id::pace, 2.0f);
    h.patch.sketchBendsNotes = true;
    h.instrument->setPatch(&h.patch);
    h.on(60);
    h.run(1000);
    Patch edited = h.patch;
    edited.sketch.count = 2;
    h.instrument->setPatch(&edited);
    h.run(46999);
    const auto* v = h.voiceOf(60);
    ASSERT_NE(v, nullptr);
    const Patch* before = v->patch;
    EXPECT_EQ(before, &h.patch);
    EXPECT_NEAR(h.instrument->published().playhead, 47999.0 / 48000.0, 1e-7);
    h.run(2);
    const Patch* after = v->patch;
    EXPECT_EQ(after, &edited);
    EXPECT_FALSE(h.instrument->references(&h.patch));
}

TEST(BasicInstrument, TempoSetsTheSketchCycle)
{
    struct Case
    {
        double bpm;
        float pace;
        double cycleSamples;
    };
    for (const Case c : {Case{120.0, 4.0f, 96000.0}, Case{0.0, 4.0f, 96000.0}, Case{500.0, 4.0f, 96000.0},
                         Case{240.0, 2.0f, 24000.0}, Case{60.0, 16.0f, 768000.0}})
    {
        SCOPED_TRACE(c.bpm);
        Harness h;
        h.parameters.set(control::Id::pace, c.pace);
        h.on(60);
        Timing timing;
        timing.bpm = c.bpm;
        std::vector<float> l(4800), r(4800);
        h.instrument->render(l.data(), r.data(), 4800, h.controls(), timing);
        EXPECT_NEAR(h.instrument->published().playhead, 4800.0 / c.cycleSamples, 1e-6);
    }
}

TEST(BasicInstrument, WaveSineAtNote69PeaksAt440HzAndTheWheelBendsTwoSemitones)
{
    struct Case
    {
        float wheel;
        double frequency;
    };
    for (const Case c :
         {Case{0.0f, 440.0}, Case{1.5f, 440.0 * std::pow(2.0, 2.0 / 12.0)},
          Case{-1.5f, 440.0 * std::pow(2.0, -2.0 / 12.0)}, Case{0.5f, 440.0 * std::pow(2.0, 1.0 / 12.0)}})
    {
        SCOPED_TRACE(c.wheel);
        Harness h;
        h.parameters.set(control::Id::balance, 0.0f).set(sound::Id::bodyWave, 2.0f);
        h.send(NoteEvent::pitchWheel, 48, c.wheel);
        h.on(69);
        h.run(65536 + 4800);
        const std::vector<float> tail(h.left.begin() + 4800, h.left.end());
        const FrequencyAnalysis s(tail, rate);
        EXPECT_NEAR(s.peakFrequency(), c.frequency, 0.05);
        // The sine recipe's 0.3, doubled by the balance at 0, through the output stage at 0.8.
        EXPECT_NEAR(amplitude(s, c.frequency), 0.96 * std::tanh(0.3 * 0.8 * 0.6), 0.002);
        // Nothing else sounds but the soft third harmonic of the output stage's tanh (about
        // (0.144^2) / 12 of the fundamental, -55 dB).
        EXPECT_LT(decibels(strongest(s, c.frequency * 1.5, c.frequency * 2.5) / amplitude(s, c.frequency)),
                  -100.0);
        EXPECT_NEAR(decibels(amplitude(s, 3 * c.frequency) / amplitude(s, c.frequency)), -55.2, 1.0);
    }
}

TEST(BasicInstrument, OutputIsSilentWithoutVoicesAndTheBalanceWeighsTheWave)
{
    Harness h;
    h.run(512);
    for (float x : h.left)
        ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(h.instrument->published().playbackPoint[0], 0.0f);
    EXPECT_EQ(h.instrument->published().playbackPoint[1], 0.5f);

    struct Case
    {
        float balance;
        double waveWeight; // 2 (1 - balance)
    };
    double reference = 0.0;
    for (const Case c : {Case{0.0f, 2.0}, Case{0.25f, 1.5}, Case{0.5f, 1.0}, Case{1.0f, 0.0}})
    {
        SCOPED_TRACE(c.balance);
        Harness b;
        b.parameters.set(control::Id::balance, c.balance)
            .set(sound::Id::bodyWave, 2.0f)
            .set(control::Id::output, 0.01f);
        b.on(69);
        b.run(32768 + 4800);
        const FrequencyAnalysis s(std::vector<float>(b.left.begin() + 4800, b.left.end()), rate);
        // At an output of 0.01 the output stage is linear to within 1e-5.
        const double level = amplitude(s, 440.0) / (0.96 * 0.3 * 0.01 * 0.3);
        if (reference == 0.0)
            reference = level / c.waveWeight;
        EXPECT_NEAR(level, c.waveWeight * reference, 0.01);
    }
}

// At a balance of exactly 0 the Object layer has no share and reads nothing; its place, accent and
// fades must still move on as if it had sounded, so that when the balance moves away it sounds as
// a layer that was read all along: here one held at a share of 1e-30, which reads every sample and
// is as inaudible. Windowed-sinc reads of a loud source, so that a read at another place or level
// shows. Within 1e-7: the first read after the silence is the reader's first read with its plan
// (within a float's last places of the reads that keep their terms); bit for bit after it.
TEST(BasicInstrument, AnObjectLayerTheBalanceSilencedSoundsAsIfItHadPlayed)
{
    static const PreparedSampleReadKernel kernel;
    struct Case
    {
        const char* name;
        bool live;   // the layered mode; otherwise the accent, a decaying attack
        bool region; // a region with long fades, moving the level with the place
    };
    for (const Case c :
         {Case{"layered", true, false}, Case{"accent", false, false}, Case{"faded region", true, true}})
    {
        SCOPED_TRACE(c.name);
        const auto render = [&](float quietBalance)
        {
            Harness h;
            h.patch.source = test::testSource(0.5f);
            h.patch.sketchBendsNotes = !c.live;
            if (c.region)
                h.parameters.set(sound::Id::sampleRegion, 1.0f)
                    .set(sound::Id::sampleStart, 10.0f)
                    .set(sound::Id::sampleEnd, 90.0f)
                    .set(sound::Id::sampleFadeIn, 300.0f)
                    .set(sound::Id::sampleFadeOut, 300.0f);
            h.on(62);
            Controls controls = h.controls();
            controls.kernel = &kernel;
            std::vector<float> out;
            std::array<float, 128> l{}, r{};
            for (int block = 0; block < 120; ++block)
            {
                // 125 ms at the quiet balance, then the balance moves to 0.6.
                controls.balance = block < 47 ? quietBalance : 0.6f;
                h.instrument->render(l.data(), r.data(), 128, controls, h.timing);
                out.insert(out.end(), l.begin(), l.end());
            }
            return out;
        };
        const std::vector<float> silenced = render(0.0f);
        const std::vector<float> heard = render(1e-30f);
        ASSERT_EQ(silenced.size(), heard.size());
        for (std::size_t i = 0; i < silenced.size(); ++i)
            ASSERT_NEAR(silenced[i], heard[i], 1e-7) << i;
    }
}

TEST(BasicInstrument, TheSameNoteAndChannelGiveTheSameNoise)
{
    auto render = [](int note, int channel)
    {
        Harness h;
        // White noise in the Wave layer and pink noise in the Utility layer.
        h.parameters.set(sound::Id::bodySourceFamily, 2.0f)
            .set(sound::Id::utilityEnabled, 1.0f)
            .set(sound::Id::utilityColor, 1.0f)
            .set(control::Id::balance, 0.2f);
        h.on(note, 1.0f, channel);
        h.run(4096);
        return h.left;
    };
    const auto first = render(60, 0);
    EXPECT_EQ(first, render(60, 0));
    EXPECT_NE(first, render(60, 1));
    EXPECT_NE(first, render(61, 0));

    // A second press of the note, later in the same instrument, repeats the noise too.
    Harness h;
    h.parameters.set(sound::Id::bodySourceFamily, 2.0f).set(control::Id::tail, 20.0f);
    h.on(60);
    h.run(4096);
    const std::vector<float> once(h.left.begin(), h.left.begin() + 2048);
    h.off(60);
    h.run(4800);
    h.left.clear();
    h.on(60);
    h.run(2048);
    EXPECT_EQ(h.left, once);

    struct Case
    {
        int note, channel;
        std::uint32_t seed;
    };
    // Out-of-range notes and channels are clamped before hashing.
    EXPECT_EQ(noteSeed(200, 20), noteSeed(127, 15));
    EXPECT_EQ(noteSeed(-5, -1), noteSeed(0, 0));
    EXPECT_NE(noteSeed(60, 0), noteSeed(60, 1));
}

TEST(BasicInstrument, ZeroLengthRenderAppliesModeChangesAndCounts)
{
    Harness h;
    h.on(60);
    h.on(64);
    h.instrument->render(nullptr, nullptr, 0, h.controls(), Timing{});
    EXPECT_EQ(h.instrument->published().voices, 2);
    EXPECT_EQ(h.instrument->published().held, 2);
    EXPECT_EQ(h.instrument->published().notes[1], (1u << (60 - 32)));
    EXPECT_EQ(h.instrument->published().notes[2], (1u << (64 - 64)));
    h.parameters.set(sound::Id::noteMode, 1.0f);
    h.instrument->render(nullptr, nullptr, 0, h.controls(), Timing{});
    EXPECT_EQ(h.instrument->noteMode(), 1);
    EXPECT_EQ(h.instrument->published().held, 0);
}

TEST(BasicInstrument, ControllersFollowTheirEventsAndAllNotesOffKeepsTheBend)
{
    Harness h;
    h.send(NoteEvent::pitchWheel, 48, 0.25f, 3);
    h.send(NoteEvent::expression, 48, 0.4f, 3);
    h.send(NoteEvent::modWheel, 48, 2.0f, 3);
    h.send(NoteEvent::channelPressure, 48, NAN, 3);
    EXPECT_FLOAT_EQ(h.instrument->bend(3), 0.5f);
    EXPECT_FLOAT_EQ(h.instrument->controller(3).expression, 0.4f);
    EXPECT_FLOAT_EQ(h.instrument->modWheel(3), 1.0f);
    EXPECT_FLOAT_EQ(h.instrument->controller(3).pressure, 0.0f);
    h.send(NoteEvent::allNotesOff, 48, 1.0f);
    EXPECT_FLOAT_EQ(h.instrument->bend(3), 0.5f);
    EXPECT_FLOAT_EQ(h.instrument->controller(3).expression, 1.0f);
    EXPECT_FLOAT_EQ(h.instrument->modWheel(3), 0.0f);
    h.send(NoteEvent::pitchWheel, 48, -0.5f, 3);
    h.send(NoteEvent::resetControllers, 48, 1.0f, 3);
    EXPECT_FLOAT_EQ(h.instrument->bend(3), 0.0f);
}

TEST(BasicInstrument, NotesWithoutAPlayableSoundAreDropped)
{
    Harness h;
    h.instrument->setPatch(nullptr);
    Instrument fresh;
    fresh.prepare(rate);
    fresh.event({NoteEvent::noteOn, 60, 0, 1.0f, NoteOrigin::midi}, h.controls());
    EXPECT_EQ(fresh.starts(), 0u);
    Patch silent; // no source
    fresh.setPatch(&silent);
    fresh.event({NoteEvent::noteOn, 60, 0, 1.0f, NoteOrigin::midi}, h.controls());
    EXPECT_EQ(fresh.starts(), 0u);
}

TEST(BasicInstrument, ReleasedVoicesHeldForPlayToEndAlwaysEnd)
{
    // With "samplePlayback" on and the Object envelope off a note-off waits for the sample's end.
    // The voices must then go in every Object mode, while the sketch scrubs and while it repeats,
    // so that sixteen such notes leave no voice behind and a later note finds a slot.
    struct Case
    {
        const char* name;
        bool waveLayer;
        bool bendsNotes;
        bool sketch;
        bool repeat;
    };
    for (const Case c :
         {Case{"plain", false, false, false, false}, Case{"layered", true, false, false, false},
          Case{"accent", true, true, false, false}, Case{"plainScrubbing", false, false, true, false},
          Case{"layeredScrubbing", true, false, true, false},
          Case{"accentScrubbing", true, true, true, false}, Case{"plainRepeating", false, false, true, true}})
    {
        SCOPED_TRACE(c.name);
        Harness h;
        h.patch.waveLayer = c.waveLayer;
        h.patch.sketchBendsNotes = c.bendsNotes;
        if (c.sketch)
        {
            h.patch.sketch.points[0] = {0.2f, 0.3f, true};
            h.patch.sketch.points[1] = {0.8f, 0.7f, false};
            h.patch.sketch.count = 2;
            h.patch.sketch.doubleSpeed = c.repeat;
        }
        h.instrument->setPatch(&h.patch);
        h.parameters.set(sound::Id::samplePlayback, 1.0f).set(control::Id::tail, 50.0f);
        // Notes from the root up: the one-second sample lasts at most a second.
        for (int n = 0; n < 16; ++n)
        {
            h.on(60 + n);
            h.off(60 + n);
        }
        h.runMs(400);
        EXPECT_GT(h.active(), 0) << "the sample is still playing";
        h.runMs(1000);
        EXPECT_EQ(h.active(), 0);
        h.on(80);
        EXPECT_EQ(h.instrument->starts(), 17u);
    }
}

TEST(BasicInstrument, SixteenVoicesWithEveryLayerRenderWithoutAllocating)
{
    if (!test::AllocationCounter::available())
        GTEST_SKIP() << "allocation hooks are compiled out under a sanitizer";
    Harness h;
    h.parameters.set(sound::Id::utilityEnabled, 1.0f)
        .set(sound::Id::utilityFilter, 1.0f)
        .set(sound::Id::bodyFilter, 1.0f)
        .set(sound::Id::bodyEnvelope, 1.0f)
        .set(sound::Id::objectEnvelope, 1.0f)
        .set(sound::Id::bodyWave, 3.0f)
        .set(sound::Id::bodyExtendedBandwidth, 1.0f)
        .set(sound::Id::bodySourceRevision, 1.0f)
        .set(sound::Id::modEnvOn, 1.0f)
        .set(sound::Id::modLfo1On, 1.0f)
        .set(sound::Id::bodyRelease, 5000.0f)
        .set(sound::Id::objectRelease, 5000.0f)
        .set(sound::Id::utilityRelease, 5000.0f);
    const Controls c = h.controls();
    std::vector<float> l(512), r(512);
    std::uint64_t allocations = 0, frees = 0;
    {
        test::AllocationCounter counter;
        test::RealtimeScope realtime;
        for (int block = 0; block < 40; ++block)
        {
            // Sixteen busy slots: eight notes released into a long fade, then eight held ones;
            // afterwards every further note finds no slot.
            const int note = 40 + block;
            h.instrument->event({NoteEvent::noteOn, note, block % 16, 0.8f, NoteOrigin::midi}, c);
            if (block < 8)
                h.instrument->event({NoteEvent::noteOff, note, block % 16, 1.0f, NoteOrigin::midi}, c);
            h.instrument->event({NoteEvent::pitchWheel, 48, block % 16, 0.3f, NoteOrigin::midi}, c);
            h.instrument->event({NoteEvent::modWheel, 48, block % 16, 0.5f, NoteOrigin::midi}, c);
            h.instrument->render(l.data(), r.data(), 512, c, Timing{});
        }
        allocations = counter.allocations();
        frees = counter.frees();
    }
    EXPECT_EQ(h.instrument->published().voices, 16);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
    for (float x : l)
        ASSERT_TRUE(std::isfinite(x));
}

// Play to end while the sketch scrubs: the note-off waits for the sample, and when the plain read
// passes the window's end the layer fades out over a few milliseconds while its grains still sound,
// with no step larger than the sound's own.
TEST(BasicInstrument, AScrubbedSampleThatPlaysOutUnderANoteOffFadesInsteadOfStopping)
{
    for (const bool waveLayer : {true, false})
    {
        SCOPED_TRACE(waveLayer ? "with the Wave layer" : "the Object layer alone");
        auto sine = std::make_shared<Source>();
        sine->left.resize(12000); // a quarter of a second
        for (std::size_t n = 0; n < sine->left.size(); ++n)
            sine->left[n] = 0.8f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 220.0 *
                                                               static_cast<double>(n) / Harness::rate));
        Harness h;
        h.source = sine;
        h.patch.source = sine;
        h.patch.rootNote = 60;
        h.patch.waveLayer = waveLayer;
        h.patch.sketch = pomwick::test::sketchOf({{0.1f, 0.5f}, {0.5f, 0.6f}, {0.9f, 0.4f}});
        h.parameters.set(control::Id::balance, 1.0f)
            .set(control::Id::sketchAmount, 1.0f)
            .set(sound::Id::samplePlayback, 1.0f)
            .set(sound::Id::sketchObject, 1.0f)
            .set(sound::Id::sketchObjectDepth, 50.0f)
            .set(control::Id::tail, 50.0f);
        h.on(60);
        h.runMs(50);
        h.off(60);
        ASSERT_TRUE(h.instrument->voice(0).amplitude.object().releasePending());
        h.runMs(400);
        float largest = 0.0f;
        for (std::size_t n = 2400; n < h.left.size(); ++n)
            largest = std::max(largest, std::abs(h.left[n] - h.left[n - 1]));
        // A 220 Hz sine at the output's level moves by well under 0.05 a sample; a stop at full level
        // jumps by the level itself.
        EXPECT_LT(largest, 0.05f);
        EXPECT_EQ(h.active(), 0);
    }
}

// A voice taken for a new note, and a note struck again while it sounds, fade rather than jump: no
// sample step larger than twice the largest step of the steady chord before them.
TEST(BasicInstrument, StealingAndRetriggeringAVoiceDoNotClick)
{
    struct Case
    {
        const char* name;
        int nextNote; // struck after sixteen notes from 48 up
    };
    for (const Case c : {Case{"a seventeenth note steals a voice", 72}, Case{"a sounding note again", 50}})
    {
        SCOPED_TRACE(c.name);
        Harness h;
        h.parameters.set(control::Id::balance, 0.0f).set(sound::Id::bodyWave, 2.0f);
        for (int note = 48; note < 48 + Instrument::voiceCount; ++note)
            h.on(note, 0.5f);
        h.runMs(200);
        float steady = 0.0f;
        for (std::size_t n = h.left.size() - 4800; n < h.left.size(); ++n)
            steady = std::max(steady, std::abs(h.left[n] - h.left[n - 1]));
        const std::size_t at = h.left.size();
        h.on(c.nextNote, 0.5f);
        h.runMs(60);
        float largest = 0.0f;
        for (std::size_t n = at; n < h.left.size(); ++n)
            largest = std::max(largest, std::abs(h.left[n] - h.left[n - 1]));
        ASSERT_GT(steady, 0.0f);
        EXPECT_LT(largest, 2.0f * steady);
    }
}

// At a balance of exactly one half a layered sound takes its own mix (the Wave plus the Object's
// grains at their level); it must meet the balance's neighbours without a jump in level.
TEST(BasicInstrument, TheEqualBalanceMixMeetsItsNeighbours)
{
    const auto level = [](float balance)
    {
        Harness h;
        h.patch.sketchBendsNotes = true; // not a live sound: the Object is the accented attack
        h.parameters.set(control::Id::balance, balance).set(sound::Id::bodyWave, 2.0f);
        h.on(60);
        h.runMs(300);
        double power = 0.0;
        for (std::size_t n = 4800; n < h.left.size(); ++n)
            power += static_cast<double>(h.left[n]) * static_cast<double>(h.left[n]);
        return std::sqrt(power / static_cast<double>(h.left.size() - 4800));
    };
    const double half = level(0.5f);
    ASSERT_GT(half, 1e-3);
    EXPECT_NEAR(half / level(0.499f), 1.0, 0.02);
    EXPECT_NEAR(half / level(0.501f), 1.0, 0.02);
}
