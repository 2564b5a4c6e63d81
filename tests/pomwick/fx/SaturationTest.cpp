/*
 * Drives a saturation stage with sines, impulses and noise and checks its latency, aliasing,
 * accuracy, limits and changes of setting. Most tests go through a small wrapper: set stores the
 * settings, and render hands them to the stage ahead of each block and then processes the input
 * sample by sample. The stage keeps its state between render calls, so a test can play one sound,
 * change the settings and look at what follows. The last test leaves the wrapper out and compares
 * whole-buffer rendering with single samples. Expected values are mostly computed here, or taken
 * from a second instance that runs with steady settings.
 */
#include "pomwick/fx/SaturationInstance.h"
#include "pomwick_test/TestConstants.h"

#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace pomwick
{
namespace
{
using pomwick::test::rate;

struct Stereo
{
    std::vector<float> left, right;
};

// A saturation instance driven block by block from a mono input, as the rack drives it.
class Saturation
{
public:
    // The quality is fixed here for the life of the object; everything else can be changed later
    // through set.
    explicit Saturation(SaturationQuality quality = SaturationQuality::chosen)
    {
        instance.prepare(rate, quality);
    }

    // Only stores the values: they reach the instance at the first block of the next render.
    // Arguments left out go back to their defaults, so a call without a generation after one with
    // 5 presents revision 0, which is a change of revision.
    void set(SaturationParameters parameters, int oversampling = 0, bool on = true, unsigned generation = 0)
    {
        settings = parameters;
        choice = oversampling;
        enabled = on;
        revision = generation;
    }

    // Continues from the state the previous call left, with no reset in between. The mono input
    // goes to both channels, which are then processed in place.
    Stereo render(const std::vector<float>& input, int block = 64)
    {
        Stereo out{input, input};
        for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(block))
        {
            // Runs ahead of each block even when nothing has changed. A 480-sample crossfade spans
            // several blocks of 64, so repeating equal settings must not start it again.
            instance.configure(true, enabled, revision, settings, choice, 1.0f);
            // The last block may be shorter: 600 samples give nine blocks of 64 and one of 24.
            const std::size_t end = std::min(input.size(), start + static_cast<std::size_t>(block));
            for (std::size_t n = start; n < end; ++n)
                instance.process(out.left[n], out.right[n]);
        }
        return out;
    }

    // Public so that tests can call reset and read the latency and the wet share directly.
    SaturationInstance instance;

private:
    // In order: drive in dB, output trim in dB, wet share from 0 to 1, and the shaper (0 tanh, 1
    // cubic, 2 hard clip).
    SaturationParameters settings{9.0f, -6.0f, 0.5f, 0};
    // The oversampling factor as a power of two: 0 is none, and 1, 2 and 3 are 2, 4 and 8 times.
    int choice = 0;
    bool enabled = true;
    unsigned revision = 0;
};

// Each call starts again at phase zero, so two sines rendered one after the other do not join up
// as one continuous wave.
std::vector<float> sine(double hz, std::size_t length, double amplitude)
{
    std::vector<float> x(length);
    for (std::size_t n = 0; n < length; ++n)
        x[n] = static_cast<float>(amplitude *
                                  std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate));
    return x;
}

std::vector<float> impulse(std::size_t length, std::size_t at, float height)
{
    std::vector<float> x(length, 0.0f);
    x[at] = height;
    return x;
}

// The mean position weighted by the signed sample values, which resolves delays between whole
// samples: equal values at 31 and 32 give 31.5. The samples must not sum to zero, since the sum is
// the divisor.
double centroid(const std::vector<float>& response)
{
    double sum = 0.0;
    double weighted = 0.0;
    for (std::size_t n = 0; n < response.size(); ++n)
    {
        sum += static_cast<double>(response[n]);
        weighted += static_cast<double>(n) * static_cast<double>(response[n]);
    }
    return weighted / sum;
}

