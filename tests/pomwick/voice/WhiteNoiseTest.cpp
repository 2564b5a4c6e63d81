#include "pomwick/voice/WhiteNoise.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace
{
// The generator's state must follow the minimal-standard sequence exactly (the noise of every note
// depends on it): the standard library's minstd_rand is the same generator.
TEST(WhiteNoise, FollowsTheMinimalStandardSequence)
{
    for (const std::uint32_t seed : {1u, 2u, 777u, 0x55544C59u, 2147483646u, 0xFFFFFFFFu, 0u})
    {
        SCOPED_TRACE(seed);
        pomwick::WhiteNoise noise;
        noise.seed(seed);
        std::minstd_rand reference(static_cast<std::minstd_rand::result_type>(noise.current()));
        for (int i = 0; i < 200000; ++i)
            ASSERT_EQ(noise.nextState(), static_cast<std::int64_t>(reference())) << i;
    }
    pomwick::WhiteNoise noise;
    noise.seed(1);
    for (int i = 1; i < 10000; ++i)
        noise.nextState();
    EXPECT_EQ(noise.nextState(), 399268537); // the published check value
}

// Runs of every length, one after another, give the samples of next() to the bit and leave the
// generator where next() would: from seeds at the state's ends (1 and 2^31 - 2) and elsewhere, runs
// shorter and longer than the 64 samples worked out from one state.
TEST(WhiteNoise, RunsAreThePerSampleNoiseToTheBit)
{
    struct Case
    {
        std::uint32_t seed;
        int length;
    };
    const Case cases[] = {{1u, 1},           {0u, 7},           {2147483646u, 64},
                          {0xFFFFFFFFu, 65}, {777u, 63},        {0x55544C59u, 128},
                          {2u, 1000},        {2147483646u, 129}};
    constexpr int samples = 20000;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", runs of " << c.length);
        pomwick::WhiteNoise alone, inRuns;
        alone.seed(c.seed);
        inRuns.seed(c.seed);
        std::vector<float> got(samples);
        for (int at = 0; at < samples; at += c.length)
            inRuns.fill(got.data() + at, std::min(c.length, samples - at));
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(alone.next())) << i;
        EXPECT_EQ(inRuns.current(), alone.current());
    }
}
} // namespace
