/*
 * Measures the compressor from outside, through its output samples and its meter. Most tests pass
 * a synthetic signal through a helper that configures the compressor every 64 samples and
 * processes one sample at a time; the results are then compared with the static curve, the attack
 * and release times, or the untouched input. The last test runs two compressors side by side to
 * show that whole blocks give the same bits as single samples. A compressor keeps its state
 * between calls, so tests that need a settled or already reducing one render a lead-in first.
 */
#include "pomwick/fx/NativeCompressor.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace pomwick
{
namespace
{
using pomwick::test::rate;

// Converts an amplitude ratio, not a power ratio: 0.5 gives about -6.02 dB. The gain has to be
// above 0 for a finite result.
double decibels(double gain)
{
    return 20.0 * std::log10(gain);
}

// Both vectors have one entry per input sample; output holds the left channel.
struct Rendered
{
    std::vector<float> output;
    std::vector<float> meter;
};

Rendered render(NativeCompressor& compressor, bool on, const CompressorParameters& p,
                const std::vector<float>& input)
{
    // The output starts as a copy of the input and is then processed in place.
    Rendered result{input, {}};
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        if (n % 64 == 0)
            compressor.configure(on, p);
        // Both channels get the same sample, so the stereo pair behaves like a mono signal and the
        // right result can be dropped.
        float right = result.output[n];
        compressor.process(result.output[n], right);
        result.meter.push_back(compressor.meter());
    }
    return result;
}

struct CurveCase
{
    const char* name;
    float threshold;
    float ratio;
    float knee;
    float makeup;
    float mix;
    float levelDb;
    // What the static curve gives: the change of the output level and the meter, in dB.
    double gainDb;
    // The meter follows the mix but leaves make-up gain out: 9 dB of reduction with 6 dB of
    // make-up changes the level by -3 dB while the meter still reads 9.
    double meterDb;
};

class CompressorCurveTest : public ::testing::TestWithParam<CurveCase>
{
};

// A slow sine with a fast attack and a slow release holds the reduction at the curve's value for
// its peak, so the output peak shows the static curve.
TEST_P(CompressorCurveTest, SteadySinePeakFollowsTheCurve)
{
    const auto& c = GetParam();
    NativeCompressor compressor;
    compressor.prepare(rate);
    const CompressorParameters p{c.threshold, c.ratio, 0.1f, 1000.0f, c.knee, c.makeup, c.mix};
    // Start on the settings rather than ramping from the prepared ones.
    compressor.configure(true, p);
    compressor.reset();
    // Turns the peak level into a linear amplitude: -6 dB becomes about 0.501.
    const double amplitude = std::pow(10.0, static_cast<double>(c.levelDb) / 20.0);
    std::vector<float> input(static_cast<std::size_t>(rate * 3.0));
    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * 50.0 * static_cast<double>(n) / rate));
    const auto result = render(compressor, true, p, input);

    float peak = 0.0f;
    float meter = 0.0f;
    // Only the last half second is measured, after 2.5 s of settling. It holds 25 cycles of the 50
    // Hz sine, so the true peak is in the window.
    for (std::size_t n = input.size() - static_cast<std::size_t>(rate / 2); n < input.size(); ++n)
    {
        peak = std::max(peak, std::abs(result.output[n]));
        meter = std::max(meter, result.meter[n]);
    }
    EXPECT_NEAR(decibels(static_cast<double>(peak) / amplitude), c.gainDb, 0.05);
    EXPECT_NEAR(static_cast<double>(meter), c.meterDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Curve, CompressorCurveTest,
    ::testing::Values(CurveCase{"HardKneeTwelveOver", -18.0f, 4.0f, 0.0f, 0.0f, 1.0f, -6.0f, -9.0, 9.0},
                      CurveCase{"SoftKneeAtThreshold", -18.0f, 4.0f, 6.0f, 0.0f, 1.0f, -18.0f, -0.5625,
                                0.5625},
                      CurveCase{"InsideTheKnee", -18.0f, 4.0f, 6.0f, 0.0f, 1.0f, -16.0f, -1.5625, 1.5625},
                      CurveCase{"BelowTheKnee", -18.0f, 4.0f, 6.0f, 0.0f, 1.0f, -22.0f, 0.0, 0.0},
                      CurveCase{"HeavyRatio", -30.0f, 20.0f, 0.0f, 0.0f, 1.0f, 0.0f, -28.5, 28.5},
                      CurveCase{"HalfMix", -18.0f, 4.0f, 0.0f, 0.0f, 0.5f, -6.0f, -3.3838, 3.3838},
                      CurveCase{"MakeupAfterReduction", -18.0f, 4.0f, 0.0f, 6.0f, 1.0f, -6.0f, -3.0, 9.0},
                      CurveCase{"RatioOneOnlyMakeup", -40.0f, 1.0f, 6.0f, 6.0f, 0.5f, -6.0f, 3.5074, 0.0}),
    [](const auto& row) { return std::string(row.param.name); });

