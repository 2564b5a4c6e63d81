/*
 * Checks the oversampling filters by feeding them known signals and comparing what comes out with
 * expected values or plain double-precision sums. Each test calls prepareCapacity first and, where
 * it processes samples, setMode next, because the mode decides the factor and with it how many
 * high-rate samples belong to one input sample. The oversampler keeps past samples between calls,
 * so splitting a signal over many calls still filters it as one stream. The response tests send
 * signals up and down again through roundTrip, the image test looks at the upsampled signal alone,
 * and the kernel tests drive the two directions with unrelated noise to judge each on its own.
 */
#include "ovk/audio/Oversampler.h"

#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <random>
#include <vector>

namespace ovk::audio
{
namespace
{
using Quality = Oversampler::FilterQuality;

// Up then down, one sample at a time, as the saturation stage uses it.
std::vector<float> roundTrip(Oversampler& oversampler, const std::vector<float>& input)
{
    // The filter history stays in the oversampler after the last sample, so a second roundTrip on
    // the same object continues where the first ended.
    std::vector<float> output(input.size());
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        const float* channels[] = {&input[n], &input[n]};
        const float* high = oversampler.upsample(channels, 1, 0);
        oversampler.downsample(high, &output[n], 1, 0);
    }
    return output;
}

std::vector<float> sine(double hz, double rate, std::size_t length, double amplitude = 0.5)
{
    std::vector<float> x(length);
    // The phase is worked out from n in double for each sample instead of being accumulated, so
    // rounding does not build up along a long signal.
    for (std::size_t n = 0; n < length; ++n)
        x[n] = static_cast<float>(amplitude *
                                  std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate));
    return x;
}

TEST(OversamplerTest, BesselFunctionMatchesKnownValues)
{
    EXPECT_DOUBLE_EQ(Oversampler::besselI0(0.0f), 1.0);
    EXPECT_NEAR(Oversampler::besselI0(1.0f), 1.2660659, 1e-6);
    // The tolerance is absolute: 1e-4 on 427.56 is about 2.3e-7 of the value, relatively tighter
    // than the 1e-6 allowed on 1.266.
    EXPECT_NEAR(Oversampler::besselI0(8.0f), 427.564116, 1e-4);
}

// One expected filter bank. In the listed cases the factor is two to the power of the mode, and
// the taps are the factor times 16, 32 or 64 for the short, medium and long filter, except that
// mode 0 has no taps at all.
struct BankCase
{
    Quality quality;
    int mode;
    int factor;
    int taps;
};

class OversamplerBankTest : public ::testing::TestWithParam<BankCase>
{
};

