/*
 * Checks the fixed-size queue that carries note events from one producer thread to one consumer
 * thread. Push reports a full ring by returning false and keeps what is already queued; drain
 * hands the events over oldest first, and discard drops them. The threaded test retries a refused
 * push until the consumer has made room.
 */
#include "pomwick/model/NoteRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using pomwick::NoteEvent;
using pomwick::NoteRing;

namespace
{
NoteEvent noteOn(int note)
{
    return NoteEvent{NoteEvent::noteOn, note, 0, 1.0f, pomwick::NoteOrigin::interface};
}

std::vector<int> drainNotes(NoteRing& ring)
{
    std::vector<int> notes;
    ring.drain([&](const NoteEvent& e) { notes.push_back(e.note); });
    return notes;
}
} // namespace

TEST(NoteRing, HoldsExactly128AndRefusesThe129th)
{
    NoteRing ring;
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(ring.push(noteOn(i)));
    EXPECT_FALSE(ring.push(noteOn(99)));
    const auto notes = drainNotes(ring);
    ASSERT_EQ(notes.size(), 128u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(notes[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(drainNotes(ring).empty());
}

TEST(NoteRing, KeepsOrderAcrossWrapAndDiscardForgetsEverything)
{
    NoteRing ring;
    for (int round = 0; round < 5; ++round)
    {
        // Five rounds of 100 pass 500 events through 128 places, so positions have to be reused.
        // The start note shifts by one per round, which makes leftovers visible.
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(ring.push(noteOn((round + i) % 128)));
        const auto notes = drainNotes(ring);
        ASSERT_EQ(notes.size(), 100u);
        EXPECT_EQ(notes.front(), round % 128);
    }
    ring.push(noteOn(1));
    ring.push(noteOn(2));
    ring.discard();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_TRUE(drainNotes(ring).empty());
}

TEST(NoteRing, OneProducerOneConsumerLoseNothingAndKeepOrder)
{
    NoteRing ring;
    constexpr int total = 200000;
    std::atomic<bool> done{false};
    std::vector<int> received;
    received.reserve(total);
    std::thread consumer(
        [&]
        {
            // The order of the two tests matters: done is set after the last push, so once it
            // reads true an empty ring really is the end.
            while (!done.load() || ring.size() > 0)
                ring.drain([&](const NoteEvent& e) { received.push_back(e.note + 128 * e.channel); });
        });
    for (int i = 0; i < total; ++i)
    {
        // Note and channel together carry i modulo 2048: 300 becomes note 44 on channel 2, and 44
        // + 128 * 2 is 300 again.
        const NoteEvent e{NoteEvent::noteOn, i % 128, (i / 128) % 16, 1.0f, pomwick::NoteOrigin::interface};
        while (!ring.push(e))
            std::this_thread::yield();
    }
    done.store(true);
    consumer.join();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(total));
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(received[static_cast<std::size_t>(i)], i % 2048) << i;
}
