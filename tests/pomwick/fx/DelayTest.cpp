#include "pomwick/fx/DelayBus.h"

#include "StereoSignal.h"

#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

namespace
{

using pomwick::DelayBus;
using pomwick::PerformanceDelayParameters;
using pomwick::test::StereoSignal;

std::unique_ptr<DelayBus> makeBus(double rate, const PerformanceDelayParameters& p)
{
    auto bus = std::make_unique<DelayBus>();
    bus->prepare(rate, p);
    return bus;
}

void renderInBlocks(DelayBus& bus, StereoSignal& s, bool enabled, const PerformanceDelayParameters& p,
                    std::size_t from = 0, std::size_t to = 0)
{
    if (to == 0)
        to = s.size();
    for (std::size_t n = from; n < to; n += 256)
    {
        const auto count = static_cast<int>(std::min<std::size_t>(256, to - n));
        bus.render(s.left.data() + n, s.right.data() + n, count, enabled, p);
    }
}

struct EchoCase
{
    double rate;
    float timeMs;
    std::size_t expectedSamples;
};

std::ostream& operator<<(std::ostream& out, const EchoCase& c)
{
    return out << c.rate << " Hz, " << c.timeMs << " ms";
}

class DelayEcho : public testing::TestWithParam<EchoCase>
{
};

// An impulse comes back exactly `time` later, once, on its own side.
TEST_P(DelayEcho, ImpulseEchoesExactlyAtTheSetTime)
{
    const auto [rate, time, expected] = GetParam();
    const PerformanceDelayParameters p{time, 0.0f, 1.0f, false};
    auto bus = makeBus(rate, p);
    const std::size_t click = 1000; // after the 5 ms switch-on ramp
    StereoSignal s(click + expected + 500);
    s.set(click, 1.0f, 0.0f);
    renderInBlocks(*bus, s, true, p);
    for (std::size_t n = click; n < s.size(); ++n)
    {
        ASSERT_EQ(s.left[n], n == click + expected ? 1.0f : 0.0f) << "sample " << n - click;
        ASSERT_EQ(s.right[n], 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Times, DelayEcho,
                         testing::Values(EchoCase{48000.0, 1.0f, 48}, EchoCase{48000.0, 2000.0f, 96000},
                                         EchoCase{48000.0, 187.5f, 9000}, EchoCase{44100.0, 10.0f, 441},
                                         EchoCase{96000.0, 0.5f, 96}, EchoCase{1000.0, 1.0f, 48}));

struct RepeatCase
{
    bool pingPong;
    float feedback;
    float firstLevel;
};

std::ostream& operator<<(std::ostream& out, const RepeatCase& c)
{
    return out << (c.pingPong ? "ping-pong" : "stereo") << ", feedback " << c.feedback;
}

class DelayRepeats : public testing::TestWithParam<RepeatCase>
{
};

// A click on the left alone: the repeats alternate sides and each is `feedback` times the one before;
// ping-pong sends the mono sum (half the click) into the left line.
TEST_P(DelayRepeats, RepeatsAlternateSidesWithTheFeedbackRatio)
{
    const auto [pingPong, feedback, firstLevel] = GetParam();
    const PerformanceDelayParameters p{10.0f, feedback, 1.0f, pingPong};
    auto bus = makeBus(48000.0, p);
    const std::size_t click = 1000, period = 480;
    StereoSignal s(click + 6 * period + 10);
    s.left[click] = 1.0f;
    renderInBlocks(*bus, s, true, p);
    float expected = firstLevel;
    for (std::size_t k = 1; k <= 6; ++k)
    {
        const std::size_t at = click + k * period;
        const bool onLeft = k % 2 == 1;
        EXPECT_NEAR(onLeft ? s.left[at] : s.right[at], expected, 1e-6f) << "repeat " << k;
        EXPECT_EQ(onLeft ? s.right[at] : s.left[at], 0.0f) << "repeat " << k;
        expected *= feedback;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DelayRepeats,
                         testing::Values(RepeatCase{true, 0.95f, 0.5f}, RepeatCase{false, 0.5f, 1.0f},
                                         RepeatCase{false, 0.95f, 1.0f}));

// A new time is reached by blending the old echo into the new one over 5 ms: before the change the
// output is the input at the old delay, 240 samples later it is exactly the input at the new delay,
// and every sample in between lies between the two (a swept read would leave that span).
TEST(Delay, TimeChangeCrossfadesWithoutPitchSweep)
{
    const double rate = 48000.0;
    PerformanceDelayParameters p{187.5f, 0.0f, 1.0f, false};
    auto bus = makeBus(rate, p);
    const auto input = StereoSignal::sine(96000, 440.0, rate, 0.5f);
    StereoSignal s = input;
    const std::size_t change = 48000;
    renderInBlocks(*bus, s, true, p, 0, change);
    p.time = 500.0f;
    renderInBlocks(*bus, s, true, p, change);

    const std::size_t oldDelay = 9000, newDelay = 24000;
    std::size_t blended = 0;
    for (std::size_t n = change; n < s.size(); ++n)
    {
        const float oldEcho = input.left[n - oldDelay];
        const float newEcho = input.left[n - newDelay];
        const float out = s.left[n];
        if (n >= change + 240)
        {
            ASSERT_NEAR(out, newEcho, 1e-6f) << "sample " << n - change;
            continue;
        }
        ASSERT_GE(out, std::min(oldEcho, newEcho) - 1e-6f) << "sample " << n - change;
        ASSERT_LE(out, std::max(oldEcho, newEcho) + 1e-6f) << "sample " << n - change;
        if (std::abs(out - oldEcho) > 1e-6f && std::abs(out - newEcho) > 1e-6f)
            ++blended;
    }
    for (std::size_t n = 10000; n < change; ++n)
        ASSERT_NEAR(s.left[n], input.left[n - oldDelay], 1e-6f);
    EXPECT_GE(blended, 200u); // the blend really takes the 5 ms, not a jump
}

// Switched off, the echoes fade within the 5 ms ramp and the lines are emptied: the output is then
// the input, and switching on again brings back no old echo.
TEST(Delay, SwitchingOffDrainsThenEmptiesTheLines)
{
    const PerformanceDelayParameters p{50.0f, 0.9f, 0.8f, true};
    auto bus = makeBus(48000.0, p);
    auto loud = StereoSignal::noise(24000, 0.8f);
    renderInBlocks(*bus, loud, true, p);
    ASSERT_TRUE(bus->isActive());

    StereoSignal off(1024);
    renderInBlocks(*bus, off, false, p);
    EXPECT_FALSE(bus->isActive());
    EXPECT_GT(std::abs(off.left[0]) + std::abs(off.right[0]), 0.0f); // the fade starts from the echoes
    for (std::size_t n = 241; n < off.size(); ++n)
        ASSERT_EQ(off.left[n], 0.0f) << n;

    StereoSignal on(48000);
    renderInBlocks(*bus, on, true, p);
    EXPECT_EQ(*std::max_element(on.left.begin(), on.left.end()), 0.0f);
    EXPECT_EQ(*std::min_element(on.right.begin(), on.right.end()), 0.0f);
}

// Mix 0 passes the input bit-exact, also while the lines run with feedback and the bus ramps on.
TEST(Delay, MixZeroPassesInputBitExact)
{
    const PerformanceDelayParameters p{20.0f, 0.95f, 0.0f, true};
    auto bus = makeBus(48000.0, p);
    const auto input = StereoSignal::noise(9600, 3.0f, 5);
    StereoSignal s = input;
    renderInBlocks(*bus, s, true, p);
    EXPECT_EQ(s.left, input.left);
    EXPECT_EQ(s.right, input.right);
}

// A disabled bus that never ran leaves its samples alone, whatever they hold.
TEST(Delay, InactiveBusTouchesNothing)
{
    const PerformanceDelayParameters p{20.0f, 0.5f, 1.0f, false};
    auto bus = makeBus(48000.0, p);
    StereoSignal s = StereoSignal::noise(512, 9.0f, 3);
    s.left[10] = std::nanf("");
    const StereoSignal input = s;
    renderInBlocks(*bus, s, false, p);
    EXPECT_TRUE(std::isnan(s.left[10]));
    for (std::size_t n = 0; n < s.size(); ++n)
    {
        if (n != 10)
        {
            ASSERT_EQ(s.left[n], input.left[n]);
        }
    }
    EXPECT_EQ(s.right, input.right);
}

struct RunCase
{
    double rate;
    float timeMs;
    float feedback;
    bool pingPong;
};

std::ostream& operator<<(std::ostream& out, const RunCase& c)
{
    return out << c.rate << " Hz, " << c.timeMs << " ms, feedback " << c.feedback
               << (c.pingPong ? ", ping-pong" : "");
}

class DelayRuns : public testing::TestWithParam<RunCase>
{
};

// Blocks of 256 give the samples of blocks of one sample to the bit, down to delays a few samples
// long (where the echo of a block lands inside it), at whole and fractional delays (whose reads reach
// two samples further), through a time change and with a NaN in the input.
TEST_P(DelayRuns, BlocksMatchSampleBySample)
{
    const auto& c = GetParam();
    const PerformanceDelayParameters p{c.timeMs, c.feedback, 0.7f, c.pingPong};
    const PerformanceDelayParameters longer{3.0f * c.timeMs, c.feedback, 0.7f, c.pingPong};
    auto blocks = makeBus(c.rate, p), samples = makeBus(c.rate, p);
    auto input = StereoSignal::noise(12000, 0.8f, 9);
    input.left[5000] = std::nanf("");
    StereoSignal a = input, b = input;
    renderInBlocks(*blocks, a, true, p, 0, 6000);
    renderInBlocks(*blocks, a, true, longer, 6000);
    for (std::size_t n = 0; n < input.size(); ++n)
        samples->render(b.left.data() + n, b.right.data() + n, 1, true, n < 6000 ? p : longer);
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.left[n]), std::bit_cast<std::uint32_t>(b.left[n])) << n;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(a.right[n]), std::bit_cast<std::uint32_t>(b.right[n])) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Times, DelayRuns,
                         testing::Values(RunCase{48000.0, 1.01f, 0.9f, true},
                                         RunCase{48000.0, 187.51f, 0.5f, false},
                                         RunCase{8000.0, 1.3f, 0.95f, false},
                                         RunCase{8000.0, 1.0f, 0.9f, true}));

} // namespace
