/*
 * Tests how a new patch and its parameter values reach the audio thread as one change. A publisher
 * stages a patch in a free slot and offers it; acquire copies the values and adopts the offered
 * slot, but only while no writer is inside the epoch and the offer's stamp has been reached.
 * Displaced or unused slots become retired, and collect makes them free again. The last test runs
 * a publisher and an audio thread against each other to look for mixed changes.
 */
#include "pomwick/model/PatchPublication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using pomwick::AdoptionEpoch;
using pomwick::ParamSnapshot;
using pomwick::Patch;
using pomwick::PatchPublication;

namespace
{
// A stand-in for the parameter tree's raw values.
struct RawParameters
{
    std::array<std::atomic<float>, ParamSnapshot::valueCount> values{};
    ParamSnapshot::RawValues pointers{};

    RawParameters()
    {
        // The pointers lead into this object's own array, so it has to stay alive and in place
        // while a test uses them.
        for (std::size_t i = 0; i < values.size(); ++i)
            pointers[i] = &values[i];
    }
};

Patch patchWithRoot(int root)
{
    Patch p;
    p.rootNote = root;
    return p;
}

int stateOf(const PatchPublication& pub, int slot)
{
    return pub.slots[static_cast<std::size_t>(slot)].state.load();
}
} // namespace

TEST(AdoptionEpoch, GenerationIsOddExactlyWhileAWriterIsInside)
{
    AdoptionEpoch epoch;
    EXPECT_EQ(AdoptionEpoch::generation(epoch.load()), 0u);
    epoch.enter();
    // One loaded value holds both the generation and the number of writers, so a single read tells
    // whether a section is open and which one it is.
    EXPECT_EQ(AdoptionEpoch::generation(epoch.load()), 1u);
    EXPECT_TRUE(epoch.heldByCurrentThread());
    epoch.enter(); // nested: the generation does not step
    EXPECT_EQ(AdoptionEpoch::writers(epoch.load()), 2u);
    EXPECT_EQ(AdoptionEpoch::generation(epoch.load()), 1u);
    epoch.exit();
    EXPECT_EQ(AdoptionEpoch::generation(epoch.load()), 1u);
    epoch.exit();
    EXPECT_EQ(AdoptionEpoch::generation(epoch.load()), 2u);
    EXPECT_EQ(AdoptionEpoch::writers(epoch.load()), 0u);
    EXPECT_FALSE(epoch.heldByCurrentThread());
}

TEST(AdoptionEpoch, AnotherThreadsSectionIsNotHeldHere)
{
    AdoptionEpoch epoch;
    std::atomic<bool> inside{false}, leave{false};
    std::thread writer(
        [&]
        {
            AdoptionEpoch::Section s(epoch);
            inside.store(true);
            while (!leave.load())
                std::this_thread::yield();
        });
    while (!inside.load())
        std::this_thread::yield();
    // A writer is inside, but on the other thread, so the answer depends on who asks and not on
    // the writer count alone.
    EXPECT_FALSE(epoch.heldByCurrentThread());
    leave.store(true);
    writer.join();
}

TEST(AdoptionEpoch, MoreThanEightEpochsOverflowIntoAConservativeAnswer)
{
    std::vector<std::unique_ptr<AdoptionEpoch>> epochs;
    // Nine sections held by one thread are one more than the eight named in the test, so the last
    // has to be covered by the overflow answer.
    for (int i = 0; i < 9; ++i)
        epochs.push_back(std::make_unique<AdoptionEpoch>());
    for (auto& e : epochs)
        e->enter();
    AdoptionEpoch idle;
    EXPECT_TRUE(epochs[8]->heldByCurrentThread());
    EXPECT_FALSE(idle.heldByCurrentThread()); // no writer inside it
    for (auto& e : epochs)
        e->exit();
    // Leaving has to undo the overflow too, or this thread would go on claiming the ninth epoch.
    EXPECT_FALSE(epochs[8]->heldByCurrentThread());
}