struct TimingCase
{
    float attackMs;
    float releaseMs;
};

class CompressorTimingTest : public ::testing::TestWithParam<TimingCase>
{
};

// A step from -40 to -6 dBFS and back, threshold -30 dB at 4:1: the reduction rises toward 18 dB with
// the attack time constant and falls back with the release time constant.
TEST_P(CompressorTimingTest, ReductionMovesWithTheAttackAndReleaseTimes)
{
    const auto& c = GetParam();
    NativeCompressor compressor;
    compressor.prepare(rate);
    const CompressorParameters p{-30.0f, 4.0f, c.attackMs, c.releaseMs, 0.0f, 0.0f, 1.0f};
    const std::size_t quiet = 24000;
    // Twelve attack constants leave e^-12 of the 18 dB step, about 0.0001 dB, which is inside the
    // 0.001 dB allowed for the settled value below.
    const auto loudLength =
        static_cast<std::size_t>(rate * 0.001 * 12.0 * static_cast<double>(c.attackMs)) + 2000;
    const auto releaseLength =
        static_cast<std::size_t>(rate * 0.001 * 8.0 * static_cast<double>(c.releaseMs));
    std::vector<float> input(quiet, 0.01f);
    // resize fills only the samples it adds, so each call appends one section and keeps the
    // earlier ones.
    input.resize(quiet + loudLength, 0.5f);
    input.resize(quiet + loudLength + releaseLength, 0.01f);
    const auto result = render(compressor, true, p, input);

    // The input is a constant above zero within each section, and make-up is 0 at full mix, so the
    // ratio of output to input is the reduction itself.
    auto reductionAt = [&](std::size_t n)
    { return -decibels(static_cast<double>(result.output[n]) / static_cast<double>(input[n])); };
    ASSERT_NEAR(reductionAt(quiet - 1), 0.0, 1e-6);
    // 0.5 is -6.02 dBFS: 23.98 dB over the threshold, three quarters of it taken away.
    const double settled = 0.75 * (decibels(0.5) + 30.0);
    ASSERT_NEAR(reductionAt(quiet + loudLength - 1), settled, 0.001);

    // One time constant covers 1 - 1/e of the way, here 11.37 of 17.98 dB. The settled check above
    // has shown that this level is reached, so the search ends inside the loud section.
    std::size_t n = quiet;
    while (reductionAt(n) < settled * (1.0 - std::exp(-1.0)))
        ++n;
    // Adds 1 because sample n has already been processed: a crossing on the first loud sample took
    // one sample, not zero.
    const double attackMs = static_cast<double>(n - quiet + 1) / rate * 1000.0;
    n = quiet + loudLength;
    // The release is timed to the point where 1/e of the reduction is left, about 6.62 dB.
    while (reductionAt(n) > settled * std::exp(-1.0))
        ++n;
    const double releaseMs = static_cast<double>(n - quiet - loudLength + 1) / rate * 1000.0;

    const double sampleMs = 1000.0 / rate;
    // For the shortest attacks 2 % is less than one sample, finer than the search can resolve, so
    // the tolerance never drops below 1.5 samples.
    EXPECT_NEAR(attackMs, static_cast<double>(c.attackMs),
                std::max(0.02 * static_cast<double>(c.attackMs), 1.5 * sampleMs));
    EXPECT_NEAR(releaseMs, static_cast<double>(c.releaseMs), 0.02 * static_cast<double>(c.releaseMs));
}

INSTANTIATE_TEST_SUITE_P(Times, CompressorTimingTest,
                         ::testing::Values(TimingCase{0.1f, 10.0f}, TimingCase{1.0f, 50.0f},
                                           TimingCase{15.0f, 120.0f}, TimingCase{100.0f, 1000.0f}));

