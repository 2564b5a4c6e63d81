#include "pomwick/voice/BodyFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using pomwick::BodyFilter;

// The coefficients from tan in long double, with the same limits on the cutoff and resonance.
BodyFilter::Coefficients exactCoefficients(double fc, double resonance, double rate)
{
    fc = std::clamp(fc, 10.0, 0.49 * rate);
    resonance = std::clamp(resonance, 0.1, 20.0);
    const long double g = std::tan(std::numbers::pi_v<long double> * fc / rate);
    const long double a1 = 1.0L / (1.0L + g * (g + 1.0L / resonance));
    return {static_cast<double>(a1), static_cast<double>(g * a1), static_cast<double>(g * g * a1)};
}

double relativeError(double fast, double exact)
{
    return std::abs(fast - exact) / std::abs(exact);
}
} // namespace

// Every cutoff the filter reaches (10 Hz to 0.49 of the rate, and past both ends, where it is held)
// at the rates a host may run and across the resonance's range.
TEST(BodyFilter, CoefficientsStayWithin1e14OfTheTangentFormAcrossTheRange)
{
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0})
        for (const double resonance : {0.05, 0.1, 0.71, 4.0, 20.0, 40.0})
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, resonance " << resonance);
            double worst = 0.0;
            for (int i = 0; i <= 20000; ++i)
            {
                const double fc = 5.0 * std::pow(0.5 * rate / 5.0, i / 20000.0);
                const auto fast = BodyFilter::coefficients(fc, resonance, rate);
                const auto exact = exactCoefficients(fc, resonance, rate);
                worst = std::max({worst, relativeError(fast.a1, exact.a1), relativeError(fast.a2, exact.a2),
                                  relativeError(fast.a3, exact.a3)});
            }
            EXPECT_LT(worst, 1e-14);
        }
}

// The glide's cutoff, rounded to a float, against the library's exponential across every logarithm
// the glide stands at (20 Hz..20 kHz, and the 10 Hz..24 kHz around it): the same float but for rare
// ties, and never more than an ulp of a float apart.
TEST(BodyFilter, GlideCutoffRoundsToTheLibraryExponentialsFloat)
{
    const double low = std::log(10.0), high = std::log(24000.0);
    constexpr int steps = 1000000;
    int differing = 0;
    for (int i = 0; i <= steps; ++i)
    {
        const double logCutoff = low + (high - low) * i / steps;
        const float library = static_cast<float>(std::exp(logCutoff));
        const double fast = BodyFilter::glideCutoff(logCutoff);
        if (fast != static_cast<double>(library))
        {
            ++differing;
            EXPECT_LE(std::abs(fast - static_cast<double>(library)),
                      static_cast<double>(std::nextafter(library, 1e9f) - library))
                << logCutoff;
        }
    }
    EXPECT_LE(differing, 2);
}
