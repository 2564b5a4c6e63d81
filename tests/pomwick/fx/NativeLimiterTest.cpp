#include "pomwick/fx/NativeLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pomwick
{
namespace
{
struct Limited
{
    std::vector<float> left, right, meter;
};

Limited render(NativeLimiter& limiter, bool on, const LimiterParameters& p, const std::vector<float>& left,
               const std::vector<float>& right, int block = 128)
{
    Limited out{left, right, {}};
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        if (n % static_cast<std::size_t>(block) == 0)
            limiter.configure(on, p);
        limiter.process(out.left[n], out.right[n]);
        out.meter.push_back(limiter.meter());
    }
    return out;
}

struct LookAheadCase
{
    double rate;
    int lookAhead;
};

class LimiterLatencyTest : public ::testing::TestWithParam<LookAheadCase>
{
};

TEST_P(LimiterLatencyTest, ImpulseArrivesAfterTheReportedLookAheadOnOrOff)
{
    for (const bool on : {true, false})
    {
        NativeLimiter limiter;
        limiter.prepare(GetParam().rate);
        ASSERT_EQ(limiter.lookAhead(), GetParam().lookAhead);
        std::vector<float> input(1000, 0.0f);
        input[100] = 0.5f;
        const auto out = render(limiter, on, {0.0f, -1.0f, 100.0f}, input, input);
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const float expected = n == 100u + static_cast<std::size_t>(GetParam().lookAhead) ? 0.5f : 0.0f;
            ASSERT_EQ(out.left[n], expected) << n << (on ? " on" : " off");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LimiterLatencyTest,
                         ::testing::Values(LookAheadCase{48000.0, 72}, LookAheadCase{44100.0, 67},
                                           LookAheadCase{96000.0, 144}, LookAheadCase{0.0, 72}));

struct SignalCase
{
    const char* name;
    std::function<float(int, std::mt19937&)> sample;
};

class LimiterCeilingTest : public ::testing::TestWithParam<SignalCase>
{
};

// Any input, driven or not, stays at or under the ceiling: a true sample-peak limiter.
TEST_P(LimiterCeilingTest, NeverExceedsTheCeiling)
{
    for (const float ceilingDb : {0.0f, -1.0f, -12.0f, -24.0f})
        for (const float driveDb : {0.0f, 12.0f, 24.0f})
        {
            NativeLimiter limiter;
            limiter.prepare(48000.0);
            std::mt19937 random(5);
            std::vector<float> left(24000), right(24000);
            for (int n = 0; n < 24000; ++n)
            {
                left[static_cast<std::size_t>(n)] = GetParam().sample(n, random);
                right[static_cast<std::size_t>(n)] = -0.7f * GetParam().sample(n + 17, random);
            }
            const auto out = render(limiter, true, {driveDb, ceilingDb, 50.0f}, left, right);
            const float ceiling = std::pow(10.0f, ceilingDb / 20.0f);
            for (std::size_t n = 0; n < left.size(); ++n)
            {
                ASSERT_LE(std::abs(out.left[n]), ceiling)
                    << n << " ceiling " << ceilingDb << " drive " << driveDb;
                ASSERT_LE(std::abs(out.right[n]), ceiling)
                    << n << " ceiling " << ceilingDb << " drive " << driveDb;
            }
        }
}

const float plus24 = std::pow(10.0f, 24.0f / 20.0f);

// The ceiling, the drive and the release change while loud noise runs: the output stays under the
// ceiling in force, allowing for its 5 ms ramp and the look-ahead (the highest ceiling of the last
// five blocks), and reaches down to each new ceiling.
TEST(LimiterCeilingTest, HoldsEveryCeilingItIsMovedToWhileTheSignalRuns)
{
    NativeLimiter limiter;
    limiter.prepare(48000.0);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-plus24, plus24);
    const LimiterParameters settings[] = {{12.0f, -1.0f, 50.0f}, {0.0f, -12.0f, 400.0f},
                                          {24.0f, -24.0f, 5.0f}, {6.0f, -6.0f, 1000.0f},
                                          {18.0f, 0.0f, 20.0f},  {3.0f, -18.0f, 120.0f}};
    constexpr int block = 128, blocksPerSetting = 8;
    std::vector<float> ceilings;
    for (int b = 0; b < 6 * blocksPerSetting * 3; ++b)
    {
        const auto& p = settings[static_cast<std::size_t>(b / blocksPerSetting) % std::size(settings)];
        limiter.configure(true, p);
        ceilings.push_back(std::pow(10.0f, p.ceiling / 20.0f));
        float allowed = 0.0f;
        for (std::size_t k = ceilings.size() > 5 ? ceilings.size() - 5 : 0; k < ceilings.size(); ++k)
            allowed = std::max(allowed, ceilings[k]);
        for (int n = 0; n < block; ++n)
        {
            float l = noise(random), r = noise(random);
            limiter.process(l, r);
            ASSERT_LE(std::abs(l), allowed * 1.0001f) << "block " << b;
            ASSERT_LE(std::abs(r), allowed * 1.0001f) << "block " << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, LimiterCeilingTest,
    ::testing::Values(
        SignalCase{
            "Sine", [](int n, std::mt19937&)
            { return plus24 * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1234.5 * n / 48000.0)); }},
        SignalCase{"Square", [](int n, std::mt19937&) { return (n / 53) % 2 == 0 ? plus24 : -plus24; }},
        SignalCase{"Clicks", [](int n, std::mt19937&) { return n % 997 == 0 ? plus24 : 0.01f; }},
        SignalCase{"Noise", [](int, std::mt19937& random)
                   { return std::uniform_real_distribution<float>(-plus24, plus24)(random); }},
        // Held levels settle the gain on the ceiling itself, where rounding could step over it.
        SignalCase{"HeldLevels",
                   [](int n, std::mt19937&)
                   {
                       auto hash = static_cast<std::uint32_t>(n / 300 + 1) * 2654435761u;
                       hash ^= hash >> 15;
                       return 1.0f + 15.0f * static_cast<float>(hash & 0xFFFFFFu) / 16777216.0f;
                   }},
        SignalCase{"QuietThenLoud",
                   [](int n, std::mt19937& random) {
                       return (n < 12000 ? 0.001f : plus24) *
                              std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
                   }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(LimiterMeterTest, DrivenFullScaleSineShowsAboutThirteenDecibels)
{
    NativeLimiter limiter;
    limiter.prepare(48000.0);
    std::vector<float> sine(48000);
    for (std::size_t n = 0; n < sine.size(); ++n)
        sine[n] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(n) / 48000.0));
    const auto out = render(limiter, true, {12.0f, -1.0f, 100.0f}, sine, sine);
    float peak = 0.0f;
    float meter = 0.0f;
    for (std::size_t n = 24000; n < sine.size(); ++n)
    {
        peak = std::max(peak, std::abs(out.left[n]));
        meter = std::max(meter, out.meter[n]);
    }
    EXPECT_LE(peak, std::pow(10.0f, -1.0f / 20.0f));
    EXPECT_GT(peak, 0.88f);
    EXPECT_NEAR(meter, 13.0f, 0.1f);
}

TEST(LimiterMeterTest, SilencedLoudInputReadsTwoHundredFortyDecibels)
{
    NativeLimiter limiter;
    limiter.prepare(48000.0);
    const std::vector<float> huge(400, 1e20f);
    const auto out = render(limiter, true, {24.0f, -24.0f, 100.0f}, huge, huge);
    EXPECT_EQ(out.meter.back(), 240.0f);
}

TEST(LimiterInputTest, NonFiniteSamplesCountAsSilence)
{
    NativeLimiter limiter;
    limiter.prepare(48000.0);
    std::vector<float> input(400, 0.25f);
    input[50] = std::numeric_limits<float>::quiet_NaN();
    input[51] = std::numeric_limits<float>::infinity();
    input[52] = -std::numeric_limits<float>::infinity();
    const auto out = render(limiter, true, {6.0f, -3.0f, 100.0f}, input, input);
    for (std::size_t n = 0; n < input.size(); ++n)
        ASSERT_TRUE(std::isfinite(out.left[n])) << n;
    EXPECT_EQ(out.left[50 + 72], 0.0f);
    EXPECT_EQ(out.left[52 + 72], 0.0f);
}

// Silence after the limiter has come to rest is passed over block by block, and the rest goes a block
// at a time (as the rack runs it); what follows sounds, and meters, exactly as if every sample had
// been processed, on or off.
TEST(LimiterSilenceTest, PassingOverSilenceChangesNothingThatFollows)
{
    std::minstd_rand random(7);
    std::vector<float> input(5 * 48000, 0.0f);
    // Limited bursts, then a quiet one that the release still recovering from them would colour.
    for (const std::size_t start : {std::size_t{0}, std::size_t{100000}, std::size_t{200000}})
        for (std::size_t n = start; n < start + 4800; ++n)
            input[n] =
                (start < 200000 ? 1.0f : 0.02f) * std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on ? "on" : "off");
        const LimiterParameters p{12.0f, -1.0f, 100.0f};
        NativeLimiter every, skipping;
        every.prepare(48000.0);
        skipping.prepare(48000.0);
        const auto reference = render(every, on, p, input, input);
        auto left = input, right = input;
        constexpr std::size_t block = 128;
        int passed = 0;
        for (std::size_t at = 0; at < input.size(); at += block)
        {
            skipping.configure(on, p);
            float meter = 0.0f;
            if (skipping.passSilence(left.data() + at, right.data() + at, static_cast<int>(block)))
                ++passed;
            else
                meter = skipping.processRun(left.data() + at, right.data() + at, static_cast<int>(block));
            float expectedMeter = 0.0f;
            for (std::size_t n = at; n < at + block; ++n)
                expectedMeter = std::max(expectedMeter, reference.meter[n]);
            ASSERT_EQ(meter, expectedMeter) << at;
        }
        EXPECT_GT(passed, 300); // of about 1,700 silent blocks: the release settles first
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(left[n]), std::bit_cast<std::uint32_t>(reference.left[n]))
                << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(right[n]),
                      std::bit_cast<std::uint32_t>(reference.right[n]))
                << n;
        }
    }
}