TEST_P(OversamplerBankTest, HasTheFactorAndLength)
{
    Oversampler oversampler;
    oversampler.prepareCapacity(48000.0, 1, 2, Quality::mediumFilter, false);
    // The bank is looked up by explicit quality and mode, so it must be available even when it
    // differs from the quality given to prepareCapacity and no mode has been set.
    const auto& bank = oversampler.filterBank(GetParam().quality, GetParam().mode);
    EXPECT_EQ(bank.factor, GetParam().factor);
    EXPECT_EQ(bank.taps, GetParam().taps);
    if (bank.taps > 0)
    {
        // The polyphase split must use up the taps without remainder, for example 128 taps at
        // factor 4 give 32 for each phase.
        EXPECT_EQ(bank.tapsPerPhase * bank.factor, bank.taps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Banks, OversamplerBankTest,
    ::testing::Values(BankCase{Quality::mediumFilter, 0, 1, 0}, BankCase{Quality::shortFilter, 1, 2, 32},
                      BankCase{Quality::mediumFilter, 2, 4, 128}, BankCase{Quality::mediumFilter, 3, 8, 256},
                      BankCase{Quality::longFilter, 3, 8, 512}, BankCase{Quality::longFilter, 5, 32, 2048}));

TEST(OversamplerTest, ModeOffPassesTheInputWithNoDelay)
{
    Oversampler oversampler;
    oversampler.prepareCapacity(48000.0, 1, 2, Quality::mediumFilter, false);
    oversampler.setMode(Oversampler::off);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> input(512);
    for (auto& x : input)
        x = value(random);
    // The comparison is exact and sample for sample, so neither rounding nor a shift by one sample
    // is tolerated.
    EXPECT_EQ(roundTrip(oversampler, input), input);
}

TEST(OversamplerTest, FactorsAboveEightTurnOversamplingOff)
{
    Oversampler oversampler;
    oversampler.prepareCapacity(48000.0, 1, 2, Quality::mediumFilter, false);
    // Mode 5 has a bank of factor 32, yet selecting it must give factor 1, as must values outside
    // the range of modes such as -1 and 9.
    for (const int mode : {4, 5, -1, 9})
    {
        oversampler.setMode(mode);
        EXPECT_EQ(oversampler.factor(), 1) << mode;
    }
    // A valid mode afterwards must work again, which shows that a refused mode leaves nothing
    // behind.
    oversampler.setMode(Oversampler::x4);
    EXPECT_EQ(oversampler.factor(), 4);
}

struct ResponseCase
{
    Quality quality;
    int mode;
};

// Gives each test a new oversampler that is already in the quality and mode of its case, with
// empty history.
class OversamplerResponseTest : public ::testing::TestWithParam<ResponseCase>
{
protected:
    void SetUp() override
    {
        oversampler.prepareCapacity(48000.0, 1, 2, GetParam().quality, false);
        oversampler.setMode(GetParam().mode);
    }
    Oversampler oversampler;
};

TEST_P(OversamplerResponseTest, ConstantInputSettlesToUnity)
{
    // 600 samples outlast the filters' memory. With 64 taps per phase, the longest here, an output
    // depends on the latest 127 inputs, so the last one sees nothing but ones.
    const auto output = roundTrip(oversampler, std::vector<float>(600, 1.0f));
    EXPECT_NEAR(output.back(), 1.0f, 1e-4f);
}

TEST_P(OversamplerResponseTest, ImpulseComesOutWholeSamplesLateAndSymmetric)
{
    std::vector<float> input(400, 0.0f);
    input[10] = 1.0f;
    const auto output = roundTrip(oversampler, input);
    const auto& bank = oversampler.filterBank();
    // Two symmetric filters of equal length delay by taps - 1 high-rate samples together, and the
    // downsampler's window ends on the last sample of the current group, which takes off factor -
    // 1. At factor 4 with 128 taps that is (127 - 3) / 4 = 31 input samples, so the impulse at 10
    // peaks at 41.
    const int expectedDelay = bank.tapsPerPhase - 1;
    std::size_t peak = 0;
    for (std::size_t n = 0; n < output.size(); ++n)
        if (std::abs(output[n]) > std::abs(output[peak]))
            peak = n;
    EXPECT_EQ(static_cast<int>(peak) - 10, expectedDelay);
    // Stopping short of expectedDelay keeps the left index above 10, where the impulse went in.
    for (int k = 1; k < expectedDelay; ++k)
        EXPECT_NEAR(output[peak - static_cast<std::size_t>(k)], output[peak + static_cast<std::size_t>(k)],
                    1e-6f)
            << k;
}

TEST_P(OversamplerResponseTest, PassbandSineKeepsItsLevel)
{
    const auto output = roundTrip(oversampler, sine(1000.0, 48000.0, 8192));
    float peak = 0.0f;
    // The first half is skipped to leave out the filters' start-up. At 48 samples a cycle the sine
    // has a sample exactly on its crest, and a whole-sample delay keeps it there, so the largest
    // sample is the true amplitude.
    for (std::size_t n = 4096; n < output.size(); ++n)
        peak = std::max(peak, std::abs(output[n]));
    EXPECT_NEAR(20.0 * std::log10(static_cast<double>(peak) / 0.5), 0.0, 0.02);
}

TEST_P(OversamplerResponseTest, ChangingTheModeForgetsThePast)
{
    roundTrip(oversampler, sine(3000.0, 48000.0, 256, 1.0));
    // Setting the mode that is already active must also clear the history. The 256 zeros that
    // follow are longer than the filters' memory, so a remainder of the loud sine would show up as
    // a nonzero output.
    oversampler.setMode(GetParam().mode);
    const auto output = roundTrip(oversampler, std::vector<float>(256, 0.0f));
    for (const float y : output)
        ASSERT_EQ(y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    FactorsAndQualities, OversamplerResponseTest,
    ::testing::Values(ResponseCase{Quality::shortFilter, 1}, ResponseCase{Quality::mediumFilter, 1},
                      ResponseCase{Quality::mediumFilter, 2}, ResponseCase{Quality::mediumFilter, 3},
                      ResponseCase{Quality::longFilter, 2}, ResponseCase{Quality::longFilter, 3}));

class OversamplerImageTest : public ::testing::TestWithParam<int>
{
};

// Interpolation leaves images of the tone around every multiple of the base rate; the filter must
// bury them.
TEST_P(OversamplerImageTest, UpsampledToneHasNoImages)
{
    Oversampler oversampler;
    oversampler.prepareCapacity(48000.0, 1, 2, Quality::mediumFilter, false);
    oversampler.setMode(GetParam());
    const int factor = oversampler.factor();
    const auto input = sine(10000.0, 48000.0, 4096);
    std::vector<float> high;
    for (const float x : input)
    {
        const float* channels[] = {&x, &x};
        const float* out = oversampler.upsample(channels, 1, 1);
        // The high-rate samples are copied out before the next upsample call, factor of them for
        // each input sample.
        high.insert(high.end(), out, out + factor);
    }
    const double highRate = 48000.0 * factor;
    const pomwick::test::FrequencyAnalysis spectrum(high, highRate);
    EXPECT_NEAR(spectrum.levelDb(10000.0), 20.0 * std::log10(0.5), 0.05);
    // The tone itself is passed as the exception, since at about -6 dB it would break the limit.
    // At factor 2 the image to find is at 48000 - 10000 = 38000 Hz, below the 48000 Hz upper end
    // of the search.
    EXPECT_LT(spectrum.largestLevelDb(100.0, highRate / 2.0, {10000.0}), -85.0);
}

INSTANTIATE_TEST_SUITE_P(Factors, OversamplerImageTest, ::testing::Values(1, 2, 3));

// The filters run eight floats wide (fused where the processor allows), which only reorders and
// rounds the sums differently: every up- and downsampled sample stays within a few parts in 10^7 of
// the same filters computed in double, at each factor the saturation uses.
class OversamplerKernelTest : public ::testing::TestWithParam<int>
{
};

// Noise to upsample (`length` samples) and to downsample (`length` x `factor`).
struct KernelInputs
{
    // Both vectors are filled from one generator with a fixed seed, input first, so a failure
    // repeats with the same samples.
    KernelInputs(int length, int factor, unsigned seed)
        : input(static_cast<std::size_t>(length)),
          high(static_cast<std::size_t>(length * factor))
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (auto* v : {&input, &high})
            for (auto& x : *v)
                x = noise(random);
    }

    std::vector<float> input, high;
};

TEST_P(OversamplerKernelTest, FiltersMatchTheirDoublePrecisionSums)
{
    Oversampler oversampler;
    oversampler.prepareCapacity(48000.0, 1, 2, Quality::mediumFilter, false);
    oversampler.setMode(GetParam());
    const auto& bank = oversampler.filterBank();
    const int factor = bank.factor;
    const int perPhase = bank.tapsPerPhase;
    constexpr int length = 300;
    const KernelInputs in(length, factor, 5);
    const auto& input = in.input;
    const auto& high = in.high;
    // Indices before the first sample read as zero, matching the silent history of a freshly
    // prepared oversampler.
    const auto at = [](const std::vector<float>& v, int i)
    { return i < 0 ? 0.0 : static_cast<double>(v[static_cast<std::size_t>(i)]); };

    double worstUp = 0.0, worstDown = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const float* channels[] = {&input[static_cast<std::size_t>(n)], &input[static_cast<std::size_t>(n)]};
        const float* up = oversampler.upsample(channels, 1, 0);
        for (int k = 0; k < factor; ++k)
        {
            // The reference sum runs from the oldest input to the newest and is multiplied by the
            // factor below, because each phase holds only its share of the filter's gain. At n = 0
            // with 32 taps per phase, only j = 31 reaches a real sample, input[0].
            double exact = 0.0;
            for (int j = 0; j < perPhase; ++j)
                exact += static_cast<double>(bank.polyphase[static_cast<std::size_t>(j * factor + k)]) *
                         at(input, n - perPhase + 1 + j);
            worstUp = std::max(worstUp, std::abs(static_cast<double>(up[k]) - factor * exact));
        }
        float down = 0.0f;
        oversampler.downsample(&high[static_cast<std::size_t>(n * factor)], &down, 1, 0);
        // The window ends at the last high-rate sample of group n. At n = 0 with factor 4 and 128
        // taps, i = 124 to 127 read high[0] to high[3] and the rest are zeros.
        double exact = 0.0;
        for (int i = 0; i < bank.taps; ++i)
            exact += static_cast<double>(bank.reversed[static_cast<std::size_t>(i)]) *
                     at(high, (n + 1) * factor - bank.taps + i);
        worstDown = std::max(worstDown, std::abs(static_cast<double>(down) - exact));
    }
    EXPECT_LT(worstUp, 1e-6);
    EXPECT_LT(worstDown, 1e-6);
}

// Runs go four samples at a time (eight at 8x with AVX-512) through kernels of their own; they must
// give the samples of one sample at a time to the bit, whatever the run lengths and wherever the
// rings wrap.
TEST_P(OversamplerKernelTest, RunsGiveTheSamplesOfOneSampleAtATime)
{
    Oversampler single, runs;
    for (auto* o : {&single, &runs})
    {
        // The capacity is 32 here instead of 1 because the longest run below hands over 32 samples
        // in one call.
        o->prepareCapacity(48000.0, 32, 2, Quality::mediumFilter, false);
        o->setMode(GetParam());
    }
    const int factor = single.factor();
    // Past the end of both rings (2048 inputs up, 2048 / factor groups down) more than once.
    constexpr int length = 5000;
    const KernelInputs in(length, factor, 9);
    const auto& input = in.input;
    const auto& high = in.high;

    std::vector<float> upSingle(high.size()), upRuns(high.size()), downSingle(input.size()),
        downRuns(input.size());
    for (int n = 0; n < length; ++n)
    {
        const float* channels[] = {&input[static_cast<std::size_t>(n)], &input[static_cast<std::size_t>(n)]};
        const float* up = single.upsample(channels, 1, 1);
        std::copy(up, up + factor, upSingle.begin() + n * factor);
        single.downsample(&high[static_cast<std::size_t>(n * factor)],
                          &downSingle[static_cast<std::size_t>(n)], 1, 1);
    }
    // The lengths add up to 105, so their pattern keeps shifting against the groups of four and
    // eight and against the ring ends. They mix lengths below, at and above the group size.
    constexpr int runLengths[] = {32, 7, 4, 1, 13, 3, 8, 32, 5};
    for (int n = 0, r = 0; n < length; r = (r + 1) % std::size(runLengths))
    {
        // The last run is cut to what is left: 47 rounds reach 4935, the next six lengths take 60
        // more, and the run of 8 shrinks to 5.
        const int count = std::min(runLengths[r], length - n);
        const float* channels[] = {&input[static_cast<std::size_t>(n)], &input[static_cast<std::size_t>(n)]};
        const float* up = runs.upsample(channels, count, 1);
        std::copy(up, up + count * factor, upRuns.begin() + n * factor);
        runs.downsample(&high[static_cast<std::size_t>(n * factor)], &downRuns[static_cast<std::size_t>(n)],
                        count, 1);
        n += count;
    }
    EXPECT_EQ(upRuns, upSingle);
    EXPECT_EQ(downRuns, downSingle);
}

INSTANTIATE_TEST_SUITE_P(Factors, OversamplerKernelTest,
                         ::testing::Values(Oversampler::x2, Oversampler::x4, Oversampler::x8));
} // namespace
} // namespace ovk::audio
