/*
 * Writes sounds as binary state blobs, reads them back and compares the two. A test builds a
 * snapshot with soundWith, writes it with encode, encodePair or encodeForSave, and reads it with
 * prepare or preparePair; where a master trim was written, openSession comes first and its view is
 * what the readers get. Several tests also pin byte offsets, record sizes and version numbers, so
 * a layout change shows even when writer and reader change together. A refused encode or
 * encodePair must leave the output block as it was, while encodeForSave falls back to a single
 * sound.
 */
#include "BlobBuilder.h"
#include "StateFixtures.h"

#include "pomwick/sources/BundledSounds.h"
#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <gtest/gtest.h>

#include <limits>

namespace pomwick
{
namespace
{
using test::recording;
using test::soundWith;

// The size checks add the variable parts to this: a drawer object with every value at its default
// takes 71 + 4 + 28 * 4 = 187 bytes. A fixed field added to the record moves this number.
constexpr std::size_t recordBase = 71; // a written record before its points, reference and values

// The default offset finds the version of a bare record and that of the session header, since both
// keep it at byte 4. Behind the 16-byte session header the inner version lies at 16 + 4 = 20. The
// bytes are copied in the machine's own order, and memcpy puts no demand on their alignment.
std::int32_t versionOf(const juce::MemoryBlock& blob, std::size_t at = 4)
{
    std::int32_t v = 0;
    std::memcpy(&v, static_cast<const char*>(blob.getData()) + at, 4);
    return v;
}

// Goes through a bare record, without a master trim, so prepare can take the block directly. The
// checks are EXPECT because an ASSERT cannot be used in a function that returns a value; after a
// failure the caller still gets whatever was decoded and compares that.
state::Prepared roundTrip(const SoundSnapshot& sound)
{
    juce::MemoryBlock blob;
    EXPECT_TRUE(state::encode(sound, blob, nullptr, std::nullopt).succeeded());
    state::Prepared decoded;
    const auto result = state::prepare(blob.getData(), blob.getSize(), decoded, nullptr);
    EXPECT_TRUE(result.succeeded()) << result.message;
    return decoded;
}

// Moves every numbered control and the patch fields off their defaults, so that a field the writer
// or reader drops shows up as a difference. All values must stay storable, or encode refuses the
// whole sound.
SoundSnapshot everythingChanged()
{
    auto s = soundWith(recording(3000, true));
    for (std::size_t n = 0; n < control::numberCount; ++n)
    {
        const auto& row = *control::rowOfNumber(n);
        // A legal value other than the default, whole where the row steps by whole numbers.
        float v = row.defaultValue == row.maximum ? row.minimum : row.maximum;
        // Rows with a fine step stop 37 percent of the way to the chosen end: a default of 0 with
        // a maximum of 1 gives 0.37. Rows that step by whole numbers keep the end itself, because
        // a value between steps is refused.
        if (row.step < 1.0f)
            v = row.defaultValue + 0.37f * (v - row.defaultValue);
        ControlHistory::setValue(s, n, v);
    }
    auto& p = s.patch;
    // The highest root note that can be stored; 128 is refused further down, as is a drawer index
    // of 9, one above the 8 used here.
    p.rootNote = 127;
    p.fixedPitch = true;
    p.sketchBendsNotes = true;
    p.waveLayer = true;
    p.drawerIndex = 8;
    p.bodyKind = BodyKind::harmonic;
    p.sketch.reverse = p.sketch.doubleSpeed = p.sketch.jitter = true;
    // The top bit is set, so all 32 bits of the seed have to survive.
    p.sketch.seed = 0xFEEDBEEFu;
    p.sketch.count = 3;
    // The points sit on the edges of the drawing and run out of order in x (0, 1, 0.12), so they
    // must come back in the order they were drawn, not sorted. The third has digits beyond float
    // precision, and the comparison is made on the float it rounds to.
    p.sketch.points[0] = {0.0f, 1.0f, true};
    p.sketch.points[1] = {1.0f, 0.0f, false};
    p.sketch.points[2] = {0.123456789f, 0.987654321f, true};
    return s;
}

TEST(StateBlob, RoundTripsWholeSoundsBitForBit)
{
    const auto drawer = drawerSounds();
    struct Case
    {
        const char* name;
        SoundSnapshot sound;
    };
    std::vector<Case> cases;
    cases.push_back({"opening sound", soundWith(drawer[0].source)});
    cases.push_back({"every value off its default", everythingChanged()});
    {
        // Fills the sketch to capacity. With 2048 points, x runs from 0 to 2047 / 2047 = 1, while
        // y stays between 0.1 and 0.9, so each point is inside the drawing. A stroke starts at
        // every hundredth point, which mixes both values of the flag.
        auto s = soundWith(factorySource(5));
        s.patch.sketch.count = Sketch::capacity;
        for (std::size_t i = 0; i < Sketch::capacity; ++i)
            s.patch.sketch.points[i] = {static_cast<float>(i) / 2047.0f, 0.5f + 0.4f * std::sin(0.01f * i),
                                        i % 100 == 0};
        cases.push_back({"drawn 2048-point sketch on a drawer object", std::move(s)});
    }
    // The longest source allowed, in stereo, must still fit in a blob on its own; two different
    // ones do not, as the pair test further down shows.
    cases.push_back(
        {"imported stereo source of 30 seconds", soundWith(recording(state::longestSource, true))});

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::expectSameSound(roundTrip(c.sound), c.sound);
    }
}

TEST(StateBlob, DrawerObjectsAreReferencedAndRecordingsCarried)
{
    juce::MemoryBlock byObject, byRecording;
    ASSERT_TRUE(state::encode(soundWith(factorySource(4)), byObject, nullptr, std::nullopt).succeeded());
    // All defaults: version 8 with 28 values; the object is a reference of four bytes.
    EXPECT_EQ(versionOf(byObject), 8);
    // The four bytes after the base are the object's reference. No samples are stored, so the size
    // does not depend on how long the object is.
    EXPECT_EQ(byObject.getSize(), recordBase + 4 + 28 * 4);
    state::Prepared decoded;
    ASSERT_TRUE(state::prepare(byObject.getData(), byObject.getSize(), decoded, nullptr).succeeded());
    // Compares pointers, not contents: reading a reference must hand out the drawer's object and
    // not a copy of it.
    EXPECT_EQ(decoded.patch.source, factorySource(4)) << "the drawer's own object is shared";

    const auto source = recording(1000, false, 0.02f, "Bottle");
    ASSERT_TRUE(state::encode(soundWith(source), byRecording, nullptr, std::nullopt).succeeded());
    // A carried recording adds 12 bytes of its own fields, the 6 bytes of "Bottle" and 1000 mono
    // samples of 4 bytes, 4018 in all, between the reference and the 28 values.
    EXPECT_EQ(byRecording.getSize(), recordBase + 4 + (12 + 6 + 4000) + 28 * 4);
    ASSERT_TRUE(state::prepare(byRecording.getData(), byRecording.getSize(), decoded, nullptr).succeeded());
    EXPECT_EQ(decoded.patch.source->name, "Bottle");
    EXPECT_EQ(decoded.patch.source->objectIndex, -1);
}

// Each case changes one value of a default sound and expects the version that first stores that
// row. Some rows count as changed only beyond a tolerance, and the tolerance differs by row:
// 0.00005 away from the default leaves the compressor threshold at version 8, but takes the
// flanger rate to 32. Body level has no tolerance at all.
TEST(StateBlob, WritesTheLowestVersionThatHoldsTheSound)
{
    using sound::Id;
    struct Case
    {
        const char* name;
        Id id;
        float value;
        std::int32_t version;
    };
    const Case cases[] = {
        {"defaults", Id::bodyWave, 0.0f, 8},
        {"a version-8 row", Id::sketchPitchDepth, 5.0f, 8},
        {"body level", Id::bodyLevel, 99.0f, 9},
        {"body level just below its default compares exactly", Id::bodyLevel, 99.99999f, 9},
        {"second saturation model", Id::fxSat2Model, 1.0f, 40},
        {"compressor threshold within tolerance", Id::fxCompThreshold, -18.00005f, 8},
        {"compressor threshold beyond tolerance", Id::fxCompThreshold, -18.01f, 39},
        {"flanger rate within its fine tolerance", Id::fxFlangeRate, 0.250005f, 8},
        {"flanger rate beyond it", Id::fxFlangeRate, 0.25005f, 32},
        {"phaser stages", Id::fxPhase2Stages, 1.0f, 41},
        {"loop soft seam", Id::objectLoopSoft, 1.0f, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto s = soundWith(factorySource(0));
        s.sound[sound::index(c.id)] = c.value;
        juce::MemoryBlock blob;
        ASSERT_TRUE(state::encode(s, blob, nullptr, std::nullopt).succeeded());
        EXPECT_EQ(versionOf(blob), c.version);
        // The record holds exactly the values its version defines, so the size follows from the
        // version alone; the extra 4 bytes are the reference to the drawer object.
        EXPECT_EQ(blob.getSize(), recordBase + 4 + 4 * state::storedValueCount(c.version));
        // The performance controls and the patch never raise the version.
        s.controls[0] = 16.0f;
        s.patch.waveLayer = true;
        ASSERT_TRUE(state::encode(s, blob, nullptr, std::nullopt).succeeded());
        EXPECT_EQ(versionOf(blob), c.version);
    }
}

TEST(StateBlob, NamesAreCutToEightyCharactersAndReadAsText)
{
    // 100 characters of three bytes each: 80 of them (240 bytes) are written.
    std::string long_name;
    // 300 bytes in all. The cut has to count characters: a cut at 80 bytes would split a euro
    // sign, since 80 is not a multiple of three.
    for (int i = 0; i < 100; ++i)
        long_name += "\xE2\x82\xAC"; // the euro sign
    juce::MemoryBlock blob;
    ASSERT_TRUE(state::encode(soundWith(recording(10, false, 0.1f, long_name)), blob, nullptr, std::nullopt)
                    .succeeded());
    state::Prepared decoded;
    ASSERT_TRUE(state::prepare(blob.getData(), blob.getSize(), decoded, nullptr).succeeded());
    EXPECT_EQ(decoded.patch.source->name, long_name.substr(0, 240));

    // A reader takes 320 bytes, and bytes that are not UTF-8 come back as replacement characters.
    test::RecordSpec spec;
    // A reference of -1 says that the source follows inside the record instead of being a drawer
    // object. The record is built by hand because the writer would cut this name to 80 characters.
    spec.reference = -1;
    spec.source = test::RecordSpec::Inline{};
    const std::string plain(318, 'a');
    // 318 + 2 = 320 bytes, just what the reader takes. 0xFF never occurs in UTF-8 and 0xC3 lacks
    // its second byte, so each turns into a replacement character of three bytes, and the decoded
    // name grows to 324 bytes.
    spec.source->name = plain + "\xFF\xC3";
    const auto bytes = spec.build();
    ASSERT_TRUE(state::prepare(bytes.data(), bytes.size(), decoded, nullptr).succeeded());
    EXPECT_EQ(decoded.patch.source->name, plain + "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Each case spoils one thing in a storable sound, mostly by the smallest step over a limit.
// storable and encode have to agree, and the refusal must come before the output block is touched,
// so that a caller keeps its last good blob.
TEST(StateBlob, WriterRefusesWhatTheReaderWouldRefuse)
{
    struct Case
    {
        const char* name;
        void (*spoil)(SoundSnapshot&);
    };
    const Case cases[] = {
        {"no source", [](SoundSnapshot& s) { s.patch.source.reset(); }},
        {"sample above 1",
         [](SoundSnapshot& s)
         {
             auto loud = recording(100, false);
             const_cast<Source&>(*loud).left[7] = 1.0001f;
             s.patch.source = loud;
         }},
        {"root note 128", [](SoundSnapshot& s) { s.patch.rootNote = 128; }},
        {"drawer index 9", [](SoundSnapshot& s) { s.patch.drawerIndex = 9; }},
        {"point outside the drawing",
         [](SoundSnapshot& s)
         {
             s.patch.sketch.count = 1;
             s.patch.sketch.points[0].y = 1.5f;
         }},
        {"NaN value", [](SoundSnapshot& s) { s.sound[40] = std::numeric_limits<float>::quiet_NaN(); }},
        {"control out of range", [](SoundSnapshot& s) { s.controls[0] = 17.0f; }},
        {"switch between its steps",
         [](SoundSnapshot& s) { s.sound[sound::index(sound::Id::fxCompOn)] = 0.5f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto s = soundWith(factorySource(1));
        c.spoil(s);
        EXPECT_FALSE(state::storable(s));
        // Filled beforehand, so the comparison below shows a block that was emptied as well as one
        // partly written.
        juce::MemoryBlock blob("keep", 4);
        const auto result = state::encode(s, blob, nullptr, std::nullopt);
        EXPECT_EQ(result.code, control::Result::unavailable);
        EXPECT_EQ(blob, juce::MemoryBlock("keep", 4));
    }
}

TEST(StateBlob, PairStoresASharedRecordingOnce)
{
    const auto shared = recording(48000, true);
    auto first = soundWith(shared);
    first.patch.rootNote = 50;
    auto second = soundWith(shared);
    second.sound[sound::index(sound::Id::fxSatModel)] = 2.0f;
    juce::MemoryBlock blob;
    ASSERT_TRUE(state::encodePair(first, second, true, blob, std::nullopt).succeeded());
    // One stereo copy is 4 * 48000 * 2 = 384,000 bytes, and 4000 are left for everything else; a
    // second copy would make 768,000.
    EXPECT_LT(blob.getSize(), 4u * 48000 * 2 + 4000) << "one copy of the samples";
    EXPECT_TRUE(state::isPairBlob(blob.getData(), blob.getSize()));

    state::PreparedPair pair;
    ASSERT_TRUE(state::preparePair(blob.getData(), blob.getSize(), pair).succeeded());
    EXPECT_TRUE(pair.bActive);
    test::expectSameSound(pair.first, first);
    test::expectSameSound(pair.second, second);
    // The same pointer on both sides, so the samples are in memory once as well. expectSameSound
    // could not tell this from two equal copies.
    EXPECT_EQ(pair.first.patch.source, pair.second.patch.source) << "decoded as one shared source";
}

// Covers which sources a pair carries. Drawer objects add no recording, and the last case shows
// that recordings are matched by content: two separate objects with equal samples are stored once.
TEST(StateBlob, PairOfDifferentSourcesAndDrawerObjects)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const Source> a, b;
        std::size_t storedRecordings;
    };
    const Case cases[] = {
        {"two recordings", recording(500, false, 0.01f), recording(500, false, 0.02f), 2},
        {"recording and object", recording(500, true), factorySource(2), 1},
        {"two objects", factorySource(7), factorySource(8), 0},
        {"equal copies of one recording", recording(700, false), recording(700, false), 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryBlock blob;
        ASSERT_TRUE(state::encodePair(soundWith(c.a), soundWith(c.b), false, blob, std::nullopt).succeeded());
        // A pair keeps its number of stored recordings at byte 9. It starts at -1 here, which is
        // no valid count.
        std::int32_t stored = -1;
        std::memcpy(&stored, static_cast<const char*>(blob.getData()) + 9, 4);
        EXPECT_EQ(stored, static_cast<std::int32_t>(c.storedRecordings));
        state::PreparedPair pair;
        ASSERT_TRUE(state::preparePair(blob.getData(), blob.getSize(), pair).succeeded());
        EXPECT_FALSE(pair.bActive);
        test::expectSameSound(pair.first, soundWith(c.a));
        test::expectSameSound(pair.second, soundWith(c.b));
        EXPECT_LE(blob.getSize(), state::pairSizeBound(*c.a, *c.b));
    }
}

TEST(StateBlob, SessionHeaderCarriesTheMasterTrim)
{
    const auto sound = soundWith(factorySource(3));
    juce::MemoryBlock single, pair;
    // Both trims are exact in binary, so the comparisons below can ask for equality.
    ASSERT_TRUE(state::encode(sound, single, nullptr, -7.25f).succeeded());
    ASSERT_TRUE(state::encodeForSave(sound, &sound, true, 11.5f, pair).succeeded());
    EXPECT_EQ(versionOf(single), 43);
    // The header has a version of its own, 43, and the record behind it keeps the 8 it would have
    // without a header. A pair is marked by 42 in the same place, which tells the two kinds apart.
    EXPECT_EQ(versionOf(single, 20), 8);
    EXPECT_EQ(versionOf(pair, 20), 42);

    state::SessionView view;
    ASSERT_TRUE(state::openSession(single.getData(), single.getSize(), view).succeeded());
    EXPECT_EQ(view.masterTrim, -7.25f);
    EXPECT_EQ(view.size, single.getSize() - 16);
    EXPECT_FALSE(state::isPairBlob(view.data, view.size));
    state::Prepared decoded;
    ASSERT_TRUE(state::prepare(view.data, view.size, decoded, nullptr).succeeded());
    test::expectSameSound(decoded, sound);

    ASSERT_TRUE(state::openSession(pair.getData(), pair.getSize(), view).succeeded());
    EXPECT_EQ(view.masterTrim, 11.5f);
    ASSERT_TRUE(state::isPairBlob(view.data, view.size));
    state::PreparedPair decodedPair;
    ASSERT_TRUE(state::preparePair(view.data, view.size, decodedPair).succeeded());
    EXPECT_TRUE(decodedPair.bActive);

    // A blob without a header passes unchanged.
    juce::MemoryBlock bare;
    ASSERT_TRUE(state::encode(sound, bare, nullptr, std::nullopt).succeeded());
    ASSERT_TRUE(state::openSession(bare.getData(), bare.getSize(), view).succeeded());
    // The view points into the caller's block and owns nothing, so the block has to outlive it.
    EXPECT_EQ(view.data, bare.getData());
    EXPECT_EQ(view.size, bare.getSize());
    // The view still held 11.5 from the pair, so openSession must clear the trim when there is no
    // header.
    EXPECT_FALSE(view.masterTrim.has_value());
}

TEST(StateBlob, PairTooLargeIsRefusedAndSaveFallsBackToTheCurrentSound)
{
    // Two different stereo recordings of 30 seconds: 23 MB of samples.
    const auto a = recording(state::longestSource, true, 0.01f);
    const auto b = recording(state::longestSource, true, 0.02f);
    // The bound is worked out from the sources alone, without encoding anything: 2 * 1,440,000 * 2
    // * 4 bytes come to about 23 million.
    EXPECT_GT(state::pairSizeBound(*a, *b), state::maximumBlobSize);
    juce::MemoryBlock out("keep", 4);
    const auto refused = state::encodePair(soundWith(a), soundWith(b), false, out, std::nullopt);
    EXPECT_EQ(refused.code, control::Result::tooLarge);
    EXPECT_EQ(refused.message, "These two sounds are too large to save together.");
    EXPECT_EQ(out, juce::MemoryBlock("keep", 4));

    const auto other = soundWith(b);
    // Reports tooLarge and yet replaces the block with a readable session of the first sound and
    // its trim. A caller must therefore not take this failure to mean that nothing was written;
    // what is lost is the other sound.
    const auto saved = state::encodeForSave(soundWith(a), &other, false, 3.0f, out);
    EXPECT_EQ(saved.code, control::Result::tooLarge);
    state::SessionView view;
    ASSERT_TRUE(state::openSession(out.getData(), out.getSize(), view).succeeded());
    EXPECT_EQ(view.masterTrim, 3.0f);
    state::Prepared decoded;
    ASSERT_TRUE(state::prepare(view.data, view.size, decoded, nullptr).succeeded());
    test::expectSameSound(decoded, soundWith(a));
}

TEST(StateBlob, PairSizeBound)
{
    const auto a = recording(1000, true, 0.01f);
    const auto b = recording(1000, false, 0.02f);
    const auto aCopy = recording(1000, true, 0.01f);
    const auto object = factorySource(0);
    // 49880 bytes cover everything but samples, for both sounds together. Each distinct recording
    // adds 4 bytes per sample: 8000 for the 1000 stereo frames of a, 4000 for the mono b. An equal
    // copy adds nothing, just as encodePair stores it once.
    EXPECT_EQ(state::pairSizeBound(*object, *object), 49880u);
    EXPECT_EQ(state::pairSizeBound(*a, *object), 49880u + 8000u);
    EXPECT_EQ(state::pairSizeBound(*object, *b), 49880u + 4000u);
    EXPECT_EQ(state::pairSizeBound(*a, *b), 49880u + 12000u);
    EXPECT_EQ(state::pairSizeBound(*a, *a), 49880u + 8000u);
    EXPECT_EQ(state::pairSizeBound(*a, *aCopy), 49880u + 8000u);

    // The bound holds for the largest record: a full sketch and every value stored.
    auto big = soundWith(a);
    big.patch.sketch.count = Sketch::capacity;
    // Phaser stages need version 41, the highest a single record reaches in these tests. The trim
    // passed below adds the session header, which the bound has to cover too.
    big.sound[sound::index(sound::Id::fxPhase2Stages)] = 1.0f;
    auto other = soundWith(b);
    other.patch.sketch.count = Sketch::capacity;
    juce::MemoryBlock blob;
    ASSERT_TRUE(state::encodePair(big, other, false, blob, 1.0f).succeeded());
    EXPECT_LE(blob.getSize(), state::pairSizeBound(*a, *b));
}
} // namespace
} // namespace pomwick
