/*
 * Checks the conversion of a signal at another rate to 48 kHz: its length, its level in the
 * passband, how well images and aliases are removed, and which inputs are refused. The spectral
 * tests convert a sine of amplitude 0.5, cut the ends off the result and measure the rest with
 * FrequencyAnalysis. The last test covers lengths, limits and the gain for a constant signal.
 */
#include "pomwick/sources/Resample48k.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using pomwick::resample48k;
using pomwick::test::FrequencyAnalysis;

namespace
{
std::vector<float> sine(double hz, double rate, std::size_t n, float amplitude)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return s;
}

// The middle of a conversion, away from the edges where the filter runs off the signal.
std::vector<float> middle(const std::vector<float>& s)
{
    // Drops an eighth at each end, so 96000 frames leave the 72000 in the middle.
    return {s.begin() + static_cast<std::ptrdiff_t>(s.size() / 8),
            s.end() - static_cast<std::ptrdiff_t>(s.size() / 8)};
}
} // namespace

TEST(Resample48k, A1kHzSineFrom44100StaysAt1kHzWithImagesBelow80dB)
{
    std::vector<float> out;
    ASSERT_TRUE(resample48k(sine(1000.0, 44100.0, 2 * 44100, 0.5f), 44100.0, out));
    EXPECT_EQ(out.size(), 96000u);
    const FrequencyAnalysis spectrum(middle(out), 48000.0);
    EXPECT_NEAR(spectrum.peakFrequency(), 1000.0, 1.0);
    const double tone = spectrum.levelDb(1000.0);
    // An amplitude of 0.5 is 20 * log10(0.5) = -6.02 dB, so the conversion must neither raise nor
    // lower the tone.
    EXPECT_NEAR(tone, -6.02, 0.1);
    const double images = spectrum.largestLevelDb(20.0, 24000.0, {1000.0});
    EXPECT_LT(images - tone, -80.0) << "largest image or noise at " << images - tone << " dB";
}

TEST(Resample48k, A30kHzToneFrom96kHzIsRemoved)
{
    std::vector<float> out;
    ASSERT_TRUE(resample48k(sine(30000.0, 96000.0, 96000, 0.5f), 96000.0, out));
    EXPECT_EQ(out.size(), 48000u);
    // It would fold to 18 kHz.
    const FrequencyAnalysis spectrum(middle(out), 48000.0);
    // The tone itself should be gone, so the level is taken relative to the input's known -6.02
    // dB: nothing may exceed -66.02 dB.
    EXPECT_LT(spectrum.largestLevelDb(20.0, 24000.0) - (-6.02), -60.0);
}

TEST(Resample48k, KeepsThePassbandFlatWhenDecimating)
{
    for (const double rate : {96000.0, 192000.0})
        for (const double hz : {100.0, 5000.0, 18000.0})
        {
            std::vector<float> out;
            // Half a second of input, whatever the rate: 96000 Hz gives 48000 frames in and 24000
            // out.
            ASSERT_TRUE(resample48k(sine(hz, rate, static_cast<std::size_t>(rate / 2), 0.5f), rate, out));
            const FrequencyAnalysis spectrum(middle(out), 48000.0);
            EXPECT_NEAR(spectrum.levelDb(hz), -6.02, 0.1) << rate << " Hz, " << hz << " Hz";
        }
}

TEST(Resample48k, LengthsAndRefusals)
{
    // A marker value that shows whether a refused call wrote to the output.
    std::vector<float> out{42.0f};
    const std::vector<float> two{0.5f, -0.5f};
    // The first two lie just outside the accepted range of 8000 to 192000 Hz. NaN needs its own
    // case because every ordering comparison with it is false.
    for (const double rate : {7999.0, 192001.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(), 0.0, -48000.0})
    {
        EXPECT_FALSE(resample48k(two, rate, out)) << rate;
        EXPECT_EQ(out, std::vector<float>{42.0f}) << "untouched";
    }
    // One frame is too few, while the table below accepts two. The next call is one frame over 30
    // s at 8 kHz, a length the table also accepts.
    EXPECT_FALSE(resample48k(std::vector<float>{1.0f}, 8000.0, out));
    EXPECT_FALSE(resample48k(std::vector<float>(8000 * 30 + 1), 8000.0, out));

    // The length is in * 48000 / rate with halves rounded up, and at least 2: 5 frames at 96 kHz
    // give 2.5, so 3, while 2 frames at 192 kHz give 0.5 but still yield 2.
    const struct
    {
        std::size_t in;
        double rate;
        std::size_t out;
    } lengths[] = {{2, 8000.0, 12},
                   {2, 48000.0, 2},
                   {2, 192000.0, 2},
                   {3, 96000.0, 2},
                   {5, 96000.0, 3},
                   {8000 * 30, 8000.0, 1440000},
                   {192000 * 30, 192000.0, 1440000},
                   {44100, 44100.0, 48000}};
    for (const auto& l : lengths)
    {
        // The same vector takes every result, so a long one must shrink again: 1440000 frames are
        // followed by 48000.
        ASSERT_TRUE(resample48k(std::vector<float>(l.in, 0.25f), l.rate, out)) << l.in << " at " << l.rate;
        EXPECT_EQ(out.size(), l.out) << l.in << " at " << l.rate;
    }
    // A constant stays constant away from the edges: every phase has unit gain at 0 Hz.
    ASSERT_TRUE(resample48k(std::vector<float>(22050, 0.25f), 22050.0, out));
    // One second of input gives about 48000 frames, so leaving out 1000 at each end cannot wrap
    // the unsigned bound.
    for (std::size_t i = 1000; i < out.size() - 1000; ++i)
        ASSERT_NEAR(out[i], 0.25f, 1e-6f) << i;
}