// Hard clip at 0 dB drive is linear below full scale, so the wet path's timing shows undistorted.
const SaturationParameters linearWet{0.0f, 0.0f, 1.0f, 2};

TEST(SaturationLatencyTest, StageReportsItsFixedLatency)
{
    // Read right after prepare, before any configure call: the latency depends on the quality
    // alone, not on the settings.
    EXPECT_EQ(Saturation(SaturationQuality::none).instance.latency(), 0);
    for (const auto quality : {SaturationQuality::fixed4x, SaturationQuality::fixed8x,
                               SaturationQuality::chosen, SaturationQuality::chosenAlternate})
        EXPECT_EQ(Saturation(quality).instance.latency(), 31);
}

struct LatencyCase
{
    SaturationQuality quality;
    // Has an effect only where the quality leaves the factor open; a fixed quality keeps its own.
    int choice;
    // The antiderivative shaper averages successive inputs: half a sample at the shaping rate.
    double wetDelay;
};

class SaturationWetLatencyTest : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P(SaturationWetLatencyTest, WetImpulseArrivesAfterTheFixedLatency)
{
    Saturation saturation(GetParam().quality);
    saturation.set(linearWet, GetParam().choice);
    // Let the wet share settle before the impulse.
    const auto out = saturation.render(impulse(600, 300, 0.25f));
    // Cut at the impulse so that index 0 is the moment it went in and the centroid reads directly
    // as a delay.
    std::vector<float> response(out.left.begin() + 300, out.left.end());
    // The closest two delays in the table, 31.125 and 31.0625, are 0.0625 apart, so this tolerance
    // still tells the factors apart.
    EXPECT_NEAR(centroid(response), GetParam().wetDelay, 0.01);
}

// The wet delay is the latency plus 0.5 divided by the factor: 31 + 0.5 / 4 = 31.125 at 4x. The
// fixed4x row passes choice 0 and still expects 31.125 rather than 31.5, which shows that the
// choice is not used there.
INSTANTIATE_TEST_SUITE_P(Choices, SaturationWetLatencyTest,
                         ::testing::Values(LatencyCase{SaturationQuality::none, 0, 0.5},
                                           LatencyCase{SaturationQuality::chosen, 0, 31.5},
                                           LatencyCase{SaturationQuality::chosen, 1, 31.25},
                                           LatencyCase{SaturationQuality::chosen, 2, 31.125},
                                           LatencyCase{SaturationQuality::chosen, 3, 31.0625},
                                           LatencyCase{SaturationQuality::fixed4x, 0, 31.125},
                                           LatencyCase{SaturationQuality::fixed8x, 3, 31.0625}));

TEST(SaturationLatencyTest, DryShareIsDelayedByExactlyTheLatencyWhetherWetOrOff)
{
    for (const bool on : {true, false})
    {
        Saturation saturation(SaturationQuality::chosen);
        // Mix 0.0001 keeps the instance wet while the dry share dominates.
        saturation.set(SaturationParameters{0.0f, 0.0f, on ? 1e-4f : 0.5f, 2}, 3, on);
        const auto out = saturation.render(impulse(400, 100, 0.5f));
        std::size_t peak = 0;
        for (std::size_t n = 0; n < out.left.size(); ++n)
            if (std::abs(out.left[n]) > std::abs(out.left[peak]))
                peak = n;
        // The impulse goes in at 100 and comes out 31 samples later.
        EXPECT_EQ(peak, 131u) << on;
        if (!on)
        {
            // Only the switched-off stage gives back the exact value; when on, the dry share is
            // slightly below 1 and a little wet signal is added.
            EXPECT_EQ(out.left[131], 0.5f);
        }
    }
}

