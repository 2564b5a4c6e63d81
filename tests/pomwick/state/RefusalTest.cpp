/*
 * Gives the decoders damaged records, pairs and session headers and expects each to be refused
 * with one fixed code and message. Single records go through expectRefusedRecord, which starts
 * from the sound that untouched makes and checks that it survives. The damage is done through
 * RecordSpec, or by cutting and overwriting the bytes of an encoded container. Good input is
 * decoded as well, so that a refusal can be traced to the fault and not to the setup. Session data
 * takes two calls: openSession reads the header, and the view it fills goes to the pair decoder.
 */
#include "BlobBuilder.h"
#include "StateFixtures.h"

#include "pomwick/state/StateBlob.h"
#include "pomwick/state/StoredSound.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace pomwick
{
namespace
{
using test::RecordSpec;
// Comparisons such as < and > are false for NaN, so a check of the form v < low || v > high lets
// it through; hence its own cases.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A decoded sound that no blob in these tests carries, to see that a refusal leaves it alone.
state::Prepared untouched()
{
    static const auto source = factorySource(6); // kept, so that it is made once
    auto s = test::soundWith(source);
    s.patch.rootNote = 11;
    s.sound[3] = 1.5f;
    s.savedSoundIndex = 4;
    return s;
}

void expectRefused(const control::Result& result)
{
    EXPECT_EQ(result.code, control::Result::cannotOpen);
    EXPECT_EQ(result.message, "This sound could not be opened. Your current sound is unchanged.");
}

// Some fields are set before the call and compared after it, so a decoder that writes into out
// before it finds the fault fails here. The source is compared as well as the numbers.
void expectRefusedRecord(const std::vector<std::uint8_t>& bytes, const state::SourceTable* table = nullptr)
{
    auto out = untouched();
    expectRefused(state::prepare(bytes.data(), bytes.size(), out, table));
    EXPECT_EQ(out.patch.rootNote, 11);
    EXPECT_EQ(out.savedSoundIndex, 4);
    EXPECT_EQ(out.patch.source, factorySource(6));
}

RecordSpec inlineRecord()
{
    RecordSpec spec;
    spec.reference = -1;
    spec.source = RecordSpec::Inline{};
    return spec;
}

TEST(Refusals, BrokenRecordsAreRefusedWhole)
{
    struct Case
    {
        const char* name;
        std::function<void(RecordSpec&)> spoil;
    };
    // Where a fault alters how much data belongs to the record, the case resizes that data too,
    // unless the mismatch is the fault itself.
    const std::vector<Case> cases{
        {"bad magic", [](RecordSpec&) {}},
        {"version 0", [](RecordSpec& s) { s.version = 0; }},
        {"version 42 as a single sound", [](RecordSpec& s) { s.version = 42; }},
        {"version 44", [](RecordSpec& s) { s.version = 44; }},
        {"control out of range", [](RecordSpec& s) { s.controls[0] = 1.0f; }},
        {"NaN control", [](RecordSpec& s) { s.controls[9] = nan; }},
        {"root note 128", [](RecordSpec& s) { s.rootNote = 128; }},
        {"root note -1", [](RecordSpec& s) { s.rootNote = -1; }},
        {"negative count", [](RecordSpec& s) { s.count = -1; }},
        {"count beyond the points", [](RecordSpec& s) { s.count = 3; }},
        {"2049 points", [](RecordSpec& s) { s.points.resize(2049); }},
        {"257 points in version 2",
         [](RecordSpec& s)
         {
             s.version = 2;
             // One more than the 256 points that a version 2 record is shown to hold further down.
             // build leaves the values out for this version.
             s.points.resize(257);
         }},
        {"drawer index 9", [](RecordSpec& s) { s.drawerIndex = 9; }},
        {"drawer index -2", [](RecordSpec& s) { s.drawerIndex = -2; }},
        {"wave layer byte 2", [](RecordSpec& s) { s.waveLayer = 2; }},
        {"sketch bends notes byte 2", [](RecordSpec& s) { s.sketchBendsNotes = 2; }},
        {"body kind byte 2", [](RecordSpec& s) { s.bodyKind = 2; }},
        {"point y 1.5", [](RecordSpec& s) { s.points[1].y = 1.5f; }},
        {"point x NaN", [](RecordSpec& s) { s.points[0].x = nan; }},
        {"point x negative", [](RecordSpec& s) { s.points[0].x = -0.001f; }},
        {"reference 9", [](RecordSpec& s) { s.reference = 9; }},
        {"reference -3", [](RecordSpec& s) { s.reference = -3; }},
        {"table reference without a table",
         [](RecordSpec& s)
         {
             s.reference = -2;
             s.tableIndex = 0;
         }},
        {"NaN value", [](RecordSpec& s) { s.values[5] = nan; }},
        {"value above its row", [](RecordSpec& s) { s.values[2] = 20001.0f; }},
        {"one value missing", [](RecordSpec& s) { s.values.pop_back(); }},
        {"one byte after the values", [](RecordSpec& s) { s.values.push_back(0.0f); }},
        {"switch between its steps",
         [](RecordSpec& s)
         {
             s.version = 41;
             s.values.assign(sound::defaults.begin(), sound::defaults.end());
             s.values[sound::index(sound::Id::fxLimitOn)] = 0.5f;
         }},
        {"source family 1.5",
         [](RecordSpec& s)
         {
             s.version = 13;
             // The index of the changed row must stay below 36, or the write to it goes past the
             // list.
             s.values.assign(sound::defaults.begin(), sound::defaults.begin() + 36);
             s.values[sound::index(sound::Id::bodySourceFamily)] = 1.5f;
         }},
        {"inline 1 frame",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             s.source->frames = 1;
             s.source->samples.resize(1);
         }},
        {"inline 1,440,001 frames",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             s.source->frames = 1440001;
             s.source->samples.assign(1440001, 0.0f);
         }},
        {"inline 0 channels",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             s.source->channels = 0;
             s.source->samples.clear();
         }},
        {"inline 3 channels",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             s.source->channels = 3;
             // 4 frames of 3 channels need 12 samples; the 8 new ones are zero and in range.
             s.source->samples.resize(12);
         }},
        {"inline sample 1.0001",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             s.source->samples[2] = 1.0001f;
         }},
        {"inline sample NaN",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             s.source->samples[3] = nan;
         }},
        {"inline samples short of the values",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             // Three samples for four frames: the decoder would take the first stored value as the
             // fourth sample, and even if that is in range, the record then ends 4 bytes short.
             s.source->samples.pop_back();
         }},
        {"inline name of 321 bytes",
         [](RecordSpec& s)
         {
             s = inlineRecord();
             // The length field comes from the name itself, so it agrees with the bytes, and it is
             // the size that is refused.
             s.source->name.assign(321, 'n');
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordSpec spec;
        c.spoil(spec);
        auto bytes = spec.build();
        // The magic is no field of RecordSpec, so its case has an empty change and is spoiled
        // here, after build: 1KTP becomes 2KTP.
        if (std::string(c.name) == "bad magic")
            bytes[0] = '2';
        expectRefusedRecord(bytes);
    }
}

