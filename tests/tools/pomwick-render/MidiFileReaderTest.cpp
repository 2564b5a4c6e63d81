/*
 * Checks the MIDI reader on files built in memory: event times in seconds, the pairing of
 * note-offs with note-ons, and the reasons given for refusing damaged files. The reading tests
 * join events into tracks and tracks into a file, read the bytes and look at the events or the
 * error. The last test keeps the fuzz seeds in step with the code that builds them, with
 * well-formed files as well as damaged ones.
 */
#include "MidiFileReader.h"
#include "MidiBytes.h"
#include "pomwick_test/SeedCorpus.h"

#include <gtest/gtest.h>

using namespace pomwick::test;
using pomwick::render::MidiFileReader;

namespace
{
// An empty vector gives a size of 0 and a pointer that may be null, so the reader has to go by the
// size; the "empty" case below relies on that.
MidiFileReader::Read read(const Bytes& bytes)
{
    return MidiFileReader::read(bytes.data(), bytes.size());
}

// Events only, without an end-of-track event: track() adds one, while chunk() leaves it out for
// the cases that need a cut body or a wrong length.
const Bytes aNote = concat({event(0, {0x90, 60, 100}), event(96, {0x80, 60, 0})});
} // namespace

TEST(MidiFileReader, MergesTracksUnderOneTempoMapWithRunningStatus)
{
    // Track 1 changes the tempo from 120 to 60 bpm at beat 1; track 2 plays on beats 0, 1 and 2,
    // the last two with running status.
    const auto bytes =
        file({header(1, 2, 96), track(tempo(96, 1000000)),
              track(concat({event(0, {0x90, 60, 100}), event(96, {61, 100}), event(96, {62, 0})}))});
    // At 96 ticks a quarter note and the default 120 bpm, tick 96 is at 0.5 s; the next 96 ticks
    // at 60 bpm take 1 s, so tick 192 is at 1.5 s. The tempo change stands in the first track yet
    // must apply to the second.
    const auto result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.events.size(), 3u);
    EXPECT_DOUBLE_EQ(result.events[0].seconds, 0.0);
    EXPECT_DOUBLE_EQ(result.events[1].seconds, 0.5);
    EXPECT_DOUBLE_EQ(result.events[2].seconds, 1.5);
    EXPECT_TRUE(result.events[1].message.isNoteOn());
    EXPECT_EQ(result.events[1].message.getNoteNumber(), 61);
    EXPECT_TRUE(result.events[2].message.isNoteOff()); // a note-on with velocity 0
}

TEST(MidiFileReader, ReadsTimecodeDivisionsAndSkipsUnknownChunksAndSystemEvents)
{
    // 25 frames of 40 ticks: 1000 ticks a second.
    const auto bytes =
        file({header(0, 1, 0xe728), chunk("XFIH", {1, 2, 3}),
              track(concat({event(0, {0xf0, 0x02, 0x7e, 0xf7}), event(500, {0x90, 60, 100}),
                            event(0, {0xff, 0x01, 0x02, 'h', 'i'}), event(250, {0x80, 60, 0})}))});
    // The high byte 0xe7 is -25 as a signed number and the low byte 0x28 is 40. The note-on comes
    // 500 ticks in, so at 0.5 s, and the note-off 250 ticks later; the system exclusive and text
    // events leave no entry in the result.
    const auto result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.events.size(), 2u);
    EXPECT_DOUBLE_EQ(result.events[0].seconds, 0.5);
    EXPECT_DOUBLE_EQ(result.events[1].seconds, 0.75);
}

TEST(MidiFileReader, ANoteOffKnowsWhenItsNoteBegan)
{
    // Two overlapping notes of one key end oldest first; a zero-length note ends where it began.
    const auto bytes =
        file({header(0, 1, 96),
              track(concat({event(0, {0x90, 60, 100}), event(96, {0x90, 60, 90}), event(96, {0x80, 60, 0}),
                            event(0, {0x80, 60, 0}), event(0, {0x90, 70, 1}), event(0, {0x80, 70, 0}),
                            event(0, {0x80, 71, 0})}))});
    // Key 60 begins at 0 and 0.5 s and is ended twice at 1 s: the first note-off takes 0, the
    // second 0.5. Key 71 never began, so its note-off carries no start.
    const auto result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.events.size(), 7u);
    EXPECT_DOUBLE_EQ(*result.events[2].noteStart, 0.0);
    EXPECT_DOUBLE_EQ(*result.events[3].noteStart, 0.5);
    EXPECT_DOUBLE_EQ(*result.events[5].noteStart, 1.0);
    EXPECT_FALSE(result.events[6].noteStart); // ends nothing
}