// A reset (all sound off) forgets the delayed dry signal too: nothing from before it comes out after.
TEST(SaturationLatencyTest, AResetForgetsTheDelayedDrySignal)
{
    for (const bool on : {true, false})
    {
        Saturation saturation(SaturationQuality::chosen);
        saturation.set(SaturationParameters{6.0f, 0.0f, 0.5f, 0}, 3, on);
        // The output is dropped; this only fills the delay and the shaping path with sound.
        saturation.render(sine(440.0, 4800, 0.5));
        saturation.instance.reset();
        // 256 zeros reach well past the 31-sample delay, so anything still held there would come
        // out.
        const auto out = saturation.render(std::vector<float>(256, 0.0f));
        for (std::size_t n = 0; n < out.left.size(); ++n)
            ASSERT_EQ(out.left[n], 0.0f) << (on ? "on" : "off") << ", sample " << n;
    }
}

// A 24 dB drive takes the 0.5 sine to about 7.9, deep into tanh, which adds odd harmonics only.
// Without oversampling those above 24 kHz fold back: 35 kHz lands on 13 kHz and 49 kHz on 1 kHz.
double aliasLevel(int choice)
{
    Saturation saturation(SaturationQuality::chosen);
    saturation.set(SaturationParameters{24.0f, 0.0f, 1.0f, 0}, choice);
    const auto out = saturation.render(sine(7000.0, 24576, 0.5));
    // Drops the start, where the wet share is still ramping, and leaves 16384 samples to analyse.
    const std::vector<float> settled(out.left.begin() + 8192, out.left.end());
    const test::FrequencyAnalysis spectrum(settled, rate);
    // Only 7 and 21 kHz are true harmonics below Nyquist; everything else folded back.
    return spectrum.largestLevelDb(200.0, 23800.0, {7000.0, 21000.0});
}

TEST(SaturationAliasingTest, EightTimesOversamplingBuriesTheFoldedHarmonics)
{
    const double plain = aliasLevel(0);
    const double eightTimes = aliasLevel(3);
    EXPECT_GT(plain - eightTimes, 40.0) << "plain " << plain << " dB, 8x " << eightTimes << " dB";
    EXPECT_LT(aliasLevel(1), plain);
    EXPECT_LT(aliasLevel(2), aliasLevel(1));
}

class SaturationAccuracyTest : public ::testing::TestWithParam<float>
{
};

// Without oversampling the tanh shaper's output is the antiderivative difference quotient
// (log cosh(g x) - log cosh(g x1)) / (g (x - x1)); here it is computed exactly, in long double, for
// large steps, small steps and steps just above the midpoint threshold.
TEST_P(SaturationAccuracyTest, TanhShaperMatchesTheExactDifferenceQuotient)
{
    const float driveDb = GetParam();
    // This quality has no latency, so output n belongs to inputs n - 1 and n without any shift.
    Saturation saturation(SaturationQuality::none);
    saturation.set(SaturationParameters{driveDb, 0.0f, 1.0f, 0}, 0);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> anywhere(-1.0f, 1.0f);
    std::vector<float> input(6000);
    float x = 0.0f;
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        // The steps cycle through 2e-5, 3e-4 and 0.02 in a random direction, then a jump to any
        // position. The smallest lies just above the 1e-5 threshold used below.
        const int kind = static_cast<int>(n % 4);
        const float step = kind == 0 ? 2e-5f : kind == 1 ? 3e-4f : kind == 2 ? 0.02f : 0.0f;
        // At the edges the clamp can shorten a step, even to zero; such samples take the midpoint
        // branch of the reference.
        x = kind == 3 ? anywhere(random)
                      : std::clamp(x + (anywhere(random) > 0.0f ? step : -step), -1.0f, 1.0f);
        input[n] = x;
    }
    const auto out = saturation.render(input);

    const long double g = std::pow(10.0L, static_cast<long double>(driveDb) / 20.0L);
    const auto logCosh = [](long double u) { return std::log(std::cosh(u)); };
    double worst = 0.0;
    // Starts late so that the wet share has settled at 1.
    for (std::size_t n = 400; n < input.size(); ++n)
    {
        const long double a = input[n - 1];
        const long double b = input[n];
        // Equal inputs would make the quotient 0 / 0, so very small steps use its limit, tanh at
        // the midpoint.
        const long double exact = std::abs(b - a) < 1e-5L ? std::tanh(g * (a + b) / 2.0L)
                                                          : (logCosh(g * b) - logCosh(g * a)) / (g * (b - a));
        worst = std::max(worst, static_cast<double>(std::abs(static_cast<long double>(out.left[n]) - exact)));
    }
    // About five float steps just below 1, where neighbouring values lie 6e-8 apart.
    EXPECT_LT(worst, 3e-7) << "drive " << driveDb << " dB";
}

