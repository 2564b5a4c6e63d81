#include "ovk/audio/AccurateTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// Held within 1e-15 of the library's tanh from the smallest values to far beyond where it reaches 1,
// both signs, with NaN kept and the infinities at +-1.
TEST(AccurateTanh, StaysWithinOneFemtoOfTheLibrary)
{
    std::vector<double> x;
    for (int i = -400000; i <= 400000; ++i)
        x.push_back(static_cast<double>(i) * 1.1e-4 + 3e-10);
    for (double tiny = 1e-300; tiny < 1e-3; tiny *= 10.0)
    {
        x.push_back(tiny);
        x.push_back(-tiny);
    }
    for (const double far : {19.0, 20.0, 21.0, 1e3, 1e6, -1e6, HUGE_VAL, -HUGE_VAL, 0.0, -0.0})
        x.push_back(far);
    std::vector<double> y(x.size());
    ovk::audio::accurateTanh(x.data(), y.data(), static_cast<int>(x.size()));
    double worst = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        worst = std::max(worst, std::abs(y[i] - std::tanh(x[i])));
        ASSERT_EQ(std::signbit(y[i]), std::signbit(std::tanh(x[i]))) << x[i];
    }
    EXPECT_LE(worst, 1e-15);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    double out = 0.0;
    ovk::audio::accurateTanh(&nan, &out, 1);
    EXPECT_TRUE(std::isnan(out));
}
