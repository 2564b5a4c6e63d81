#include "pomwick/voice/BodyFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>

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

// Two signals through one pair of memories give what each gives through its own, to the bit, and
// leave the memories alike: with the output mixed in or not, inputs clamped, not finite, and the
// memories decaying to where they are flushed to zero.
TEST(BodyFilter, TwoSignalsAtOnceAreEachAloneToTheBit)
{
    struct Case
    {
        const char* name;
        double cutoff;
        double resonance;
        float mix;
    };
    const Case cases[] = {
        {"mixed in", 8000.0, 0.71, 1.0f},
        {"fading, resonant", 900.0, 12.0, 0.37f},
        {"not mixed in", 3000.0, 2.0, 0.0f},
    };
    const auto bits = [](auto x)
    { return std::bit_cast<std::conditional_t<sizeof(x) == 8, std::uint64_t, std::uint32_t>>(x); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto [a1, a2, a3] = BodyFilter::coefficients(c.cutoff, c.resonance, 48000.0);
        const BodyFilter::Step step{a1, a2, a3, c.mix};
        BodyFilter::Memory first, second;
        BodyFilter::PairMemory both;
        bool flushed = false;
        for (int i = 0; i < 20000; ++i)
        {
            // Noise-like, with values past the clamp and not finite ones, then silence after 4000.
            float x0 = i < 4000 ? 3.0f * std::sin(0.37f * static_cast<float>(i * i % 1013)) : 0.0f;
            float x1 = i < 4000 ? 0.5f * std::cos(1.3f * static_cast<float>(i)) : 0.0f;
            if (i < 4000 && i % 97 == 3)
                x0 = std::numeric_limits<float>::quiet_NaN();
            if (i < 4000 && i % 89 == 5)
                x1 = -std::numeric_limits<float>::infinity();
            if (i < 4000 && i % 50 == 7)
                x0 = 150.0f;
            if (i < 4000 && i % 61 == 9)
                x1 = -1000.0f;
            const auto pair = BodyFilter::filter(x0, x1, both, step);
            ASSERT_EQ(bits(pair[0]), bits(BodyFilter::filter(x0, first, step))) << i;
            ASSERT_EQ(bits(pair[1]), bits(BodyFilter::filter(x1, second, step))) << i;
            ASSERT_EQ(bits(both.s1[0]), bits(first.s1)) << i;
            ASSERT_EQ(bits(both.s2[0]), bits(first.s2)) << i;
            ASSERT_EQ(bits(both.s1[1]), bits(second.s1)) << i;
            ASSERT_EQ(bits(both.s2[1]), bits(second.s2)) << i;
            flushed = flushed || (i > 4000 && first.s1 == 0.0 && second.s2 == 0.0);
        }
        EXPECT_TRUE(flushed); // the silence reached the flush
    }
}