TEST(Refusals, TheUnspoiledRecordsOfTheTableAreRead)
{
    // So that each refusal above is caused by its one change.
    for (auto spec : {RecordSpec{}, inlineRecord()})
    {
        const auto bytes = spec.build();
        state::Prepared out;
        EXPECT_TRUE(state::prepare(bytes.data(), bytes.size(), out, nullptr).succeeded());
    }
    auto v2 = RecordSpec{};
    v2.version = 2;
    v2.values.clear();
    v2.points.resize(256);
    const auto bytes = v2.build();
    state::Prepared out;
    EXPECT_TRUE(state::prepare(bytes.data(), bytes.size(), out, nullptr).succeeded());
}

TEST(Refusals, EveryTruncationOfAValidBlobIsRefused)
{
    auto sound = test::soundWith(test::recording(40, true));
    sound.patch.sketch.count = 5;
    sound.sound[sound::index(sound::Id::fxSat2Model)] = 1.0f;
    juce::MemoryBlock single;
    ASSERT_TRUE(state::encode(sound, single, nullptr, std::nullopt).succeeded());
    const auto* bytes = static_cast<const std::uint8_t*>(single.getData());
    for (std::size_t size = 0; size < single.getSize(); ++size)
    {
        auto out = untouched();
        expectRefused(state::prepare(bytes, size, out, nullptr));
        EXPECT_EQ(out.patch.rootNote, 11) << size;
    }

    juce::MemoryBlock pair;
    auto other = test::soundWith(test::recording(30, false));
    ASSERT_TRUE(state::encodePair(sound, other, true, pair, 2.0f).succeeded());
    for (std::size_t size = 0; size < pair.getSize(); ++size)
    {
        state::SessionView view;
        // A cut may be refused by either call. If openSession already turns it down, there is no
        // view to decode; otherwise the pair decoder must refuse what is left.
        if (!state::openSession(pair.getData(), size, view).succeeded())
            continue;
        state::PreparedPair out;
        // When only the second record is cut short, the first may already have decoded well; it
        // still must not reach out.first.
        out.first = untouched();
        expectRefused(state::preparePair(view.data, view.size, out));
        EXPECT_EQ(out.first.patch.rootNote, 11) << size;
    }
}

