#include "pomwick/fx/AllpassSweepTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{

// Over the whole sweep, at the lowest rate (where the corner meets its ceiling), at the usual ones
// and at the highest, the table stays as close to the exact coefficient as float arithmetic allows
// (computing it with float exp and tan strays up to 4.3e-7 at 8 kHz).
class AllpassSweepTableAccuracy : public ::testing::TestWithParam<double>
{
};

TEST_P(AllpassSweepTableAccuracy, MatchesTheExactCoefficientAlongTheSweep)
{
    const double rate = GetParam();
    AllpassSweepTable table;
    table.prepare(rate);
    constexpr int steps = 100000;
    double worst = 0.0;
    for (int i = 0; i <= steps; ++i)
    {
        const auto u = static_cast<float>(2.0 * i / steps);
        const double error = std::abs(static_cast<double>(table(u)) - AllpassSweepTable::exact(u, rate));
        worst = std::max(worst, error);
    }
    EXPECT_LT(worst, 4e-7) << "at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Rates, AllpassSweepTableAccuracy,
                         ::testing::Values(8000.0, 44100.0, 48000.0, 96000.0, 384000.0));

TEST(AllpassSweepTableRange, PositionsOutsideTheSweepHoldItsEnds)
{
    AllpassSweepTable table;
    table.prepare(48000.0);
    EXPECT_EQ(table(-0.5f), table(0.0f));
    EXPECT_EQ(table(3.0f), table(2.0f));
}

} // namespace
} // namespace pomwick
