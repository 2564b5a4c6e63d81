/*
 * Checks the plain records that carry a sound around: their defaults, what copying and moving them
 * does to shared audio data, and which contents count as valid. Patches share prepared data
 * through shared pointers, so the tests watch owner counts and the release of the last owner.
 * Copying a whole sound must neither allocate nor free. ParamSnapshot copies raw parameter values
 * as they are, and corrects the master trim alone.
 */
#include "pomwick/model/NoteEvent.h"
#include "pomwick/model/ParamSnapshot.h"
#include "pomwick/model/Patch.h"
#include "pomwick/model/Result.h"
#include "pomwick/model/SoundSnapshot.h"
#include "pomwick/model/Timing.h"
#include "pomwick/model/ValueRule.h"

#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
using pomwick::Patch;
using pomwick::Sketch;
using pomwick::SoundSnapshot;

// A shared pointer to prepared data that the tests can watch: it counts its owners and says when the
// last one let go. The pointee is never read.
template<typename T>
std::shared_ptr<const T> watched(bool& released)
{
    // A shared pointer built from null with a deleter still has a count, and the deleter runs when
    // the last owner goes. It writes to the caller's flag, so the flag has to outlive all copies.
    return std::shared_ptr<const T>(static_cast<const T*>(nullptr),
                                    [&released](const T*) { released = true; });
}

TEST(Records, DefaultsAreTheDocumentedOnes)
{
    const Sketch sketch;
    EXPECT_EQ(sketch.count, 0);
    EXPECT_EQ(sketch.seed, 1u);
    EXPECT_FALSE(sketch.reverse || sketch.doubleSpeed || sketch.jitter);
    for (const auto& point : sketch.points)
        ASSERT_EQ(point, (Sketch::Point{0.0f, 0.5f, false}));

    const Patch patch;
    EXPECT_EQ(patch.source, nullptr);
    EXPECT_EQ(patch.activeRegion, nullptr);
    EXPECT_EQ(patch.preparedRegion, nullptr);
    EXPECT_EQ(patch.flexBank, nullptr);
    EXPECT_FALSE(patch.preparedFor.has_value());
    EXPECT_EQ(patch.bodyKind, pomwick::BodyKind::hybrid);
    EXPECT_EQ(patch.rootNote, 48);
    EXPECT_FALSE(patch.fixedPitch || patch.sketchBendsNotes || patch.waveLayer);
    EXPECT_EQ(patch.drawerIndex, -1);

    const pomwick::SampleParameters sample;
    EXPECT_FALSE(sample.sampleRegion);
    EXPECT_TRUE(sample.sampleTracking);
    EXPECT_EQ(sample.sampleRoot, 48);
    EXPECT_EQ(sample.sampleStart, 0.0f);
    EXPECT_EQ(sample.sampleEnd, 1.0f);
    EXPECT_FALSE(sample.sampleFlex);

    const pomwick::NoteEvent event;
    EXPECT_EQ(event.kind, pomwick::NoteEvent::noteOn);
    EXPECT_EQ(event.note, 48);
    EXPECT_EQ(event.channel, 0);
    EXPECT_EQ(event.value, 1.0f);
    EXPECT_EQ(event.origin, pomwick::NoteOrigin::midi);

    EXPECT_TRUE(pomwick::Timing{}.playing);
    EXPECT_TRUE(pomwick::control::Result{}.succeeded());
}

// A default snapshot is what a fresh history, an empty A/B slot or a failed read leaves behind; saved,
// it must make a blob the state reader accepts, so every value lies inside its row.
TEST(Records, DefaultSnapshotHoldsLegalValues)
{
    const SoundSnapshot snapshot;
    EXPECT_EQ(snapshot.savedSoundIndex, -1);
    for (std::size_t i = 0; i < pomwick::control::count; ++i)
    {
        const auto& row = pomwick::control::parameters[i];
        // The rule returns a value unchanged only if it is finite and inside its row, so equality
        // proves that the default is legal.
        EXPECT_EQ(pomwick::sound::legalValue(row, snapshot.controls[i]), snapshot.controls[i]) << row.id;
    }
    EXPECT_EQ(snapshot.sound, pomwick::sound::defaults);
}