TEST(CompressorSwitchTest, SwitchingOffFadesOutThenLeavesSamplesUntouched)
{
    NativeCompressor compressor;
    compressor.prepare(rate);
    const CompressorParameters p{-30.0f, 8.0f, 1.0f, 100.0f, 0.0f, 6.0f, 1.0f};
    render(compressor, true, p, std::vector<float>(4800, 0.5f));
    // Proves there is a deep reduction to fade from; without it the checks below could pass on an
    // idle compressor.
    ASSERT_GT(compressor.meter(), 10.0f);
    const std::vector<float> input(4800, 0.5f);
    const auto result = render(compressor, false, p, input);
    // The mix ramps to 0 over 5 ms (240 samples), so the gain walks back to 1 ...
    EXPECT_LT(result.output[100], 0.5f);
    EXPECT_GT(result.output[200], result.output[100]);
    // ... after which samples pass bit for bit and the meter reads 0.
    for (std::size_t n = 240; n < input.size(); ++n)
    {
        ASSERT_EQ(result.output[n], input[n]) << n;
        ASSERT_EQ(result.meter[n], 0.0f) << n;
    }
}

TEST(CompressorInputTest, SilenceAndNonFiniteInputGiveNoReduction)
{
    NativeCompressor compressor;
    compressor.prepare(rate);
    // A very low threshold, a steep ratio and a fast attack make any signal reaching the detector
    // show up on the meter.
    const CompressorParameters p{-60.0f, 20.0f, 0.1f, 10.0f, 0.0f, 0.0f, 1.0f};
    std::vector<float> input(2000, 0.0f);
    input[1000] = std::numeric_limits<float>::quiet_NaN();
    input[1001] = -std::numeric_limits<float>::infinity();
    const auto result = render(compressor, true, p, input);
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        // This includes the two bad samples, which must come out as 0, and the 998 samples after
        // them, which would reveal a NaN kept in the detector.
        ASSERT_EQ(result.output[n], 0.0f) << n;
        ASSERT_EQ(result.meter[n], 0.0f) << n;
    }
}
// A block at a time (as the rack runs it) gives the samples of sample-by-sample processing to the bit,
// and the largest of their meters, with and without make-up gain, at full and half mix, switched on
// and off in between.
TEST(CompressorRunTest, BlocksMatchSampleBySampleProcessing)
{
    std::minstd_rand random(11);
    std::vector<float> input(48000);
    // Loud and quiet stretches of 3000 samples alternate, so attack and release both run many
    // times. The fixed seed keeps the signal repeatable.
    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] =
            ((n / 3000) % 2 == 0 ? 0.8f : 0.01f) * std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    for (const float makeup : {0.0f, 6.0f})
        for (const float mix : {1.0f, 0.5f})
        {
            SCOPED_TRACE(testing::Message() << "makeup " << makeup << ", mix " << mix);
            const CompressorParameters p{-30.0f, 8.0f, 1.0f, 100.0f, 6.0f, makeup, mix};
            NativeCompressor every, blocks;
            every.prepare(rate);
            blocks.prepare(rate);
            // 48000 is a multiple of 64, so the loops never meet a partial block.
            constexpr std::size_t block = 64;
            auto left = input, right = input;
            float largest = 0.0f;
            for (std::size_t at = 0; at < input.size(); at += block)
            {
                // Off from sample 19200 to 28799 and on elsewhere. 9600 is 150 blocks, so each
                // switch falls on a block start, where both compressors are configured.
                const bool on = (at / 9600) % 3 != 2;
                every.configure(on, p);
                blocks.configure(on, p);
                float expectedMeter = 0.0f;
                for (std::size_t n = at; n < at + block; ++n)
                {
                    // The right channel is the inverted left, so mixed-up channels or a lost sign
                    // would show in the comparison.
                    float l = input[n], r = -input[n];
                    every.process(l, r);
                    expectedMeter = std::max(expectedMeter, every.meter());
                    left[n] = l;
                    right[n] = r;
                }
                std::vector<float> runLeft(input.begin() + at, input.begin() + at + block), runRight(block);
                for (std::size_t n = 0; n < block; ++n)
                    runRight[n] = -input[at + n];
                // processRun returns the largest meter of the block, while meter() afterwards
                // holds the value of its last sample; both are compared exactly.
                ASSERT_EQ(blocks.processRun(runLeft.data(), runRight.data(), block), expectedMeter) << at;
                largest = std::max(largest, expectedMeter);
                ASSERT_EQ(blocks.meter(), every.meter()) << at;
                for (std::size_t n = 0; n < block; ++n)
                {
                    ASSERT_EQ(runLeft[n], left[at + n]) << at + n;
                    ASSERT_EQ(runRight[n], right[at + n]) << at + n;
                }
            }
            EXPECT_GT(largest, 3.0f); // the bursts were compressed
        }
}
} // namespace
} // namespace pomwick
