/*
 * Checks the test tools that watch for heap use on the audio thread. An AllocationCounter counts
 * from its construction, for the thread that made it, and is read while it is still alive.
 * RealtimeScope is tested through a child process that has to die on an allocation. Tests skip
 * themselves when the hooks or the sanitizer runtime are absent.
 */
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using pomwick::test::AllocationCounter;

namespace
{
// Keeps the optimiser from removing an allocation whose result is never used.
void escape(void* p)
{
    // The empty assembly claims to use the pointer and to touch memory, so the compiler must treat
    // the block as really used.
    asm volatile("" : : "g"(p) : "memory");
}
} // namespace

// The allocation checks of the audio path rely on these hooks; make sure they really count.
TEST(AllocationCounter, CountsNewDeleteAndMallocOnTheScopedThreadOnly)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation hooks are compiled out under a sanitizer";

    // Declared outside the counter's scope, so the numbers are compared after counting has ended.
    std::uint64_t allocations = 0, frees = 0;
    {
        AllocationCounter counter;
        {
            // Expects three of each: the int, the vector's buffer and the malloc block. The inner
            // braces release p and v before the counts are read; without them only one free would
            // show.
            auto p = std::make_unique<int>(3);
            escape(p.get());
            std::vector<double> v(100);
            escape(v.data());
            void* raw = std::malloc(16);
            escape(raw);
            std::free(raw);
        }
        allocations = counter.allocations();
        frees = counter.frees();
    }
    EXPECT_EQ(allocations, 3u);
    EXPECT_EQ(frees, 3u);
}

TEST(AllocationCounter, OtherThreadsAreNotCounted)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation hooks are compiled out under a sanitizer";
    std::thread worker;
    std::uint64_t allocations = 0;
    {
        std::atomic<bool> go{false};
        // Started before the counter exists, because creating a thread may itself allocate on this
        // thread. The flag then holds the worker back until counting has begun.
        worker = std::thread(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                std::vector<int> elsewhere(10);
                escape(elsewhere.data());
            });
        AllocationCounter counter;
        go.store(true);
        // The join comes before the reading, so the worker's allocation surely falls within the
        // counted span. It also keeps go alive for as long as the worker uses it.
        worker.join();
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(AllocationCounter, QuietCodeCountsNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocation hooks are compiled out under a sanitizer";
    AllocationCounter counter;
    // volatile keeps the loop from being optimised away, so real work is measured.
    volatile int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum = sum + i;
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(counter.frees(), 0u);
}

// The realtime sanitizer build must really catch what the audio thread may not do.
TEST(RealtimeSanitizerDeathTest, CatchesAnAllocationInsideARealtimeScope)
{
    if (!pomwick::test::RealtimeScope::sanitizerLinked())
        GTEST_SKIP() << "the realtime sanitizer runtime is not linked into this build";
    // This style starts the test program afresh for the child instead of going on from a bare
    // fork, which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Passes only if the child dies and its error output contains "RealtimeSanitizer", so an
    // unrelated crash does not count.
    EXPECT_DEATH(
        {
            pomwick::test::RealtimeScope realtime;
            void* p = std::malloc(64);
            escape(p);
            std::free(p);
        },
        "RealtimeSanitizer");
}