struct RunCase
{
    const char* name;
    std::vector<std::size_t> lengths; // of the runs, in turn
    // The switch and the settings for run b.
    std::function<std::pair<bool, LimiterParameters>(std::size_t b)> settings;
    std::function<float(std::size_t n, std::mt19937&)> sample;
};

void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

class LimiterRunTest : public ::testing::TestWithParam<RunCase>
{
};

// A block through processRun() sounds and meters to the bit as its samples through process() one at a
// time: the settings that stand are asked once a run, the moving ones sample by sample.
TEST_P(LimiterRunTest, RunEqualsItsSamplesOneAtATime)
{
    const RunCase& c = GetParam();
    constexpr std::size_t length = 6000;
    std::mt19937 random(3);
    std::vector<float> left(length), right(length);
    for (std::size_t n = 0; n < length; ++n)
    {
        left[n] = c.sample(n, random);
        right[n] = -0.6f * c.sample(n + 31, random);
    }
    NativeLimiter runs, samples;
    runs.prepare(48000.0);
    samples.prepare(48000.0);
    auto expected = left, expectedRight = right;
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (std::size_t at = 0, b = 0; at < length; at += c.lengths[b % c.lengths.size()], ++b)
    {
        const auto [on, p] = c.settings(b);
        const std::size_t end = std::min(length, at + c.lengths[b % c.lengths.size()]);
        runs.configure(on, p);
        samples.configure(on, p);
        const float meter = runs.processRun(left.data() + at, right.data() + at, static_cast<int>(end - at));
        float largest = 0.0f;
        for (std::size_t n = at; n < end; ++n)
        {
            samples.process(expected[n], expectedRight[n]);
            largest = std::max(largest, samples.meter());
        }
        ASSERT_EQ(bits(meter), bits(largest)) << "run at " << at;
        ASSERT_EQ(bits(runs.meter()), bits(samples.meter())) << "run at " << at;
        for (std::size_t n = at; n < end; ++n)
        {
            ASSERT_EQ(bits(left[n]), bits(expected[n])) << n;
            ASSERT_EQ(bits(right[n]), bits(expectedRight[n])) << n;
        }
    }
}

