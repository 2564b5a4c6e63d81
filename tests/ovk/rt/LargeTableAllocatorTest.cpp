#include "ovk/rt/LargeTableAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Table = std::vector<float, ovk::rt::LargeTableAllocator<float>>;

// Blocks either side of the huge-page threshold: large ones must sit on a huge-page boundary (or the
// kernel cannot back them with huge pages), and every block must be usable end to end and given back
// the way it was taken (the address sanitizer reports a mismatched free).
TEST(LargeTableAllocator, BlocksEitherSideOfTheThresholdHoldTheirValues)
{
    constexpr std::size_t threshold = ovk::rt::LargeTableAllocator<float>::hugePage / sizeof(float);
    for (const std::size_t count :
         {std::size_t{1}, threshold - 1, threshold, threshold + 1, 3 * threshold + 7})
    {
        Table table(count, 0.0f);
        for (std::size_t i = 0; i < count; ++i)
            table[i] = static_cast<float>(i % 1000);
        if (count >= threshold)
        {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) %
                          ovk::rt::LargeTableAllocator<float>::hugePage,
                      0u)
                << count;
        }
        EXPECT_EQ(table.front(), 0.0f);
        EXPECT_EQ(table.back(), static_cast<float>((count - 1) % 1000)) << count;
        const Table copy = table;
        EXPECT_EQ(copy, table);
    }
}
} // namespace