TEST(PatchPublication, TwoPublishesBeforeABlockAdoptOnlyTheNewest)
{
    PatchPublication pub;
    RawParameters raw;
    ParamSnapshot snapshot;
    ASSERT_TRUE(pub.publish(patchWithRoot(40)));
    ASSERT_TRUE(pub.publish(patchWithRoot(41)));
    // The first patch was displaced before a block could adopt it, so it goes straight from staged
    // to retired.
    EXPECT_EQ(stateOf(pub, 0), PatchPublication::retired);

    const int slot = pub.acquire(snapshot, raw.pointers);
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(pub.adoptedPatch()->rootNote, 41);
    EXPECT_EQ(stateOf(pub, 1), PatchPublication::adopted);

    pub.collect();
    EXPECT_EQ(stateOf(pub, 0), PatchPublication::free);
}

TEST(PatchPublication, WritersInsideKeepThePreviousSnapshotAndPatch)
{
    PatchPublication pub;
    RawParameters raw;
    ParamSnapshot snapshot;
    raw.values[1].store(50.0f);
    // Nothing has been offered yet, and the values are copied all the same.
    pub.acquire(snapshot, raw.pointers);
    EXPECT_EQ(snapshot.controls[1], 50.0f);

    pub.epoch.enter();
    raw.values[1].store(60.0f);
    const int slot = pub.stage(patchWithRoot(60));
    pub.offer(slot);
    // With a writer inside, acquire leaves both parts alone: the snapshot keeps 50 although the
    // raw value is already 60, and the offer stays pending.
    EXPECT_EQ(pub.acquire(snapshot, raw.pointers), -1);
    EXPECT_EQ(snapshot.controls[1], 50.0f);
    pub.epoch.exit();

    // The refused offer was not lost: the same slot is adopted on the first try after the section
    // ends, together with the new value.
    EXPECT_EQ(pub.acquire(snapshot, raw.pointers), slot);
    EXPECT_EQ(snapshot.controls[1], 60.0f);
    EXPECT_EQ(pub.adoptedPatch()->rootNote, 60);
}

// The pending word keeps the slot in its low 8 bits and the stamp above them: slot 0 with stamp 2
// is 512. No writer is inside here, so the stamp alone holds the patch back.
TEST(PatchPublication, AStampAheadOfTheGenerationWaits)
{
    PatchPublication pub;
    RawParameters raw;
    ParamSnapshot snapshot;
    const int slot = pub.stage(patchWithRoot(30));
    // Offered with a stamp two generations ahead: as if the section had not ended yet.
    pub.pending.store(static_cast<std::uint64_t>(slot) |
                      ((AdoptionEpoch::generation(pub.epoch.load()) + 2) << 8));
    EXPECT_EQ(pub.acquire(snapshot, raw.pointers), -1);
    EXPECT_EQ(stateOf(pub, slot), PatchPublication::staged);
}

TEST(PatchPublication, AFullPublicationRefusesUntilRetiredSlotsAreCollected)
{
    PatchPublication pub;
    RawParameters raw;
    ParamSnapshot snapshot;
    // Staging alone takes a slot, even if the patch is never offered.
    for (int i = 0; i < PatchPublication::slotCount; ++i)
        ASSERT_GE(pub.stage(patchWithRoot(i)), 0);
    EXPECT_EQ(pub.stage(patchWithRoot(99)), -1);
    EXPECT_FALSE(pub.publish(patchWithRoot(99)));

    // Sets the states by hand so that retireUnused has adopted slots to choose from.
    for (auto& s : pub.slots)
        s.state.store(PatchPublication::adopted);
    // The callback answers whether a patch is still in use; here that spares slot 5 and retires
    // the others.
    pub.retireUnused([](const Patch* p) { return p->rootNote == 5; });
    EXPECT_EQ(stateOf(pub, 5), PatchPublication::adopted);
    EXPECT_EQ(stateOf(pub, 6), PatchPublication::retired);
    EXPECT_FALSE(pub.publish(patchWithRoot(99))); // retired, but not collected yet
    pub.collect();
    EXPECT_TRUE(pub.publish(patchWithRoot(99)));
}

