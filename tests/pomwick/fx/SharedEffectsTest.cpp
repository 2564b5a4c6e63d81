#include "pomwick/fx/SharedEffects.h"

#include "StereoSignal.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

using pomwick::EffectsParameters;
using pomwick::SharedEffects;
using pomwick::test::StereoSignal;

std::unique_ptr<SharedEffects> makeShared(double rate = 48000.0)
{
    auto shared = std::make_unique<SharedEffects>();
    shared->prepare(rate);
    return shared;
}

void renderInBlocks(SharedEffects& shared, StereoSignal& s, const EffectsParameters& p, std::size_t from = 0,
                    std::size_t to = 0)
{
    if (to == 0)
        to = s.size();
    for (std::size_t n = from; n < to; n += 256)
    {
        const auto count = static_cast<int>(std::min<std::size_t>(256, to - n));
        shared.render(s.left.data() + n, s.right.data() + n, count, p);
    }
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class SharedEffectsIdle : public testing::TestWithParam<EffectsParameters>
{
};

// An idle module (off, or on with nothing to do) leaves every sample as it was, even ones beyond
// the module's limits.
TEST_P(SharedEffectsIdle, PassesInputBitExact)
{
    auto shared = makeShared();
    const auto input = StereoSignal::noise(4800, 6.0f, 11);
    auto s = input;
    renderInBlocks(*shared, s, GetParam());
    EXPECT_TRUE(sameBits(s.left, input.left));
    EXPECT_TRUE(sameBits(s.right, input.right));
}

INSTANTIATE_TEST_SUITE_P(Settings, SharedEffectsIdle,
                         testing::Values(EffectsParameters{false, 0.0f, 0.0f, 0.3f, 0.0f},
                                         EffectsParameters{false, 1.0f, 1.0f, 1.0f, -12.0f},
                                         EffectsParameters{true, 0.0f, 0.0f, 0.3f, 0.0f},
                                         EffectsParameters{true, -1.0f, std::nanf(""), 0.0f, 5.0f}));

struct LengthCase
{
    float length;
    double seconds;
};

std::ostream& operator<<(std::ostream& out, const LengthCase& c)
{
    return out << "length " << c.length;
}

class SharedEffectsDecay : public testing::TestWithParam<LengthCase>
{
};

// Space on: the measured decay of the module's impulse response (Schroeder integration in
// 250 Hz..1 kHz) follows Length: 1.25 s at 0, 1.925 s at 0.3, 3.5 s at 1.
TEST_P(SharedEffectsDecay, DecayTimeFollowsLength)
{
    const auto [length, seconds] = GetParam();
    auto shared = makeShared();
    const EffectsParameters p{true, 0.0f, 1.0f, length, 0.0f};
    auto s = StereoSignal::impulse(static_cast<std::size_t>(48000.0 * seconds * 0.9), 0.5f);
    renderInBlocks(*shared, s, p);
    const std::vector<float> tail(s.left.begin() + 1, s.left.end()); // without the dry click
    EXPECT_NEAR(pomwick::test::schroederDecaySeconds(tail, 48000.0, 250.0, 1000.0), seconds, seconds * 0.15);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SharedEffectsDecay,
                         testing::Values(LengthCase{0.0f, 1.25}, LengthCase{0.3f, 1.925},
                                         LengthCase{1.0f, 3.5}));

// Character at full amount drives tanh with 7: loud input comes out near tanh(7x) / 7.
TEST(SharedEffectsCharacter, FullCharacterSaturatesTowardsTanhOverDrive)
{
    auto shared = makeShared();
    auto s = StereoSignal::sine(4800, 100.0, 48000.0, 2.0f);
    renderInBlocks(*shared, s, {true, 1.0f, 0.0f, 0.3f, 0.0f});
    const float peak = pomwick::test::peakMagnitude(s.left);
    EXPECT_NEAR(peak, std::tanh(14.0f) / 7.0f, 1e-3f);
}

// Full space on loud noise: the reverb adds at a quarter level and the sum never leaves +-0.96.
TEST(SharedEffectsSpace, OutputStaysWithinItsCeiling)
{
    auto shared = makeShared();
    auto s = StereoSignal::noise(48000, 4.0f, 2);
    renderInBlocks(*shared, s, {true, 0.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_LE(pomwick::test::peakMagnitude(s.left), 0.96f);
    EXPECT_LE(pomwick::test::peakMagnitude(s.right), 0.96f);
    EXPECT_GT(pomwick::test::peakMagnitude(s.left), 0.9f);
}

// Output trim: -12 dB scales a quiet dry signal by a quarter.
TEST(SharedEffectsTrim, OutputTrimScalesTheSignal)
{
    auto shared = makeShared();
    const auto input = StereoSignal::sine(4800, 300.0, 48000.0, 0.5f);
    auto s = input;
    renderInBlocks(*shared, s, {true, 0.0f, 0.0f, 0.3f, -12.0f});
    for (std::size_t n = 0; n < s.size(); ++n)
        ASSERT_NEAR(s.left[n], input.left[n] * 0.25119f, 1e-5f);
}

// Switching off ramps to the dry signal over 5 ms, then clears the reverb: from then on the input
// passes untouched, and switching on again over silence brings back no old tail.
TEST(SharedEffectsSwitch, OffFadesToDryThenClearsTheReverb)
{
    auto shared = makeShared();
    const EffectsParameters on{true, 0.5f, 1.0f, 1.0f, -3.0f};
    auto loud = StereoSignal::noise(24000, 0.5f, 4);
    renderInBlocks(*shared, loud, on);

    EffectsParameters off = on;
    off.fxEnabled = false;
    const auto input = StereoSignal::noise(2048, 0.5f, 6);
    auto s = input;
    renderInBlocks(*shared, s, off);
    EXPECT_NE(s.left[0], input.left[0]);
    for (std::size_t n = 256; n < s.size(); ++n) // the block after the ramp ended
        ASSERT_EQ(s.left[n], input.left[n]) << n;

    const EffectsParameters spaceOnly{true, 0.0f, 1.0f, 1.0f, 0.0f};
    StereoSignal silence(9600);
    renderInBlocks(*shared, silence, spaceOnly);
    EXPECT_EQ(pomwick::test::peakMagnitude(silence.left), 0.0f);
}

// A reset while the reverb rings fades its last output linearly to 0 over 5 ms instead of cutting it.
TEST(SharedEffectsReset, ResetFadesTheLastTailOut)
{
    auto shared = makeShared();
    const EffectsParameters p{true, 0.0f, 1.0f, 1.0f, 0.0f};
    auto loud = StereoSignal::noise(24000, 0.5f, 8);
    renderInBlocks(*shared, loud, p);

    shared->reset();
    StereoSignal silence(480);
    renderInBlocks(*shared, silence, p);
    // The dry part of the last output was the noise itself; the fade carries only the wet part.
    EXPECT_NE(silence.left[0], 0.0f);
    EXPECT_NEAR(silence.left[120] / silence.left[0], 0.5f, 0.01f);
    for (std::size_t n = 240; n < silence.size(); ++n)
        ASSERT_EQ(silence.left[n], 0.0f) << n;
}

// Whole buffers go through the character stage, the reverb and the mix a pass at a time, the reverb
// in one call for each stretch that sends to it; that must give the very samples one sample at a
// time gives, through the space ramping to zero and back (the reverb cleared and started again
// inside a buffer), character and trim changes, a reset's fade and samples that are not finite.
TEST(SharedEffectsBuffer, BufferRenderingMatchesSampleBySampleThroughChanges)
{
    struct Step
    {
        EffectsParameters parameters;
        int block;
        bool reset;
    };
    // The reverb is heard some 1,500 samples after it starts (pre-delay and the shortest comb line).
    const Step steps[] = {
        {{true, 0.5f, 1.0f, 1.0f, -3.0f}, 4000, false}, {{true, 0.5f, 0.0f, 1.0f, -3.0f}, 400, false},
        {{true, 0.0f, 0.7f, 0.4f, 0.0f}, 3000, false},  {{true, 0.8f, 0.7f, 0.4f, -6.0f}, 77, true},
        {{true, 0.8f, 0.7f, 0.4f, -6.0f}, 2000, false}, {{true, 0.8f, 0.0f, 0.4f, -6.0f}, 333, false},
        {{true, 0.2f, 1.0f, 0.9f, 0.0f}, 1000, false},
    };
    auto buffered = makeShared();
    auto sampled = makeShared();
    unsigned seed = 20;
    std::size_t checked = 0;
    for (const Step& step : steps)
    {
        auto s = StereoSignal::noise(static_cast<std::size_t>(step.block), 0.7f, ++seed);
        s.left[static_cast<std::size_t>(step.block / 2)] = std::numeric_limits<float>::infinity();
        s.right[static_cast<std::size_t>(step.block / 3)] = std::numeric_limits<float>::quiet_NaN();
        auto expected = s;
        if (step.reset)
        {
            buffered->reset();
            sampled->reset();
        }
        buffered->render(s.left.data(), s.right.data(), step.block, step.parameters);
        for (std::size_t n = 0; n < s.size(); ++n)
            sampled->render(&expected.left[n], &expected.right[n], 1, step.parameters);
        for (std::size_t n = 0; n < s.size(); ++n, ++checked)
        {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(s.left[n]), std::bit_cast<std::uint32_t>(expected.left[n]))
                << "sample " << checked;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(s.right[n]),
                      std::bit_cast<std::uint32_t>(expected.right[n]))
                << "sample " << checked;
        }
    }
}

} // namespace