TEST(Refusals, SizesAndLengthFields)
{
    std::vector<std::uint8_t> huge(state::maximumBlobSize + 1, 0);
    const auto valid = RecordSpec{}.build();
    std::copy(valid.begin(), valid.end(), huge.begin());
    expectRefusedRecord(huge);
    expectRefusedRecord({});
    state::Prepared out;
    expectRefused(state::prepare(nullptr, 100, out, nullptr));

    // A pair whose record length points past the end.
    auto sound = test::soundWith(factorySource(1));
    juce::MemoryBlock pair;
    ASSERT_TRUE(state::encodePair(sound, sound, false, pair, std::nullopt).succeeded());
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(pair.getData()),
                                    static_cast<const std::uint8_t*>(pair.getData()) + pair.getSize());
    state::PreparedPair decoded;
    ASSERT_TRUE(state::preparePair(bytes.data(), bytes.size(), decoded).succeeded());
    // Magic 4, version 4, the bActive byte 1 and source count 4 make 13. This holds only while the
    // pair stores no recordings, as these would come before the first length; hence the factory
    // source.
    const std::size_t firstLength = 13;
    std::int32_t length = 0;
    std::memcpy(&length, bytes.data() + firstLength, 4);
    // length + 1 takes a byte from what follows the first record. 59 is less than the 60 bytes of
    // a version 1 record without points. -1 becomes huge if read as unsigned, and adding
    // 0x7FFFFFFF to an offset in signed 32 bits overflows.
    for (const std::int32_t wrong : {length + 1, 59, -1, 0x7FFFFFFF})
    {
        auto spoiled = bytes;
        std::memcpy(spoiled.data() + firstLength, &wrong, 4);
        expectRefused(state::preparePair(spoiled.data(), spoiled.size(), decoded));
    }
    expectRefused(state::preparePair(huge.data(), huge.size(), decoded));
}

TEST(Refusals, TableReferences)
{
    RecordSpec spec;
    spec.reference = -2;
    spec.tableIndex = 1;
    const auto bytes = spec.build();
    // The record names index 1. That entry is first null, then gone as the table shrinks to one,
    // and finally a real recording, with the same bytes each time.
    state::SourceTable table{test::recording(100, false), nullptr};
    expectRefusedRecord(bytes, &table); // names a null entry
    table.pop_back();
    expectRefusedRecord(bytes, &table); // beyond the table
    table.push_back(test::recording(50, true));
    state::Prepared out;
    ASSERT_TRUE(state::prepare(bytes.data(), bytes.size(), out, &table).succeeded());
    EXPECT_EQ(out.patch.source, table[1]);
}