TEST(PatchPublication, CollectReleasesTheSampleDataOfRetiredSlots)
{
    PatchPublication pub;
    // The address serves only to count owners. The deleter does nothing, and the pointee must not
    // be read.
    auto source = std::shared_ptr<const pomwick::Source>(reinterpret_cast<const pomwick::Source*>(&pub),
                                                         [](const pomwick::Source*) {});
    Patch p;
    p.source = source;
    ASSERT_TRUE(pub.publish(p));
    // The empty patch displaces the first one, whose retired slot keeps its share of the source
    // until collect.
    ASSERT_TRUE(pub.publish(Patch{}));
    EXPECT_EQ(source.use_count(), 3); // ours, the argument copy and the displaced slot
    // Drops the argument's share, leaving ours and the slot's, so the fall to 1 below comes from
    // collect.
    p = Patch{};
    pub.collect();
    EXPECT_EQ(source.use_count(), 1);
}

// Publishers change the sound and the parameters as one change while an audio thread runs blocks:
// the audio thread must never combine the values of one change with the sound of another.
TEST(PatchPublication, StressAudioThreadNeverMixesChanges)
{
    PatchPublication pub;
    RawParameters raw;
    std::atomic<bool> stop{false};
    std::atomic<int> nextChange{1};
    std::atomic<long> blocks{0}, adoptions{0}, mismatches{0};

    auto publisher = [&]
    {
        while (!stop.load())
        {
            // One number goes into both the patch's root note and the parameter values, so a mix
            // of two changes shows up as unequal numbers.
            const int change = nextChange.fetch_add(1);
            const int slot = pub.stage(patchWithRoot(change));
            if (slot < 0)
            {
                pub.collect(); // stands in for the control state's collect under its lock
                std::this_thread::yield();
                continue;
            }
            // The section spans the value writes and the offer. Were it to end before the offer, a
            // block could take the new values with the old patch.
            AdoptionEpoch::Section section(pub.epoch);
            // Leaves out the last value, the master trim, which the audio thread does not compare.
            for (std::size_t i = 0; i < ParamSnapshot::valueCount - 1; ++i)
                raw.values[i].store(static_cast<float>(change));
            pub.offer(slot);
        }
    };
    // Only one thread collects at a time here, as the control state's state lock guarantees.
    std::thread a(publisher);

    std::thread audio(
        [&]
        {
            ParamSnapshot snapshot;
            const Patch* current = nullptr;
            while (!stop.load())
            {
                const int slot = pub.acquire(snapshot, raw.pointers);
                if (slot >= 0)
                {
                    current = &pub.slots[static_cast<std::size_t>(slot)].patch;
                    ++adoptions;
                    const float expected = static_cast<float>(current->rootNote);
                    for (std::size_t i = 0; i < 220; ++i)
                    {
                        // Values 0 to 9 are the controls and the rest belong to the sound table,
                        // so i = 12 reads sound[2].
                        const float v = i < 10 ? snapshot.controls[i] : snapshot.sound[i - 10];
                        if (v != expected)
                        {
                            ++mismatches;
                            break;
                        }
                    }
                }
                // Current points into a slot, so that slot has to be spared for as long as the
                // audio thread may use it. Retiring happens on this thread, collecting on the
                // publisher's.
                pub.retireUnused([&](const Patch* p) { return p == current; });
                ++blocks;
            }
        });

    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop.store(true);
    a.join();
    audio.join();
    EXPECT_EQ(mismatches.load(), 0);
    // The lower bounds show that the threads really met; without adoptions, zero mismatches would
    // prove nothing.
    EXPECT_GT(adoptions.load(), 10);
    EXPECT_GT(blocks.load(), 100);
}