// The rack's 5 ms ramps are 240 samples: runs of 100 start, cross and end them within a run.
const auto held = [](std::size_t) { return std::pair{true, LimiterParameters{12.0f, -1.0f, 100.0f}}; };
const auto noise = [](std::size_t, std::mt19937& random)
{ return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random); };

INSTANTIATE_TEST_SUITE_P(
    Cases, LimiterRunTest,
    ::testing::Values(
        RunCase{"LoudNoiseHeldSettings", {128}, held, noise},
        RunCase{"DriveMoves",
                {100},
                [](std::size_t b) {
                    return std::pair{true, LimiterParameters{b % 3 * 9.0f, -1.0f, 100.0f}};
                },
                noise},
        RunCase{"CeilingMoves",
                {100},
                [](std::size_t b) {
                    return std::pair{true, LimiterParameters{12.0f, b % 4 == 1 ? -18.0f : -2.0f, 100.0f}};
                },
                noise},
        RunCase{"SwitchesOnAndOff",
                {100},
                [](std::size_t b) {
                    return std::pair{b % 5 < 2, LimiterParameters{18.0f, -6.0f, 30.0f}};
                },
                noise},
        RunCase{"ReleaseChanges",
                {128},
                [](std::size_t b) {
                    return std::pair{true, LimiterParameters{12.0f, -3.0f, b % 2 == 0 ? 10.0f : 900.0f}};
                },
                noise},
        // Runs of one amid longer ones: what a run holds must not outlast it.
        RunCase{"EverythingMovesInRunsOfOneAndMore",
                {1, 1, 3, 64, 1, 65, 1, 130},
                [](std::size_t b)
                {
                    return std::pair{b % 7 < 4,
                                     LimiterParameters{b % 3 == 0 ? 24.0f : 0.0f, b % 5 < 2 ? -12.0f : 0.0f,
                                                       b % 4 == 0 ? 10.0f : 100.0f}};
                },
                noise},
        RunCase{"EverythingMovesInLongRuns",
                {1000},
                [](std::size_t b) {
                    return std::pair{b % 3 != 1,
                                     LimiterParameters{b * 5.0f, -4.0f * static_cast<float>(b), 50.0f}};
                },
                noise},
        RunCase{"SilenceAndBursts",
                {128},
                held,
                [](std::size_t n, std::mt19937& random) {
                    return n % 2000 < 1000 ? 0.0f
                                           : std::uniform_real_distribution<float>(-4.0f, 4.0f)(random);
                }},
        RunCase{"NonFiniteAndHuge",
                {128},
                held,
                [](std::size_t n, std::mt19937& random)
                {
                    constexpr float values[] = {std::numeric_limits<float>::quiet_NaN(),
                                                std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity(), 3e38f, -1e20f};
                    return n % 37 < 5 ? values[n % 37]
                                      : std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
                }}),
    [](const auto& row) { return std::string(row.param.name); });

// Switching on with 24 dB of drive blends from the delayed dry signal to the limited one over 5 ms.
TEST(LimiterSwitchTest, SwitchingOnFadesTheDriveInOverFiveMilliseconds)
{
    NativeLimiter limiter;
    limiter.prepare(48000.0);
    const LimiterParameters p{24.0f, -6.0f, 100.0f};
    const std::vector<float> quiet(4800, 0.05f);
    render(limiter, false, p, quiet, quiet);
    const auto out = render(limiter, true, p, quiet, quiet, 4800);
    const float ceiling = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_LT(out.left[0], 0.055f);
    EXPECT_GT(out.left[120], 0.1f);
    EXPECT_LT(out.left[120], 0.4f);
    for (std::size_t n = 1; n < 240; ++n)
        ASSERT_GT(out.left[n], out.left[n - 1]) << n;
    // The driven 0.05 (0.79) is limited to the ceiling once the fade has ended.
    EXPECT_NEAR(out.left[239], ceiling, 1e-6f);
    EXPECT_NEAR(out.left[1000], ceiling, 1e-6f);
}
} // namespace
} // namespace pomwick
