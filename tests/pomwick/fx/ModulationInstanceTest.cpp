#include "pomwick/fx/ModulationInstance.h"

#include "StereoSignal.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{

using pomwick::FlangerInstance;
using pomwick::ModulationEffectParameters;
using pomwick::PhaserInstance;
using pomwick::test::StereoSignal;

template<typename Instance>
std::unique_ptr<Instance> makeInstance(double rate, const ModulationEffectParameters& p)
{
    auto instance = std::make_unique<Instance>();
    instance->prepare(rate);
    instance->configure(true, true, 1, p, 1.0f);
    return instance;
}

// Impulses far enough apart that their responses never overlap; the centroid of each response is
// the flanger's delay at that moment.
std::vector<double> sweptDelays(FlangerInstance& flanger, std::size_t impulses, std::size_t spacing)
{
    StereoSignal s(1000 + impulses * spacing);
    for (std::size_t k = 0; k < impulses; ++k)
        s.left[1000 + k * spacing] = 1.0f;
    pomwick::test::processAll(flanger, s);
    std::vector<double> delays;
    for (std::size_t k = 0; k < impulses; ++k)
    {
        const std::size_t at = 1000 + k * spacing;
        delays.push_back(pomwick::test::centroid(s.left, at, at + spacing));
    }
    return delays;
}

struct SweepCase
{
    double rate;
    float depth;
    int shape;
    double shortestMs;
    double longestMs;
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c)
{
    return out << c.rate << " Hz, depth " << c.depth << ", shape " << c.shape;
}

class FlangerSweep : public testing::TestWithParam<SweepCase>
{
};