INSTANTIATE_TEST_SUITE_P(Drives, SaturationAccuracyTest, ::testing::Values(0.0f, 9.0f, 24.0f));

TEST(SaturationShapeTest, HardClipAtFullDriveSquaresASine)
{
    Saturation saturation(SaturationQuality::chosen);
    saturation.set(SaturationParameters{24.0f, -6.0f, 1.0f, 2}, 3);
    const auto out = saturation.render(sine(100.0, 9600, 0.5));
    const float trim = std::pow(10.0f, -6.0f / 20.0f);
    int nearFull = 0;
    float peak = 0.0f;
    // The second half holds 4800 samples, ten full periods of 480, so the count below is out of
    // 4800.
    for (std::size_t n = 4800; n < out.left.size(); ++n)
    {
        peak = std::max(peak, std::abs(out.left[n]));
        nearFull += std::abs(out.left[n]) > 0.95f * trim ? 1 : 0;
    }
    EXPECT_NEAR(peak, trim, 0.02f * trim);
    // A 0.5 sine driven by 24 dB sits in the clipped region about 94 % of the time.
    EXPECT_GT(nearFull, 4200);
}

TEST(SaturationInputTest, LoudAndNonFiniteInputsStayBounded)
{
    Saturation saturation(SaturationQuality::chosen);
    saturation.set(SaturationParameters{0.0f, 0.0f, 0.5f, 2}, 0);
    std::vector<float> input(400, 8.0f);
    input[200] = std::numeric_limits<float>::quiet_NaN();
    input[201] = std::numeric_limits<float>::infinity();
    const auto out = saturation.render(input);
    // A single bad sample kept in the stage's state would spoil all later output, so every sample
    // is checked and not just the two positions.
    for (const float y : out.left)
        ASSERT_TRUE(std::isfinite(y));
    // Half wet: the clipped 1 and the dry share of the input taken as +4.
    EXPECT_NEAR(out.left[350], 2.5f, 1e-5f);
}

struct ChangeCase
{
    // Becomes part of the test name, so it must be unique and hold only characters that GoogleTest
    // accepts there.
    const char* name;
    SaturationParameters before;
    int choiceBefore;
    SaturationParameters after;
    int choiceAfter;
};

class SaturationChangeTest : public ::testing::TestWithParam<ChangeCase>
{
};