TEST(Records, PatchCopiesSharePreparedAudioAndMovesHandItOver)
{
    // Declared outside the block because the deleters write to these flags as the patches let go.
    bool regionReleased = false, bankReleased = false, sourceReleased = false;
    {
        Patch original;
        original.preparedRegion = watched<pomwick::PreparedSampleRegion>(regionReleased);
        // Two members share one region, so its flag can rise only after both have been cleared in
        // every patch.
        original.activeRegion = original.preparedRegion;
        original.flexBank = watched<pomwick::PreparedFlexBank>(bankReleased);
        original.source = watched<pomwick::Source>(sourceReleased);
        original.preparedFor = pomwick::SampleParameters{};
        original.rootNote = 60;
        original.sketch.count = 3;

        Patch slot; // a publication slot keeps its copy
        slot = original;
        // The copy added an owner and did not duplicate the bank.
        EXPECT_EQ(original.flexBank.use_count(), 2);
        EXPECT_EQ(slot.rootNote, 60);
        EXPECT_EQ(slot.sketch.count, 3);

        Patch moved = std::move(original);
        EXPECT_EQ(original.source, nullptr);
        EXPECT_EQ(original.activeRegion, nullptr);
        EXPECT_EQ(original.preparedRegion, nullptr);
        EXPECT_EQ(original.flexBank, nullptr);
        // Still two owners after the move, slot and moved: moving hands over the share without
        // adding one.
        EXPECT_EQ(moved.flexBank.use_count(), 2);

        moved = Patch{}; // assignment releases what the target held
        EXPECT_EQ(slot.flexBank.use_count(), 1);
        EXPECT_FALSE(bankReleased);

        // By now moved is empty and slot is the last owner, so this assignment releases all three
        // pieces while the block is still open.
        slot = std::move(moved);
        EXPECT_TRUE(regionReleased);
        EXPECT_TRUE(bankReleased);
        EXPECT_TRUE(sourceReleased);
    }
}

TEST(Records, CopyingAWholeSoundDoesNotAllocate)
{
    if (!pomwick::test::AllocationCounter::available())
        GTEST_SKIP() << "allocation hooks are not available in this build";
    bool released = false;
    SoundSnapshot from;
    from.patch.source = watched<pomwick::Source>(released);
    from.patch.preparedFor = pomwick::SampleParameters{};
    from.patch.sketch.count = Sketch::capacity;
    // Allocated before the counter starts, so that the heap block for the slot itself is not
    // counted.
    auto slot = std::make_unique<SoundSnapshot>();
    {
        pomwick::test::AllocationCounter counter;
        pomwick::test::RealtimeScope realtime;
        *slot = from;
        slot->patch = from.patch;
        EXPECT_EQ(counter.allocations(), 0u);
        // The slot held no shared data before, so overwriting it has nothing to free.
        EXPECT_EQ(counter.frees(), 0u);
    }
    EXPECT_EQ(slot->patch.sketch.count, Sketch::capacity);
}

TEST(Records, SketchValidity)
{
    struct Case
    {
        const char* what;
        std::uint16_t count;
        float x, y; // of the last counted point
        bool valid;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The full case puts its point at x = 1 and y = 0, which shows that the limits themselves are
    // allowed. Over capacity uses a harmless point, so the count alone has to make it fail.
    const Case cases[] = {
        {"empty", 0, 0.0f, 0.0f, true},
        {"full", 2048, 1.0f, 0.0f, true},
        {"over capacity", 2049, 0.5f, 0.5f, false},
        {"y above 1", 10, 0.5f, 1.5f, false},
        {"x below 0", 10, -0.01f, 0.5f, false},
        {"NaN", 10, nan, 0.5f, false},
        {"infinite", 10, 0.5f, std::numeric_limits<float>::infinity(), false},
    };
    for (const auto& c : cases)
    {
        Sketch sketch;
        sketch.count = c.count;
        // The guard keeps the test inside the array: 2048 writes index 2047, while 0 and 2049
        // write nothing. The points before the last keep their valid defaults, so the outcome
        // hangs on this one.
        if (c.count > 0 && c.count <= Sketch::capacity)
            sketch.points[c.count - 1u] = {c.x, c.y, true};
        EXPECT_EQ(sketch.isValid(), c.valid) << c.what;
    }
    Sketch beyondCount; // points past the count are never looked at
    beyondCount.count = 1;
    beyondCount.points[1] = {nan, 7.0f, false};
    EXPECT_TRUE(beyondCount.isValid());
}

TEST(ParamSnapshot, CopiesRawValuesAndMakesOnlyTheMasterTrimLegal)
{
    std::array<std::atomic<float>, pomwick::ParamSnapshot::valueCount> tree{};
    pomwick::ParamSnapshot::RawValues raw{};
    for (std::size_t i = 0; i < tree.size(); ++i)
    {
        // Each value equals its position, so a reading shows where it came from: sound[209] is 219
        // because ten controls come first.
        tree[i] = float(i);
        raw[i] = &tree[i];
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tree[12] = nan; // "bodyCutoff" stays raw: the typed records decide
    struct Case
    {
        float trim, expected;
    };
    // Finite trims are clamped to the range of -12 to 12, but NaN and infinity give the default 0,
    // so minus infinity does not end at -12.
    const Case cases[] = {{2.5f, 2.5f},
                          {20.0f, 12.0f},
                          {-13.0f, -12.0f},
                          {nan, 0.0f},
                          {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (const auto& c : cases)
    {
        // The master trim is the last raw value, after the controls and the sound table.
        tree.back() = c.trim;
        pomwick::ParamSnapshot snapshot;
        snapshot.copyFrom(raw);
        EXPECT_EQ(snapshot.masterTrim, c.expected) << c.trim;
        EXPECT_EQ(snapshot.controls[9], 9.0f);
        EXPECT_TRUE(std::isnan(snapshot.sound[2]));
        EXPECT_EQ(snapshot.sound[209], 219.0f);
    }
}
} // namespace
