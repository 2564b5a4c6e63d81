/*
 * Checks a per-thread mark that tells whether the calling thread is doing audio work. A scope
 * object marks the thread that made it for as long as it lives, and scopes may be nested. Up to 64
 * threads have a slot of their own; while a further one is marked, other threads are answered as
 * if they were marked too.
 */
#include "ovk/rt/AudioThreadScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using ovk::rt::AudioThreadScope;

TEST(AudioThreadScope, NestedScopesKeepTheMarkUntilTheOutermostEnds)
{
    EXPECT_FALSE(AudioThreadScope::isAudioThread());
    {
        AudioThreadScope outer;
        EXPECT_TRUE(AudioThreadScope::isAudioThread());
        {
            AudioThreadScope inner;
            EXPECT_TRUE(AudioThreadScope::isAudioThread());
        }
        EXPECT_TRUE(AudioThreadScope::isAudioThread());
    }
    EXPECT_FALSE(AudioThreadScope::isAudioThread());
}

TEST(AudioThreadScope, OtherThreadsAreNotMarked)
{
    AudioThreadScope scope;
    // Starts as true, so the check fails unless the other thread really stored false.
    bool seenElsewhere = true;
    std::thread([&] { seenElsewhere = AudioThreadScope::isAudioThread(); }).join();
    EXPECT_FALSE(seenElsewhere);
    EXPECT_TRUE(AudioThreadScope::isAudioThread());
}

TEST(AudioThreadScope, SixtyFifthThreadOverflowsAndMakesEveryAnswerConservative)
{
    constexpr int marked = 64;
    std::atomic<int> ready{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    // Each thread holds its scope until release is set. Waiting for ready to reach 64 makes sure
    // that every slot is taken before the checks.
    for (int i = 0; i < marked; ++i)
        threads.emplace_back(
            [&]
            {
                AudioThreadScope scope;
                ready.fetch_add(1);
                while (!release.load())
                    std::this_thread::yield();
            });
    while (ready.load() < marked)
        std::this_thread::yield();

    // A full table alone does not change the answers: this unmarked thread still gets false.
    EXPECT_FALSE(AudioThreadScope::isAudioThread());
    {
        AudioThreadScope overflow; // no slot left for this thread
        bool elsewhere = false;
        std::thread([&] { elsewhere = AudioThreadScope::isAudioThread(); }).join();
        // The asking thread has no scope, yet is told true: during an overflow a false alarm is
        // preferred to missing an audio thread.
        EXPECT_TRUE(elsewhere);
    }
    // Exact answers return once the extra scope ends, even though the 64 slots are still taken.
    EXPECT_FALSE(AudioThreadScope::isAudioThread());

    // Has to come before the joins, since the threads spin until they see it.
    release.store(true);
    for (auto& t : threads)
        t.join();
}
