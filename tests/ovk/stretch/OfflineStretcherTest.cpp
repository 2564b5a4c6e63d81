/*
 * Runs an offline time stretch on 48 kHz sine tones and checks its outcome, output length and
 * pitch. The caller supplies input and output buffers as arrays of channel pointers, and the two
 * lengths together set the stretch ratio. The last argument is a callable polled during the work,
 * which cancels it by returning true; an empty one lets the stretch run to its end.
 */
#include "ovk/stretch/OfflineStretcher.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace ovk::stretch
{
namespace
{
std::vector<float> tone(std::size_t n, double hz, double phase = 0.0)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.5f * static_cast<float>(
                          std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0 + phase));
    return x;
}
} // namespace

TEST(OfflineStretcher, MakesExactlyTheRequestedLengthAtTheSamePitch)
{
    const auto left = tone(20011, 660.0), right = tone(20011, 660.0, 1.0);
    const float* inputs[] = {left.data(), right.data()};
    // The lengths run from half the input (10006 for 20011 samples) to four times its length
    // (80044), with the unchanged length in between.
    for (const std::size_t length : {std::size_t{10006}, std::size_t{14150}, std::size_t{20011},
                                     std::size_t{28301}, std::size_t{40022}, std::size_t{80044}})
    {
        SCOPED_TRACE(length);
        // Guard samples past the end catch a write beyond the requested length.
        std::vector<float> outLeft(length + 16, 7.0f), outRight(length + 16, 7.0f);
        float* outputs[] = {outLeft.data(), outRight.data()};
        ASSERT_EQ(OfflineStretcher::stretch(inputs, 2, left.size(), outputs, length, 48000.0, {}),
                  OfflineStretcher::Outcome::done);
        for (std::size_t i = length; i < length + 16; ++i)
            ASSERT_EQ(outLeft[i], 7.0f);
        // Measures the middle half, which keeps the start and the end of the tone out of the pitch
        // estimate.
        const std::vector<float> middle(outLeft.begin() + static_cast<long>(length / 4),
                                        outLeft.begin() + static_cast<long>(3 * length / 4));
        EXPECT_NEAR(pomwick::test::FrequencyAnalysis(middle, 48000.0).peakFrequency(100.0, 4000.0), 660.0,
                    2.0);
    }
}

TEST(OfflineStretcher, StopsBetweenChunksWhenCancelled)
{
    const auto x = tone(50000, 440.0);
    const float* inputs[] = {x.data()};
    std::vector<float> out(60000);
    float* outputs[] = {out.data()};
    int polls = 0;
    // The fifth poll answers true; a count that stays at 5 shows that no poll follows the cancel.
    EXPECT_EQ(OfflineStretcher::stretch(inputs, 1, x.size(), outputs, out.size(), 48000.0,
                                        [&] { return ++polls == 5; }),
              OfflineStretcher::Outcome::cancelled);
    EXPECT_EQ(polls, 5);
}

TEST(OfflineStretcher, RefusesUnusableArguments)
{
    const auto x = tone(1000, 440.0);
    const float* inputs[] = {x.data()};
    std::vector<float> out(1000);
    float* outputs[] = {out.data()};
    // Each call spoils one argument and keeps the others usable: input length 0, output length 0,
    // no channels, then a NaN sample rate.
    EXPECT_EQ(OfflineStretcher::stretch(inputs, 1, 0, outputs, 1000, 48000.0, {}),
              OfflineStretcher::Outcome::failed);
    EXPECT_EQ(OfflineStretcher::stretch(inputs, 1, 1000, outputs, 0, 48000.0, {}),
              OfflineStretcher::Outcome::failed);
    EXPECT_EQ(OfflineStretcher::stretch(inputs, 0, 1000, outputs, 1000, 48000.0, {}),
              OfflineStretcher::Outcome::failed);
    EXPECT_EQ(OfflineStretcher::stretch(inputs, 1, 1000, outputs, 1000, std::nan(""), {}),
              OfflineStretcher::Outcome::failed);
}
} // namespace ovk::stretch
