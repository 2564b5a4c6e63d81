#include "pomwick/core/BackgroundTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>

namespace
{
using pomwick::BackgroundTables;

// Every thread that waits gets the one set of tables, complete: the values a bank built on the
// waiting thread itself holds, to the bit, the shared calls, and the same set the audio thread's look
// finds after.
TEST(BackgroundTables, EveryWaiterGetsTheSameCompleteTables)
{
    std::array<const BackgroundTables::Tables*, 4> got{};
    {
        std::array<std::thread, got.size()> waiters;
        for (std::size_t i = 0; i < waiters.size(); ++i)
            waiters[i] = std::thread([&got, i] { got[i] = BackgroundTables::await(); });
        for (auto& waiter : waiters)
            waiter.join();
    }
    ASSERT_NE(got[0], nullptr);
    for (const auto* banks : got)
        EXPECT_EQ(banks, got[0]);
    EXPECT_EQ(BackgroundTables::ready(), got[0]);
    EXPECT_EQ(&got[0]->calls, &pomwick::CharacterCue::sharedTables());
    EXPECT_EQ(got[0]->calls.longCall.size(), pomwick::CharacterCue::tableLength);

    const pomwick::PreparedExtendedBodyBank extended;
    const pomwick::PreparedBodyBank basic;
    const auto same = [](const float* a, const float* b, int size)
    { return std::memcmp(a, b, static_cast<std::size_t>(size) * sizeof(float)) == 0; };
    for (int family = 0; family < extended.families; ++family)
        for (int level = 0; level < extended.levels; ++level)
            EXPECT_TRUE(same(got[0]->extended.table(family, level), extended.table(family, level),
                             extended.tableSize))
                << "extended family " << family << " level " << level;
    for (int family = 0; family < basic.families; ++family)
        for (int level = 0; level < basic.levels; ++level)
            EXPECT_TRUE(same(got[0]->basic.table(family, level), basic.table(family, level), basic.tableSize))
                << "basic family " << family << " level " << level;
}
} // namespace
