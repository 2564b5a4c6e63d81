#include "pomwick/fx/FastTanh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{

// Across every drive the character stage can reach (up to 7 x 4) and beyond, on both sides of the
// switch from the series to the exponential form, and out to where it must saturate.
TEST(FastTanhTest, StaysWithinFloatRoundingOfTheExactValue)
{
    double worst = 0.0, worstRelative = 0.0;
    for (int i = -1000000; i <= 1000000; ++i)
    {
        const float y = static_cast<float>(i) * 4e-5f;
        const double exact = std::tanh(static_cast<double>(y));
        const double error = std::abs(static_cast<double>(fx::fastTanh(y)) - exact);
        worst = std::max(worst, error);
        if (exact != 0.0)
            worstRelative = std::max(worstRelative, error / std::abs(exact));
    }
    EXPECT_LT(worst, 1e-7);
    EXPECT_LT(worstRelative, 2e-7);
    EXPECT_EQ(fx::fastTanh(0.0f), 0.0f);
    EXPECT_EQ(fx::fastTanh(60.0f), 1.0f);
    EXPECT_EQ(fx::fastTanh(-1000.0f), -1.0f);
}

} // namespace
} // namespace pomwick
