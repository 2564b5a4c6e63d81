#include "ovk/audio/InterpolatingDelayLine.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace
{

using ovk::audio::InterpolatingDelayLine;

InterpolatingDelayLine makeLine(int maximumDelay)
{
    InterpolatingDelayLine line;
    line.prepare(maximumDelay + 4, maximumDelay);
    return line;
}

struct WholeDelayCase
{
    int delay;
    int zerosAfterImpulse;
};

std::ostream& operator<<(std::ostream& out, const WholeDelayCase& c)
{
    return out << "delay " << c.delay;
}

class InterpolatingDelayLineWholeDelay : public testing::TestWithParam<WholeDelayCase>
{
};

// An impulse pushed `delay` samples ago is read back exactly at that delay and nowhere next to it,
// also after the ring has wrapped many times.
TEST_P(InterpolatingDelayLineWholeDelay, ImpulseReadsBackAtItsDelay)
{
    const auto [delay, zeros] = GetParam();
    auto line = makeLine(96000);
    for (int i = 0; i < 250000; ++i) // wrap the ring a couple of times first
        line.push(0.0f);
    line.push(1.0f);
    for (int i = 0; i < zeros; ++i)
        line.push(0.0f);
    EXPECT_EQ(line.read(static_cast<float>(delay)), 1.0f);
    if (delay > 0)
    {
        EXPECT_EQ(line.read(static_cast<float>(delay - 1)), 0.0f);
    }
    if (delay < 96000)
    {
        EXPECT_EQ(line.read(static_cast<float>(delay + 1)), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, InterpolatingDelayLineWholeDelay,
                         testing::Values(WholeDelayCase{0, 0}, WholeDelayCase{1, 1}, WholeDelayCase{47, 47},
                                         WholeDelayCase{8999, 8999}, WholeDelayCase{95999, 95999},
                                         WholeDelayCase{96000, 96000}));

// Catmull-Rom reproduces a straight line exactly, so fractional reads of a ramp land on the ramp.
// (Below one sample the newest neighbour is not written yet; the delays of the instrument never go there.)
TEST(InterpolatingDelayLine, FractionalReadOfRampIsExact)
{
    auto line = makeLine(1000);
    for (int n = 0; n < 3000; ++n)
        line.push(static_cast<float>(n % 1024));
    const float newest = static_cast<float>(2999 % 1024);
    for (const float delay : {1.25f, 10.5f, 100.75f, 500.125f})
        EXPECT_NEAR(line.read(delay), newest - delay, 1e-3f) << "delay " << delay;
}

// A cubic read of a 1 kHz sine between samples stays far closer than a linear read could (its
// error would be about 2e-3 here).
TEST(InterpolatingDelayLine, FractionalReadOfSineIsCubicAccurate)
{
    const double rate = 48000.0, w = 2.0 * std::numbers::pi * 1000.0 / rate;
    auto line = makeLine(2000);
    const int pushed = 5000;
    for (int n = 0; n < pushed; ++n)
        line.push(static_cast<float>(std::sin(w * n)));
    double worst = 0.0;
    for (double delay = 1.5; delay < 1500.0; delay += 37.3)
    {
        const double expected = std::sin(w * (pushed - 1 - delay));
        worst =
            std::max(worst, std::abs(static_cast<double>(line.read(static_cast<float>(delay))) - expected));
    }
    EXPECT_LT(worst, 2e-4);
}

struct LimitCase
{
    float asked;
    float readAs;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c)
{
    return out << "asked " << c.asked << " read as " << c.readAs;
}

class InterpolatingDelayLineLimits : public testing::TestWithParam<LimitCase>
{
};

TEST_P(InterpolatingDelayLineLimits, OutOfRangeDelaysAreLimited)
{
    auto line = makeLine(100);
    for (int n = 0; n < 300; ++n)
        line.push(static_cast<float>(n));
    EXPECT_EQ(line.read(GetParam().asked), line.read(GetParam().readAs));
}

INSTANTIATE_TEST_SUITE_P(Limits, InterpolatingDelayLineLimits,
                         testing::Values(LimitCase{-5.0f, 0.0f}, LimitCase{250.0f, 100.0f},
                                         LimitCase{std::nanf(""), 0.0f}, LimitCase{INFINITY, 0.0f}));

// A clear zeroes only what was written since the previous one: runs shorter than the ring, runs that
// wrap past its end and runs longer than it, one after another, each leave nothing behind.
TEST(InterpolatingDelayLine, EveryClearEmptiesTheRingWhateverWasWrittenSince)
{
    const std::vector<std::vector<int>> runs = {{300}, {3}, {100, 100}, {120, 17, 250, 1, 0, 127}};
    for (const auto& lengths : runs)
    {
        auto line = makeLine(100); // a 128-sample ring
        for (const int length : lengths)
        {
            SCOPED_TRACE(length);
            for (int n = 0; n < length; ++n)
                line.push(1.0f + static_cast<float>(n % 5));
            line.clear();
            for (float delay = 0.0f; delay <= 100.0f; delay += 0.5f)
                ASSERT_EQ(line.read(delay), 0.0f) << "delay " << delay;
        }
    }
}

// A line prepared again, to the same, a shorter or a longer ring, reads zeros at every delay: nothing
// it held before comes back, whether its storage was kept or replaced.
TEST(InterpolatingDelayLine, PreparedAgainReadsOnlyZeros)
{
    const std::vector<std::pair<int, int>> sizes = {{100, 100}, {1000, 100}, {100, 1000}, {96000, 2000}};
    for (const auto& [before, after] : sizes)
    {
        SCOPED_TRACE(testing::Message() << before << " then " << after);
        auto line = makeLine(before);
        for (int n = 0; n < 2 * before + 8; ++n)
            line.push(1.0f + static_cast<float>(n % 7));
        line.prepare(after + 4, after);
        for (float delay = 0.0f; delay <= static_cast<float>(after); delay += 0.5f)
            ASSERT_EQ(line.read(delay), 0.0f) << "delay " << delay;
    }
}

} // namespace
