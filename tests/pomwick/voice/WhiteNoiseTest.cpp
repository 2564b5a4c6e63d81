#include "pomwick/voice/WhiteNoise.h"

#include <gtest/gtest.h>

#include <random>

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
} // namespace
