#include "pomwick/fx/FlangerCore.h"

#include <gtest/gtest.h>

namespace pomwick
{
namespace
{
struct TriangleCase
{
    double phase;
    int row;
    double expected;
};

class FlangerTriangleTest : public ::testing::TestWithParam<TriangleCase>
{
};

// The triangle sweep peaks a quarter into its cycle, bottoms out at three quarters, repeats every
// cycle (a phase before 0 or past 1 included) and runs a quarter cycle ahead on the right row.
TEST_P(FlangerTriangleTest, SweepsBetweenItsPeaks)
{
    const auto& c = GetParam();
    EXPECT_EQ(FlangerCore::lfo(c.phase, c.row, FlangerShape::triangle), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Phases, FlangerTriangleTest,
                         ::testing::Values(TriangleCase{0.0, 0, 0.0}, TriangleCase{0.25, 0, 1.0},
                                           TriangleCase{0.5, 0, 0.0}, TriangleCase{0.75, 0, -1.0},
                                           TriangleCase{0.125, 0, 0.5}, TriangleCase{0.0, 1, 1.0},
                                           TriangleCase{0.5, 1, -1.0}, TriangleCase{-0.25, 0, -1.0},
                                           TriangleCase{-0.875, 0, 0.5}, TriangleCase{1.25, 0, 1.0},
                                           TriangleCase{2.75, 0, -1.0}, TriangleCase{-3.0, 1, 1.0}));
} // namespace
} // namespace pomwick