// The measured delay of the wet path sweeps between 0.4 ms and 0.4 + 5.6 x depth ms.
TEST_P(FlangerSweep, DelaySweepsOverTheRangeOfTheDepth)
{
    const auto [rate, depth, shape, shortest, longest] = GetParam();
    auto flanger = makeInstance<FlangerInstance>(rate, {1.0f, depth, 0.0f, 1.0f, shape, 0});
    const auto spacing = static_cast<std::size_t>(0.008 * rate);
    const auto delays = sweptDelays(*flanger, static_cast<std::size_t>(rate) / spacing + 2, spacing);
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    const double tolerance = 0.02 * rate / 1000.0; // 0.02 ms
    EXPECT_NEAR(*low, shortest * rate / 1000.0, tolerance);
    EXPECT_NEAR(*high, longest * rate / 1000.0, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Depths, FlangerSweep,
                         testing::Values(SweepCase{48000.0, 0.0f, 0, 0.4, 0.4},
                                         SweepCase{48000.0, 1.0f, 0, 0.4, 6.0},
                                         SweepCase{48000.0, 1.0f, 1, 0.4, 6.0},
                                         SweepCase{44100.0, 0.5f, 1, 0.4, 3.2},
                                         SweepCase{96000.0, 1.0f, 0, 0.4, 6.0}));

// The phaser's 4-stage chain mixed half and half with the dry signal notches where the chain's phase
// is -180 and -540 degrees, each stage at -45 and -135 degrees; the two notches sit symmetrically
// (in the warped frequency tan(pi f / rate)) around the allpass corner, which is thus measured:
// 180 Hz at depth 0, up to 180 x 20 Hz at full depth (where the right channel's LFO starts, a quarter
// cycle ahead), and never above 0.4 x the sample rate.
struct NotchCase
{
    double rate;
    float depth;
    bool right;
    double expectedCornerHz;
};

std::ostream& operator<<(std::ostream& out, const NotchCase& c)
{
    return out << c.rate << " Hz, depth " << c.depth << (c.right ? ", right" : ", left");
}

class PhaserNotch : public testing::TestWithParam<NotchCase>
{
};

TEST_P(PhaserNotch, NotchesSurroundTheAllpassCorner)
{
    const auto [rate, depth, right, expected] = GetParam();
    auto phaser = makeInstance<PhaserInstance>(rate, {0.05f, depth, 0.0f, 0.5f, 0, 0});
    StereoSignal s(600 + 8192);
    pomwick::test::processAll(*phaser, s, 0, 600);
    s.left[600] = s.right[600] = 1.0f;
    pomwick::test::processAll(*phaser, s, 600);
    const auto& channel = right ? s.right : s.left;
    const std::vector<float> response(channel.begin() + 600, channel.end());

    const double pi = std::numbers::pi;
    const auto warp = [&](double hz) { return std::tan(pi * hz / rate); };
    const auto unwarp = [&](double t) { return std::atan(t) * rate / pi; };
    const double t = warp(expected);
    const double lowGuess = unwarp(t * std::tan(pi / 8.0)), highGuess = unwarp(t * std::tan(3.0 * pi / 8.0));
    const double step = rate / 24000.0;
    const double low = pomwick::test::notchFrequency(response, rate, lowGuess * 0.8, lowGuess * 1.2, step);
    const double high = pomwick::test::notchFrequency(response, rate, highGuess * 0.85,
                                                      std::min(highGuess * 1.15, 0.49 * rate), step);
    const double corner = unwarp(std::sqrt(warp(low) * warp(high)));
    EXPECT_NEAR(corner, expected, expected * 0.02) << "notches at " << low << " and " << high;
}
INSTANTIATE_TEST_SUITE_P(Corners, PhaserNotch,
                         testing::Values(NotchCase{48000.0, 0.0f, false, 180.0},
                                         NotchCase{48000.0, 0.0f, true, 180.0},
                                         NotchCase{48000.0, 1.0f, true, 3600.0},
                                         NotchCase{48000.0, 0.5f, true, 805.0},
                                         NotchCase{8000.0, 1.0f, true, 3200.0}));

// Feedback at either extreme keeps the loop bounded even for the loudest input the effect takes.
template<typename Instance>
float loudestOutput(float feedback, float rate)
{
    auto instance = makeInstance<Instance>(48000.0, {rate, 1.0f, feedback, 1.0f, 0, 0});
    float peak = 0.0f;
    for (const double frequency : {50.0, 180.0, 1000.0, 5000.0})
    {
        auto s = StereoSignal::sine(48000, frequency, 48000.0, 4.0f);
        for (std::size_t n = 0; n < s.size(); ++n)
            s.left[n] = s.left[n] >= 0.0f ? 4.0f : -4.0f; // square on the left, sine on the right
        pomwick::test::processAll(*instance, s);
        EXPECT_TRUE(pomwick::test::allFinite(s.left) && pomwick::test::allFinite(s.right));
        peak = std::max({peak, pomwick::test::peakMagnitude(s.left), pomwick::test::peakMagnitude(s.right)});
    }
    auto noise = StereoSignal::noise(48000, 4.0f);
    pomwick::test::processAll(*instance, noise);
    return std::max(
        {peak, pomwick::test::peakMagnitude(noise.left), pomwick::test::peakMagnitude(noise.right)});
}

TEST(ModulationFeedback, StaysBoundedAtBothExtremes)
{
    for (const float feedback : {-0.8f, 0.8f, -5.0f, 5.0f})
    {
        EXPECT_LE(loudestOutput<FlangerInstance>(feedback, 5.0f), 4.0f + 1e-4f) << feedback;
        EXPECT_LE(loudestOutput<PhaserInstance>(feedback, 5.0f), 8.0f)
            << feedback; // an allpass overshoots a square, about 6.2 here
    }
}

// Inputs beyond +-4 are limited on the dry and the wet path while the effect is wet.
template<typename Instance>
void expectLimitedDc(float mix)
{
    auto instance = makeInstance<Instance>(48000.0, {0.3f, 0.5f, 0.0f, mix, 0, 0});
    for (const float level : {10.0f, -10.0f, INFINITY})
    {
        auto s = StereoSignal::constant(24000, level);
        pomwick::test::processAll(*instance, s);
        const float expected = std::isfinite(level) ? (level > 0.0f ? 4.0f : -4.0f) : 0.0f;
        EXPECT_NEAR(s.left.back(), expected, 1e-3f) << "level " << level << " mix " << mix;
        EXPECT_NEAR(s.right.back(), expected, 1e-3f) << "level " << level << " mix " << mix;
    }
}

TEST(ModulationInput, LevelsBeyondFourAreLimited)
{
    for (const float mix : {1.0f, 0.5f})
    {
        expectLimitedDc<FlangerInstance>(mix);
        expectLimitedDc<PhaserInstance>(mix);
    }
}

// Changing the variant while wet blends from the old variant's output to the new one's over 10 ms
// (both always run, so references fixed to each variant give the two ends of the blend); while dry
// the change is immediate.
template<typename Instance>
void expectVariantCrossfade(ModulationEffectParameters from, ModulationEffectParameters to)
{
    const double rate = 48000.0;
    auto moving = makeInstance<Instance>(rate, from);
    auto before = makeInstance<Instance>(rate, from);
    auto after = makeInstance<Instance>(rate, to);
    const auto input = StereoSignal::noise(4800, 0.5f, 9);
    StereoSignal a = input, b = input, m = input;
    const std::size_t change = 2400;
    pomwick::test::processAll(*before, a);
    pomwick::test::processAll(*after, b);
    pomwick::test::processAll(*moving, m, 0, change);
    moving->configure(true, true, 1, to, 1.0f);
    pomwick::test::processAll(*moving, m, change);

    std::size_t lastBlended = change;
    for (std::size_t n = change; n < m.size(); ++n)
    {
        const float lowEnd = std::min(a.left[n], b.left[n]) - 1e-6f;
        const float highEnd = std::max(a.left[n], b.left[n]) + 1e-6f;
        ASSERT_GE(m.left[n], lowEnd) << n - change;
        ASSERT_LE(m.left[n], highEnd) << n - change;
        if (m.left[n] != b.left[n])
            lastBlended = n;
    }
    for (std::size_t n = 0; n < change; ++n)
        ASSERT_EQ(m.left[n], a.left[n]);
    EXPECT_NEAR(static_cast<double>(lastBlended - change), 480.0, 2.0);
}

TEST(ModulationVariant, ChangeWhileWetCrossfadesOverTenMilliseconds)
{
    expectVariantCrossfade<FlangerInstance>({1.0f, 1.0f, 0.5f, 1.0f, 0, 0}, {1.0f, 1.0f, 0.5f, 1.0f, 1, 0});
    expectVariantCrossfade<PhaserInstance>({1.0f, 1.0f, 0.5f, 1.0f, 0, 0}, {1.0f, 1.0f, 0.5f, 1.0f, 0, 1});
}

TEST(ModulationVariant, ChangeWhileDryIsImmediate)
{
    auto flanger = makeInstance<FlangerInstance>(48000.0, {1.0f, 1.0f, 0.5f, 1.0f, 0, 0});
    flanger->configure(true, false, 1, {1.0f, 1.0f, 0.5f, 1.0f, 1, 0}, 1.0f);
    EXPECT_EQ(flanger->heardVariant(), 1);
    auto phaser = makeInstance<PhaserInstance>(48000.0, {1.0f, 1.0f, 0.5f, 1.0f, 0, 0});
    EXPECT_EQ(phaser->heardVariant(), 4);
    phaser->configure(true, true, 1, {1.0f, 1.0f, 0.5f, 1.0f, 0, 1}, 1.0f);
    EXPECT_EQ(phaser->heardVariant(), 8);
}

// The LFO rate is held within 0.05..5 Hz: the sweep of a flanger asked for 9 Hz repeats every
// 0.2 s, and one asked for 0.01 Hz takes 20 s for a cycle.
TEST(ModulationRate, RateIsLimitedToItsRange)
{
    auto fast = makeInstance<FlangerInstance>(48000.0, {9.0f, 1.0f, 0.0f, 1.0f, 1, 0});
    const auto delays = sweptDelays(*fast, 200, 480); // 10 ms apart, 2 s
    // Triangle sweep: the longest delays come once a cycle; count the cycles in 2 s.
    int peaks = 0;
    for (std::size_t k = 1; k + 1 < delays.size(); ++k)
        if (delays[k] > delays[k - 1] && delays[k] >= delays[k + 1] && delays[k] > 200.0)
            ++peaks;
    EXPECT_EQ(peaks, 10);

    auto slow = makeInstance<FlangerInstance>(48000.0, {0.01f, 1.0f, 0.0f, 1.0f, 1, 0});
    const auto slowDelays = sweptDelays(*slow, 100, 480); // 1 s: a twentieth of a cycle
    // Starting at the middle of the sweep and rising: 0.99 s at 0.05 Hz moves the triangle over
    // 0.0495 of a cycle, a tenth of its span (at 0.01 Hz it would be a fiftieth).
    const double span = 5.6 * 48.0;
    EXPECT_NEAR(slowDelays.back() - slowDelays.front(), span * 0.099, span * 0.01);
}

// The rack renders whole buffers, a steady flanger a run at a time; that must give the very samples
// process() gives one at a time, through changes of depth, shape or stages, mix, on and revision.
template<typename Instance>
void expectBuffersMatchSamples()
{
    struct Step
    {
        ModulationEffectParameters parameters;
        bool on;
        unsigned generation;
        std::size_t block;
    };
    const Step steps[] = {
        {{1.0f, 0.7f, 0.5f, 1.0f, 0, 0}, true, 1, 128},  {{1.0f, 0.7f, 0.5f, 1.0f, 0, 0}, true, 1, 1000},
        {{1.0f, 0.3f, -0.6f, 1.0f, 0, 0}, true, 1, 77},  {{1.0f, 0.3f, -0.6f, 1.0f, 0, 0}, true, 1, 333},
        {{4.0f, 1.0f, 0.8f, 0.6f, 1, 1}, true, 1, 600},  {{4.0f, 1.0f, 0.8f, 0.6f, 1, 1}, true, 1, 65},
        {{4.0f, 1.0f, 0.8f, 0.6f, 1, 1}, false, 1, 700}, {{0.2f, 0.5f, 0.2f, 0.8f, 0, 0}, true, 2, 900},
        {{0.2f, 0.5f, 0.2f, 0.8f, 0, 0}, true, 2, 31},   {{0.2f, 0.5f, 0.2f, 0.8f, 0, 0}, true, 2, 4000},
    };
    Instance buffered, sampled;
    buffered.prepare(48000.0);
    sampled.prepare(48000.0);
    std::size_t checked = 0;
    unsigned seed = 3;
    for (const Step& step : steps)
    {
        buffered.configure(true, step.on, step.generation, step.parameters, 1.0f);
        sampled.configure(true, step.on, step.generation, step.parameters, 1.0f);
        ASSERT_TRUE(pomwick::test::buffersMatchSamples(buffered, sampled, step.block, 0.9f, ++seed, checked));
    }
}

TEST(ModulationBuffer, BufferRenderingMatchesSampleBySampleThroughChanges)
{
    expectBuffersMatchSamples<FlangerInstance>();
    expectBuffersMatchSamples<PhaserInstance>();
}

} // namespace
