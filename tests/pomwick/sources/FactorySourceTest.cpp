#include "pomwick/sources/FactorySource.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pomwick
{
namespace
{
TEST(FactorySource, ClampsItsIndexAndIsRepeatable)
{
    EXPECT_EQ(factorySource(-3)->left, factorySource(0)->left);
    EXPECT_EQ(factorySource(12)->left, factorySource(8)->left);
    EXPECT_EQ(factorySource(-3)->objectIndex, 0);
    EXPECT_EQ(factorySource(12)->name, "Tape Dispenser");
    EXPECT_EQ(factorySource(4)->left, factorySource(4)->left);
    EXPECT_NE(factorySource(4)->left, factorySource(5)->left);
}

TEST(FactorySource, SharesAnObjectWhileItIsAlive)
{
    auto held = factorySource(3);
    EXPECT_EQ(factorySource(3), held);
    const auto samples = held->left;
    held.reset();
    // Once nobody holds it, a new one is made with the same sound.
    const auto again = factorySource(3);
    EXPECT_EQ(again->left, samples);
}

TEST(FactorySource, EveryObjectIsFourSecondsOfCleanPlucks)
{
    for (int k = 0; k < 9; ++k)
    {
        const auto source = factorySource(k);
        EXPECT_EQ(source->name, factoryNames[static_cast<std::size_t>(k)]);
        EXPECT_EQ(source->objectIndex, k);
        EXPECT_EQ(source->sampleRate, 48000.0);
        EXPECT_TRUE(source->mono());
        ASSERT_EQ(source->frames(), 192000u);
        EXPECT_EQ(source->mipLevels(), 11u);
        float peak = 0.0f;
        for (float v : source->left)
            peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 0.98f) << k;
        EXPECT_GT(peak, 0.1f) << k;
        for (std::size_t pluck = 0; pluck < 8; ++pluck)
        {
            // Each pluck rises from silence and falls to about 1 % of its recipe at its end.
            EXPECT_EQ(source->left[pluck * 24000], 0.0f) << k << " pluck " << pluck;
            EXPECT_LT(std::abs(source->left[pluck * 24000 + 23999]), 0.0105f) << k << " pluck " << pluck;
        }
    }
}

// The plucks are tuned around note 48, the second and third a little sharp (0.6 % and 1.2 %),
// and the pitched objects show it in the strongest partial of each pluck.
TEST(FactorySource, PlucksSoundAroundNote48)
{
    for (int k : {0, 2, 3, 4, 6})
    {
        const auto source = factorySource(k);
        for (std::size_t pluck = 0; pluck < 3; ++pluck)
        {
            const std::vector<float> one(source->left.begin() + static_cast<std::ptrdiff_t>(pluck * 24000),
                                         source->left.begin() +
                                             static_cast<std::ptrdiff_t>(pluck * 24000 + 24000));
            const double hz = test::FrequencyAnalysis(one, 48000.0).peakFrequency(30.0);
            EXPECT_NEAR(hz, 130.81278265 * (1.0 + 0.006 * static_cast<double>(pluck)), 0.6)
                << k << " " << pluck;
        }
    }
}
} // namespace
} // namespace pomwick