TEST(MidiFileReader, RefusesDamagedAndMeaninglessFilesWholly)
{
    const Bytes goodTrack = track(aNote);
    // Each reason is a piece of the error text and need not be the whole of it. The 0xe9 of the
    // 23-frame case is -23 as a signed byte; the over-long number spends five bytes; and in the
    // last case the tempo makes a tick last almost 16.8 s, so the note falls far beyond 3600 s.
    const struct
    {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "it is not a standard MIDI file"},
        {"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "it is not a standard MIDI file"},
        {"short header", chunk("MThd", {0, 0, 0, 1}), "its header is damaged"},
        {"header past the end", chunk("MThd", {0, 0, 0, 1, 0, 96}, 60), "its header is damaged"},
        {"format 3", file({header(3, 1, 96), goodTrack}), "it has an unknown format"},
        {"division 0", file({header(0, 1, 0), goodTrack}), "its time division is 0"},
        {"timecode with 0 ticks a frame", file({header(0, 1, 0xe700), goodTrack}), "its time division is 0"},
        {"timecode at 23 frames", file({header(0, 1, 0xe928), goodTrack}), "unknown frame rate"},
        {"chunk past the end", file({header(0, 1, 96), chunk("MTrk", aNote, 1000)}),
         "a chunk runs past the end of the file"},
        {"cut inside a chunk header", file({header(0, 1, 96), Bytes{'M', 'T', 'r', 'k', 0}}),
         "it ends inside a chunk header"},
        {"over-long number",
         file({header(0, 1, 96), track(concat({{0x81, 0x80, 0x80, 0x80, 0x00}, {0x90, 60, 1}}))}),
         "longer than four bytes"},
        {"tempo 0", file({header(0, 1, 96), track(concat({tempo(0, 0), aNote}))}), "a tempo of 0"},
        {"short tempo", file({header(0, 1, 96), track(event(0, {0xff, 0x51, 0x02, 1, 1}))}),
         "a tempo change is damaged"},
        {"running status with none", file({header(0, 1, 96), track(event(0, {60, 100}))}), "no status"},
        {"event cut short", file({header(0, 1, 96), chunk("MTrk", event(0, {0x90, 60}))}),
         "ends inside an event"},
        {"meta past its track", file({header(0, 1, 96), chunk("MTrk", event(0, {0xff, 0x01, 0x10, 'a'}))}),
         "runs past the end of its track"},
        {"data byte above 127", file({header(0, 1, 96), track(event(0, {0x90, 200, 1}))}), "above 127"},
        {"missing track", file({header(1, 2, 96), goodTrack}), "fewer tracks"},
        {"events after an hour",
         file({header(0, 1, 1), track(concat({tempo(0, 0xffffff), event(0x0fffffff, {0x90, 60, 1})}))}),
         "after 3600 s"},
    };
    for (const auto& c : cases)
    {
        const auto result = read(c.bytes);
        EXPECT_FALSE(result.ok()) << c.what;
        // A refusal must not hand out events read before the damage was met: the "missing track"
        // file holds one whole good track.
        EXPECT_TRUE(result.events.empty()) << c.what;
        EXPECT_TRUE(result.error.contains(c.reason)) << c.what << ": " << result.error;
    }
}

// The seed corpus of the fuzz target over the MIDI reading is made here: with
// POMWICK_WRITE_CORPUS=1 the test writes it, otherwise it checks the committed seeds are current.
TEST(MidiFileReader, FuzzSeedsAreTheOnesThisTestMakes)
{
    const Bytes note = concat({event(0, {0x90, 60, 100}), event(96, {0x80, 60, 0})});
    // Changing a helper in MidiBytes.h or an entry here changes the bytes, so the committed seeds
    // must then be written again.
    const std::pair<const char*, Bytes> seeds[] = {
        {"format0.mid", file({header(0, 1, 96), track(note)})},
        {"format1-tempo.mid", file({header(1, 2, 480), track(concat({tempo(0, 400000), tempo(960, 750000)})),
                                    track(concat({event(0, {0xb0, 64, 127}), event(0, {0x90, 60, 100}),
                                                  event(480, {62, 90}), event(0, {0xe0, 0, 64}),
                                                  event(480, {0x80, 60, 0}), event(0, {0x90, 62, 0})}))})},
        {"timecode.mid", file({header(0, 1, 0xe250), track(concat({event(0, {0xf0, 0x03, 1, 2, 0xf7}), note}))})},
        {"zero-length.mid", file({header(0, 1, 96), track(concat({event(0, {0x80, 60, 0}), event(0, {0x90, 60, 1}),
                                                                  event(0, {0x80, 60, 0})}))})},
        {"crowded.mid", [&]
         {
             // Forty program changes at tick 0, each with its own status byte.
             Bytes many;
             for (int i = 0; i < 40; ++i)
                 append(many, event(0, {0xc0, i}));
             return file({header(0, 1, 96), track(many)});
         }()},
        {"chunk-past-end.mid", file({header(0, 1, 96), chunk("MTrk", note, 4096)})},
        {"overlong.mid", file({header(0, 1, 96), track(concat({{0xff, 0xff, 0xff, 0xff, 0x7f}, {0x90, 60, 1}}))})},
        {"tempo-zero.mid", file({header(0, 1, 96), track(concat({tempo(0, 0), note}))})},
    };
    for (const auto& [name, bytes] : seeds)
        pomwick::test::expectSeed("render_midi", name, bytes.data(), bytes.size());
}