TEST(Refusals, PairContainers)
{
    const auto shared = test::recording(200, false);
    juce::MemoryBlock good;
    ASSERT_TRUE(state::encodePair(test::soundWith(shared), test::soundWith(factorySource(0)), false, good,
                                  std::nullopt)
                    .succeeded());
    const auto* g = static_cast<const std::uint8_t*>(good.getData());
    const std::vector<std::uint8_t> bytes(g, g + good.getSize());

    struct Case
    {
        const char* name;
        // Offsets count from the start of the container: version at 4, bActive at 8, source count
        // at 9, integers with the low byte first. Each replacement keeps the container's size.
        std::size_t offset;
        std::vector<std::uint8_t> replacement;
    };
    const Case cases[] = {
        {"bActive byte 2", 8, {2}},
        {"source count 3", 9, {3, 0, 0, 0}},
        {"source count -1", 9, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"version 41 as a pair", 4, {41, 0, 0, 0}},
    };
    state::PreparedPair out;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto spoiled = bytes;
        std::copy(c.replacement.begin(), c.replacement.end(),
                  spoiled.begin() + static_cast<std::ptrdiff_t>(c.offset));
        expectRefused(state::preparePair(spoiled.data(), spoiled.size(), out));
    }

    // A stored recording that neither sound plays.
    juce::MemoryBlock twoObjects;
    ASSERT_TRUE(state::encodePair(test::soundWith(factorySource(1)), test::soundWith(factorySource(2)), false,
                                  twoObjects, std::nullopt)
                    .succeeded());
    test::BlobBuilder unused;
    const auto* t = static_cast<const std::uint8_t*>(twoObjects.getData());
    // Splices a recording into a container that has none: the first 9 bytes stay, the count 0
    // becomes 1, 23 bytes of recording follow (length 4, name 3, frames 4, channels 4, samples 8),
    // and the records go on from offset 13.
    unused.bytes.assign(t, t + 9);
    unused.i32(1).i32(3).text("Cup").i32(2).i32(1).f32(0.1f).f32(0.2f);
    unused.bytes.insert(unused.bytes.end(), t + 13, t + twoObjects.getSize());
    expectRefused(state::preparePair(unused.bytes.data(), unused.bytes.size(), out));

    // A record whose own inline recording is not in the container's table.
    auto inlineSpec = inlineRecord();
    const auto record = inlineSpec.build();
    const auto objectRecord = RecordSpec{}.build();
    test::BlobBuilder stray;
    // The source count of 0 says the container holds no recordings, while the first record brings
    // one of its own.
    stray.magic().i32(42).u8(0).i32(0);
    stray.i32(static_cast<std::int32_t>(record.size())).append(record);
    stray.i32(static_cast<std::int32_t>(objectRecord.size())).append(objectRecord);
    expectRefused(state::preparePair(stray.bytes.data(), stray.bytes.size(), out));
    // Sanity: the same container with two object records reads.
    test::BlobBuilder fine;
    fine.magic().i32(42).u8(1).i32(0);
    fine.i32(static_cast<std::int32_t>(objectRecord.size())).append(objectRecord);
    fine.i32(static_cast<std::int32_t>(objectRecord.size())).append(objectRecord);
    EXPECT_TRUE(state::preparePair(fine.bytes.data(), fine.bytes.size(), out).succeeded());
}

TEST(Refusals, SessionHeaders)
{
    const auto record = RecordSpec{}.build();
    // The length counts the bytes of the trim, so 4 is right. With magic and version the header
    // takes 16 bytes, and the record starts after it.
    const auto header = [&](float trim, std::int32_t length)
    {
        test::BlobBuilder b;
        b.magic().i32(43).i32(length).f32(trim).append(record);
        return b.bytes;
    };
    state::SessionView view;
    for (const auto& bad : {header(12.5f, 4), header(nan, 4), header(0.0f, 8), header(-12.01f, 4)})
        expectRefused(state::openSession(bad.data(), bad.size(), view));
    const auto good = header(-12.0f, 4);
    ASSERT_TRUE(state::openSession(good.data(), good.size(), view).succeeded());
    EXPECT_EQ(view.masterTrim, -12.0f);

    // 75 bytes that begin like a header are read as a record, and refused by its checks.
    auto shortOne = header(1.0f, 4);
    // The trim of 1.0 is in range, so only the size keeps this from being read as a header. Of the
    // 75 bytes, 59 are left after the first 16.
    shortOne.resize(75);
    ASSERT_TRUE(state::openSession(shortOne.data(), shortOne.size(), view).succeeded());
    EXPECT_FALSE(view.masterTrim.has_value());
    expectRefusedRecord(shortOne);
}
} // namespace
} // namespace pomwick
