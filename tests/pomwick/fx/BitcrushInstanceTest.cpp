#include "pomwick/fx/BitcrushInstance.h"

#include "StereoSignal.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>
#include <set>

namespace
{

using pomwick::BitcrushInstance;
using pomwick::BitcrushParameters;
using pomwick::test::StereoSignal;

std::unique_ptr<BitcrushInstance> makeCrush(float bits, float hold, float mix = 1.0f)
{
    auto crush = std::make_unique<BitcrushInstance>();
    crush->prepare(48000.0);
    crush->configure(true, true, 1, {bits, hold}, mix, 1.0f);
    return crush;
}

struct LevelCase
{
    float bits;
    double scale; // levels per unit of amplitude: 2^(bits - 1)
};

std::ostream& operator<<(std::ostream& out, const LevelCase& c)
{
    return out << "bits " << c.bits;
}

class BitcrushLevels : public testing::TestWithParam<LevelCase>
{
};

// Fully wet, every output sample is a whole number of quantisation steps.
TEST_P(BitcrushLevels, OutputTakesOnlyTheQuantisedLevels)
{
    const auto [bits, scale] = GetParam();
    auto crush = makeCrush(bits, 1.0f);
    auto s = StereoSignal::sine(4800, 441.0, 48000.0, 1.0f);
    pomwick::test::processAll(*crush, s);
    std::set<long> levels;
    for (std::size_t n = 300; n < s.size(); ++n) // after the 5 ms ramps
    {
        const double steps = static_cast<double>(s.left[n]) * scale;
        ASSERT_NEAR(steps, std::round(steps), 1e-3 * std::max(1.0, scale / 1000.0)) << "sample " << n;
        levels.insert(std::lround(steps));
    }
    // A full-scale sine visits every coarse level from -scale to +scale (fractional depths round the top).
    if (scale < 100.0)
    {
        EXPECT_EQ(static_cast<double>(levels.size()), 2.0 * std::round(scale) + 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BitcrushLevels,
                         testing::Values(LevelCase{2.0f, 2.0}, LevelCase{4.0f, 8.0}, LevelCase{6.0f, 32.0},
                                         LevelCase{3.5f, std::pow(2.0, 2.5)}, LevelCase{1.0f, 2.0},
                                         LevelCase{40.0f, 32768.0}));

TEST(BitcrushLevels, TwoBitsGiveFiveLevelsAndSixteenBitsBarelyChangeASine)
{
    auto coarse = makeCrush(2.0f, 1.0f);
    auto s = StereoSignal::sine(4800, 441.0, 48000.0, 1.0f);
    pomwick::test::processAll(*coarse, s);
    const std::set<float> levels(s.left.begin() + 300, s.left.end());
    EXPECT_EQ(levels, (std::set<float>{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}));

    auto fine = makeCrush(16.0f, 1.0f);
    const auto input = StereoSignal::sine(4800, 441.0, 48000.0, 1.0f);
    auto t = input;
    pomwick::test::processAll(*fine, t);
    for (std::size_t n = 300; n < t.size(); ++n)
        ASSERT_NEAR(t.left[n], input.left[n], 0.5f / 32768.0f + 1e-7f);
}

struct HoldCase
{
    float hold;
    std::size_t run;
};

std::ostream& operator<<(std::ostream& out, const HoldCase& c)
{
    return out << "hold " << c.hold;
}

class BitcrushHold : public testing::TestWithParam<HoldCase>
{
};

// Each captured sample is repeated `hold` times: a rising ramp comes out as a staircase whose
// steps are all `hold` samples long.
TEST_P(BitcrushHold, HoldRepeatsEachCapture)
{
    const auto [hold, run] = GetParam();
    auto crush = makeCrush(16.0f, hold);
    StereoSignal s(4800);
    for (std::size_t n = 0; n < s.size(); ++n)
        s.left[n] = s.right[n] = -1.0f + 2.0f * static_cast<float>(n) / static_cast<float>(s.size());
    pomwick::test::processAll(*crush, s);
    std::vector<std::size_t> runs;
    std::size_t length = 1;
    for (std::size_t n = 301; n < s.size(); ++n)
    {
        if (s.left[n] == s.left[n - 1])
        {
            ++length;
            continue;
        }
        runs.push_back(length);
        length = 1;
    }
    ASSERT_GT(runs.size(), 4u);
    for (std::size_t k = 1; k < runs.size(); ++k) // the first run started before the window
        EXPECT_EQ(runs[k], run) << "run " << k;
}

INSTANTIATE_TEST_SUITE_P(Holds, BitcrushHold,
                         testing::Values(HoldCase{1.0f, 1}, HoldCase{4.0f, 4}, HoldCase{32.0f, 32},
                                         HoldCase{7.5f, 8}, HoldCase{7.4f, 7}, HoldCase{0.0f, 1},
                                         HoldCase{99.0f, 32}));

// A shorter hold takes effect at the next capture at the latest.
TEST(BitcrushHoldChange, ShorterHoldTakesEffectAtTheNextCapture)
{
    auto crush = makeCrush(16.0f, 32.0f);
    StereoSignal s(2000);
    for (std::size_t n = 0; n < s.size(); ++n)
        s.left[n] = s.right[n] = static_cast<float>(n) / 4000.0f;
    pomwick::test::processAll(*crush, s, 0, 1000);
    crush->configure(true, true, 1, {16.0f, 2.0f}, 1.0f, 1.0f);
    pomwick::test::processAll(*crush, s, 1000);
    // On a rising ramp every capture takes a new value: pairs of equal samples, each pair unlike
    // the next (the old hold of 32 would repeat one value 32 times).
    for (std::size_t n = 1040; n + 2 < s.size(); n += 2)
    {
        if (s.left[n] != s.left[n + 1])
            FAIL() << "no two-sample step at " << n;
        if (s.left[n + 1] == s.left[n + 2])
            FAIL() << "a value held longer than two samples at " << n;
    }
}

// Inputs of +-10 are treated as +-4 while wet, on the dry share as well.
TEST(BitcrushInput, LoudInputIsLimited)
{
    for (const float mix : {1.0f, 0.5f})
    {
        auto crush = makeCrush(8.0f, 1.0f, mix);
        auto s = StereoSignal::constant(1000, 10.0f);
        std::fill(s.right.begin(), s.right.end(), -10.0f);
        pomwick::test::processAll(*crush, s);
        EXPECT_EQ(s.left.back(), 4.0f);
        EXPECT_EQ(s.right.back(), -4.0f);
    }
}

// A depth that changes while a sample is held requantises the held sample at once: once the 5 ms
// ramp from 16 to 2 bits has ended, a held 0.3 comes out on the 2-bit level (0.5) at every sample,
// not only from the next capture on.
TEST(BitcrushDepthChange, HeldSampleTakesTheNewDepthAtOnce)
{
    auto crush = makeCrush(16.0f, 32.0f);
    auto s = StereoSignal::constant(1200, 0.3f);
    pomwick::test::processAll(*crush, s, 0, 500);
    crush->configure(true, true, 1, {2.0f, 32.0f}, 1.0f, 1.0f);
    pomwick::test::processAll(*crush, s, 500);
    for (std::size_t n = 500 + 240; n < s.size(); ++n)
        ASSERT_EQ(s.left[n], 0.5f) << n;
}

} // namespace

namespace
{

// The rack renders whole buffers, a settled crusher a held level at a time; that must give the
// very samples process() gives one at a time, through changes of depth, hold, mix, on and revision
// and blocks that end mid-hold.
TEST(BitcrushBuffer, BufferRenderingMatchesSampleBySampleThroughChanges)
{
    struct Step
    {
        BitcrushParameters parameters;
        float mix;
        bool on;
        unsigned generation;
        std::size_t block;
    };
    const Step steps[] = {
        {{8.0f, 4.0f}, 1.0f, true, 1, 128},  {{8.0f, 4.0f}, 1.0f, true, 1, 1000},
        {{3.0f, 7.0f}, 0.6f, true, 1, 77},   {{3.0f, 7.0f}, 0.6f, true, 1, 333},
        {{3.0f, 2.0f}, 0.6f, true, 1, 61},   {{12.0f, 32.0f}, 0.3f, true, 1, 600},
        {{12.0f, 32.0f}, 0.3f, true, 1, 65}, {{12.0f, 32.0f}, 0.3f, false, 1, 700},
        {{5.0f, 1.0f}, 1.0f, true, 2, 900},  {{5.0f, 1.0f}, 1.0f, true, 2, 31},
        {{5.0f, 9.0f}, 1.0f, true, 2, 4000},
    };
    BitcrushInstance buffered, sampled;
    buffered.prepare(48000.0);
    sampled.prepare(48000.0);
    std::size_t checked = 0;
    unsigned seed = 7;
    for (const Step& step : steps)
    {
        buffered.configure(true, step.on, step.generation, step.parameters, step.mix, 1.0f);
        sampled.configure(true, step.on, step.generation, step.parameters, step.mix, 1.0f);
        ASSERT_TRUE(pomwick::test::buffersMatchSamples(buffered, sampled, step.block, 1.5f, ++seed, checked));
    }
}

} // namespace