// A model or factor change blends the old path into a pre-warmed new one with a 10 ms raised cosine:
// the output matches old + (new - old) x weight against two steady references.
TEST_P(SaturationChangeTest, CrossfadesOverTenMilliseconds)
{
    const auto& c = GetParam();
    const auto input = sine(440.0, 4800, 0.7);
    constexpr std::size_t change = 1024;

    Saturation old(SaturationQuality::chosen);
    old.set(c.before, c.choiceBefore);
    const auto oldOut = old.render(input);
    // Runs the new settings from the first sample, so it is long settled when the change comes at
    // 1024.
    Saturation fresh(SaturationQuality::chosen);
    fresh.set(c.after, c.choiceAfter);
    const auto newOut = fresh.render(input);

    Saturation changing(SaturationQuality::chosen);
    changing.set(c.before, c.choiceBefore);
    std::vector<float> first(input.begin(), input.begin() + change);
    auto out = changing.render(first);
    changing.set(c.after, c.choiceAfter);
    std::vector<float> rest(input.begin() + change, input.end());
    const auto tail = changing.render(rest);
    out.left.insert(out.left.end(), tail.left.begin(), tail.left.end());

    constexpr int fadeLength = 480;
    for (int k = 0; k < 1200; ++k)
    {
        const std::size_t n = change + static_cast<std::size_t>(k);
        // The first sample after the change already counts as step 1 of 480. At k = 239 t is 0.5
        // and so is the weight; from k = 479 on only the new path is left.
        const double t = std::min(static_cast<double>(k + 1) / fadeLength, 1.0);
        const double weight = 0.5 - 0.5 * std::cos(std::numbers::pi * t);
        const double before = oldOut.left[n];
        const double expected = before + (static_cast<double>(newOut.left[n]) - before) * weight;
        ASSERT_NEAR(out.left[n], expected, 2e-5) << k;
    }
    // If both references were equal, the blend would match whatever the weight, so they must
    // differ in mid-fade.
    EXPECT_NE(oldOut.left[change + 240], newOut.left[change + 240]);
}

