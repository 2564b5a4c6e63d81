/*
 * Checks the transform behind the flex analysis against a direct sum, and then the analysis
 * itself, which splits a source into harmonic and percussive parts and lists its attacks. The
 * signals are chosen so that the right answer is known: noise for the sum of the parts, a sine and
 * clicks for the split, silence for the empty case. The last tests cover the shortest region
 * allowed and cancelling through the callback that the analysis polls.
 */
#include "pomwick/sources/FlexAnalysis.h"
#include "pomwick/sources/AnalysisFFT.h"
#include "pomwick/sources/FlexCancelled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>

namespace pomwick
{
namespace
{
// The right channel stays empty, which makes the source mono; the analysis then fills both sides
// alike.
Source mono(std::vector<float> samples, double rate = 48000.0)
{
    Source s;
    s.sampleRate = rate;
    s.left = std::move(samples);
    return s;
}

// Sums the squares over from up to but not including to, in double so that long signals lose
// little to rounding.
double energy(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
    return sum;
}
} // namespace

TEST(AnalysisFFT, MatchesTheDirectTransformAtAnyLength)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    // Covers the trivial length, powers of two, an odd prime and a composite, and ends with the
    // two window lengths used at 44.1 and 48 kHz.
    for (const std::size_t w : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{100},
                                std::size_t{2048}, std::size_t{2230}})
    {
        SCOPED_TRACE(w);
        std::vector<std::complex<double>> x(w), fast(w);
        for (auto& v : x)
            v = {value(random), value(random)};
        AnalysisFFT fft(w);
        // A transform of arbitrary length computed as a convolution needs at least 2w - 1 points,
        // or its ends wrap round into the result. For w = 2230 that is 4,459.
        EXPECT_GE(fft.paddedSize(), 2 * w - 1);
        fft.forward(x.data(), fast.data());
        double worst = 0.0;
        for (std::size_t k = 0; k < w; ++k)
        {
            std::complex<double> direct;
            // The phase repeats every w steps, so the product is reduced first. That keeps the
            // angle within one turn and the reference sum accurate even where k * n runs into
            // millions.
            for (std::size_t n = 0; n < w; ++n)
                direct += x[n] * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>((k * n) % w) /
                                                     static_cast<double>(w));
            worst = std::max(worst, std::abs(direct - fast[k]));
        }
        EXPECT_LT(worst, 1e-9 * static_cast<double>(w));
    }
}

TEST(FlexAnalysis, ThePartsAddUpToTheInput)
{
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    Source s;
    for (int i = 0; i < 20000; ++i)
    {
        s.left.push_back(0.4f * static_cast<float>(std::sin(i * 0.05)) + noise(random));
        s.right.push_back(noise(random));
    }
    const FlexAnalysis a(s, {});
    EXPECT_EQ(a.sampleRate, 48000);
    ASSERT_EQ(a.harmonicLeft.size(), 20000u);
    ASSERT_EQ(a.percussiveRight.size(), 20000u);
    // The input is kept bit for bit, while the two parts need only add up to it within float
    // rounding.
    EXPECT_EQ(a.left, s.left);
    EXPECT_EQ(a.right, s.right);
    for (std::size_t i = 0; i < 20000; ++i)
    {
        ASSERT_NEAR(a.harmonicLeft[i] + a.percussiveLeft[i], s.left[i], 1e-6f);
        ASSERT_NEAR(a.harmonicRight[i] + a.percussiveRight[i], s.right[i], 1e-6f);
    }
}

TEST(FlexAnalysis, ASineIsMostlyHarmonicAndAClickTrainMostlyPercussive)
{
    std::vector<float> tone(24000), clicks(24000, 0.0f);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(
                             std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
    // Clicks fall at 1000, 5000 and so on up to 21000, which makes the six attacks expected below.
    for (std::size_t i = 1000; i < clicks.size(); i += 4000)
        clicks[i] = 0.9f;

    const FlexAnalysis sine(mono(tone), {});
    // Measured from 3000 to 21000, more than a window of 2,230 frames from either end, because the
    // abrupt start and stop of the tone are not harmonic.
    EXPECT_GT(energy(sine.harmonicLeft, 3000, 21000) / energy(tone, 3000, 21000), 0.9);
    const FlexAnalysis train(mono(clicks), {});
    EXPECT_GT(energy(train.percussiveLeft, 0, clicks.size()) / energy(clicks, 0, clicks.size()), 0.9);
    ASSERT_EQ(train.attacks.size(), 6u);
    for (std::size_t i = 0; i < train.attacks.size(); ++i)
        EXPECT_EQ(train.attacks[i].position, static_cast<int>(1000 + 4000 * i));
}

TEST(FlexAnalysis, OneClickInSilenceIsOneAttackAtItsFrame)
{
    std::vector<float> x(9000, 0.0f);
    // A negative click shows that an attack is found by its size and not by its sign.
    x[5123] = -0.7f;
    const FlexAnalysis a(mono(x), {});
    ASSERT_EQ(a.attacks.size(), 1u);
    EXPECT_EQ(a.attacks[0].position, 5123);
    EXPECT_GT(a.attacks[0].strength, 0.0);
    // A mono region gives equal channels and equal parts on both sides.
    EXPECT_EQ(a.right, a.left);
    EXPECT_EQ(a.harmonicRight, a.harmonicLeft);
    EXPECT_EQ(a.percussiveRight, a.percussiveLeft);
}

TEST(FlexAnalysis, SilenceHasNoPartsAndNoAttacks)
{
    // Exactly one window long, the shortest region allowed at this rate. The parts must be exact
    // zeros: a division of zero by zero in a silent bin would give NaN and fail the comparison.
    const FlexAnalysis a(mono(std::vector<float>(2230, 0.0f)), {});
    EXPECT_TRUE(a.attacks.empty());
    for (std::size_t i = 0; i < 2230; ++i)
    {
        ASSERT_EQ(a.harmonicLeft[i], 0.0f);
        ASSERT_EQ(a.percussiveLeft[i], 0.0f);
    }
}

TEST(FlexAnalysis, NeedsAWholeAnalysisWindow)
{
    // The window keeps its duration across rates: 2048 * 48000 / 44100 is 2229.1, and 2,230 is the
    // next whole number.
    EXPECT_EQ(FlexAnalysis::windowLength(48000.0), 2230u);
    EXPECT_EQ(FlexAnalysis::windowLength(44100.0), 2048u);
    // Caught by hand because the message is checked too, not just the type of the exception.
    try
    {
        FlexAnalysis a(mono(std::vector<float>(2229, 0.1f)), {});
        FAIL() << "a region shorter than the window was analysed";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "Flex selection shorter than analysis window");
    }
    EXPECT_NO_THROW(FlexAnalysis(mono(std::vector<float>(2048, 0.1f), 44100.0), {}));
}

TEST(FlexAnalysis, StopsWhenCancelled)
{
    int polls = 0;
    // The callback asks to stop at its 30th call. A count of exactly 30 shows that the analysis
    // stops at once and does not poll again on its way out.
    EXPECT_THROW(FlexAnalysis(mono(std::vector<float>(20000, 0.1f)), [&] { return ++polls == 30; }),
                 FlexCancelled);
    EXPECT_EQ(polls, 30);
}
} // namespace pomwick
