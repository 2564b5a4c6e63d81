#include "pomwick/voice/PinkNoiseSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace
{
// Runs one after another give the samples of next() to the bit, take the white samples next() would
// (two a sample, one where the sum is rebuilt) and leave the source where next() would: over two of
// the sum's rebuilds, which fall at every place of a run for runs of 1, mid-run for runs of 37 and 63
// and on a run's last sample for runs of 64.
TEST(PinkNoiseSource, RunsAreThePerSampleNoiseToTheBit)
{
    struct Case
    {
        std::uint32_t seed;
        int length;
    };
    const Case cases[] = {
        {1u, 1}, {0u, 37}, {2147483646u, 64}, {0x55544C59u ^ 4242u, 63}, {0xFFFFFFFFu, 200}};
    constexpr int samples = 2 * 65536 + 300;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", runs of " << c.length);
        pomwick::PinkNoiseSource alone, inRuns;
        alone.start(c.seed);
        inRuns.start(c.seed);
        std::vector<float> draws(2 * static_cast<std::size_t>(c.length));
        for (int at = 0; at < samples; at += c.length)
        {
            const int n = std::min(c.length, samples - at);
            inRuns.draw(draws.data(), n);
            const float* drawn = draws.data();
            for (int k = 0; k < n; ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(inRuns.next(drawn)),
                          std::bit_cast<std::uint32_t>(alone.next()))
                    << at + k;
            ASSERT_EQ(drawn - draws.data(), 2 * n - ((at + n) / 65536 - at / 65536)) << at;
        }
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(inRuns.next()), std::bit_cast<std::uint32_t>(alone.next()))
                << i;
    }
}
} // namespace