// Drive, trim and mix stay the same within each row, so no other ramp mixes with the crossfade.
INSTANTIATE_TEST_SUITE_P(
    Changes, SaturationChangeTest,
    ::testing::Values(
        ChangeCase{"TanhToCubic", {12.0f, -6.0f, 1.0f, 0}, 0, {12.0f, -6.0f, 1.0f, 1}, 0},
        ChangeCase{"CubicToHardClipAtEightTimes", {12.0f, -6.0f, 1.0f, 1}, 3, {12.0f, -6.0f, 1.0f, 2}, 3},
        ChangeCase{"PlainToFourTimes", {18.0f, -6.0f, 1.0f, 0}, 0, {18.0f, -6.0f, 1.0f, 0}, 2},
        ChangeCase{"EightTimesToTwoTimesAndModel", {18.0f, -6.0f, 1.0f, 0}, 3, {18.0f, -6.0f, 1.0f, 2}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SaturationSwitchTest, TurningOffRampsTheWetShareOutThenPassesDryAndLate)
{
    Saturation saturation(SaturationQuality::chosen);
    saturation.set(SaturationParameters{12.0f, -6.0f, 1.0f, 0}, 0);
    saturation.render(sine(300.0, 2000, 0.5));
    EXPECT_FLOAT_EQ(saturation.instance.wetShare(), 1.0f);
    saturation.set(SaturationParameters{12.0f, -6.0f, 1.0f, 0}, 0, false);
    const auto input = sine(300.0, 1000, 0.5);
    // One block of 1000, so the switch-off is configured once and the whole ramp runs inside it.
    auto out = saturation.render(input, 1000);
    // 5 ms ramp: 240 samples at 48 kHz; from then on, the input 31 samples late.
    EXPECT_FLOAT_EQ(saturation.instance.wetShare(), 0.0f);
    for (std::size_t n = 300; n < input.size(); ++n)
        ASSERT_EQ(out.left[n], input[n - 31]) << n;
    // Ten samples before the ramp ends some wet signal must remain, which rules out an immediate
    // cut.
    EXPECT_NE(out.left[230], input[230 - 31]);
}

TEST(SaturationLifecycleTest, ANewRevisionFadesOutClearsAndFadesTheNewSettingsIn)
{
    Saturation saturation(SaturationQuality::chosen);
    saturation.set(SaturationParameters{24.0f, 0.0f, 1.0f, 2}, 0, true, 5);
    saturation.render(sine(300.0, 2000, 0.5));
    ASSERT_FLOAT_EQ(saturation.instance.wetShare(), 1.0f);

    // Duplicated over with gentle settings: the old sound leaves first.
    saturation.set(SaturationParameters{0.0f, 0.0f, 0.5f, 2}, 0, true, 6);
    std::vector<float> shares;
    // Room for 240 samples of fading out and 240 of fading in, with 160 to spare.
    for (int sample = 0; sample < 640; ++sample)
    {
        // Blocks of one sample let the share be read after each sample.
        saturation.render({0.1f}, 1);
        shares.push_back(saturation.instance.wetShare());
    }
    const auto silent = std::find(shares.begin(), shares.end(), 0.0f);
    ASSERT_NE(silent, shares.end());
    // Index 239 is the 240th sample, the end of a 5 ms ramp.
    EXPECT_EQ(silent - shares.begin(), 239);
    EXPECT_TRUE(std::is_sorted(shares.begin(), silent, std::greater<>()));
    EXPECT_FLOAT_EQ(shares.back(), 0.5f);
}

// The rack renders whole buffers, shaping steady runs together; that must give the very samples the
// sample-by-sample path gives, through changes of model, factor, drive, mix and revision, whatever
// the width of the kernels each takes.
TEST(SaturationBufferTest, BufferRenderingMatchesSampleBySampleThroughChanges)
{
    struct Step
    {
        SaturationParameters parameters;
        int oversampling;
        bool on;
        unsigned generation;
        int block;
    };
    // Several steps are shorter than the 480-sample crossfade, so changes also arrive in the
    // middle of one: the factor moves only 128 samples after the model did.
    const Step steps[] = {
        {{12.0f, -6.0f, 1.0f, 0}, 3, true, 0, 128},
        {{12.0f, -6.0f, 1.0f, 0}, 3, true, 0, 100},
        {{20.0f, -3.0f, 1.0f, 0}, 3, true, 0, 77},
        {{20.0f, -3.0f, 1.0f, 1}, 3, true, 0, 128},
        {{20.0f, -3.0f, 0.6f, 1}, 2, true, 0, 33},
        {{20.0f, -3.0f, 0.6f, 1}, 1, true, 0, 512},
        // tanh at 4x: a buffer shapes eight lanes at a time where a single sample shapes four.
        {{20.0f, -3.0f, 0.6f, 0}, 2, true, 0, 600},
        {{20.0f, -3.0f, 0.6f, 0}, 2, true, 0, 200},
        {{6.0f, -9.0f, 0.6f, 2}, 0, true, 0, 64},
        {{6.0f, -9.0f, 0.6f, 2}, 3, false, 0, 300},
        {{6.0f, -9.0f, 0.8f, 0}, 3, true, 0, 200},
        {{6.0f, -9.0f, 0.8f, 0}, 3, true, 1, 400},
        {{24.0f, 0.0f, 1.0f, 0}, 3, true, 1, 1000},
    };
    SaturationInstance buffered, sampled;
    buffered.prepare(rate, SaturationQuality::chosen);
    sampled.prepare(rate, SaturationQuality::chosen);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    std::size_t checked = 0;
    for (const Step& step : steps)
    {
        std::vector<float> left(static_cast<std::size_t>(step.block)), right(left.size());
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            left[n] = noise(random);
            // Separate noise at half the level, so mixed-up channels would show.
            right[n] = 0.5f * noise(random);
        }
        std::vector<float> expectedLeft = left, expectedRight = right;
        buffered.configure(true, step.on, step.generation, step.parameters, step.oversampling, 1.0f);
        sampled.configure(true, step.on, step.generation, step.parameters, step.oversampling, 1.0f);
        buffered.render(left.data(), right.data(), step.block);
        for (std::size_t n = 0; n < left.size(); ++n)
            sampled.process(expectedLeft[n], expectedRight[n]);
        // The counter runs on across the steps, so a failure names the position in the whole run:
        // the third step begins at sample 228.
        for (std::size_t n = 0; n < left.size(); ++n, ++checked)
        {
            ASSERT_EQ(left[n], expectedLeft[n]) << "sample " << checked;
            ASSERT_EQ(right[n], expectedRight[n]) << "sample " << checked;
        }
    }
}
} // namespace
} // namespace pomwick
