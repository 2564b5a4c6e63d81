/*
 * Runs test signals through the limiter core and checks the limited output and the gain it
 * reports. The core works in place and delays the audio by the look-ahead, so the sample written
 * back at n belongs to the input at n - lookAhead, while the gain already reacts to the sample
 * just given. Each test prepares the core, then sets its release, then processes. Most tests use
 * the run helper, which makes one call per sample to obtain a gain for each; the call tests
 * compare longer calls with such single-sample calls on a second core in the same state.
 */
#include "ovk/ceiling/CeilingLimiterCore.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace ovk::ceiling
{
namespace
{
using pomwick::test::rate;
// In samples. It is the delay of the audio and also the length of the gain ramp ahead of a peak.
constexpr int lookAhead = 72;

// Passes the same release three times with zero dependence on the program, so recovery follows one
// known time. The first time is a twentieth of it, for example 5 ms for a release of 100 ms.
void configureFor(CeilingLimiterCore& core, float releaseMs)
{
    core.configureRelease(0.05f * releaseMs, releaseMs, releaseMs, releaseMs, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

// Holds one output sample and one gain for each input sample, both indexed by the time of the
// call.
struct Run
{
    std::vector<float> output;
    std::vector<float> gain;
};

// The signal through the core one sample at a time; `detector` drives the gain when given.
Run run(CeilingLimiterCore& core, const std::vector<float>& signal, float ceiling,
        const std::vector<float>* detector = nullptr)
{
    Run result;
    for (std::size_t n = 0; n < signal.size(); ++n)
    {
        // The core overwrites its buffer, so it works on a copy and the caller's signal stays as
        // it was.
        float x = signal[n];
        const float* d = detector != nullptr ? &(*detector)[n] : nullptr;
        // A call's result is the smallest gain within it, which for a single sample is that
        // sample's own gain.
        result.gain.push_back(core.process(&x, nullptr, d, nullptr, 1, ceiling));
        result.output.push_back(x);
    }
    return result;
}

TEST(CeilingLimiterCoreTest, QuietSignalComesOutLateByTheLookAheadAndUnchanged)
{
    CeilingLimiterCore core;
    core.prepare(rate, lookAhead);
    configureFor(core, 100.0f);
    std::vector<float> input(400, 0.0f);
    input[50] = 0.5f;
    input[51] = -0.25f;
    const auto result = run(core, input, 1.0f);
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        // The impulse at 50 is expected at 122. Equality is exact, so the gain must be exactly 1
        // below the ceiling. The condition also keeps the unsigned subtraction from wrapping for
        // the first 72 samples.
        const float expected = n >= lookAhead ? input[n - lookAhead] : 0.0f;
        ASSERT_EQ(result.output[n], expected) << n;
    }
}

// A named generator: it gets the sample index and a random engine shared over the whole signal,
// which the periodic signals ignore.
struct SignalCase
{
    const char* name;
    std::function<float(int, std::mt19937&)> sample;
};

class CeilingLimiterSignalTest : public ::testing::TestWithParam<SignalCase>
{
};

TEST_P(CeilingLimiterSignalTest, NeverExceedsTheCeiling)
{
    for (const float ceiling : {1.0f, 0.5f, 0.063f})
    {
        // A new core and a reseeded engine for each ceiling keep the passes independent and give
        // them the same input.
        CeilingLimiterCore core;
        core.prepare(rate, lookAhead);
        configureFor(core, 50.0f);
        std::mt19937 random(11);
        std::vector<float> input(48000);
        for (int n = 0; n < static_cast<int>(input.size()); ++n)
            input[static_cast<std::size_t>(n)] = GetParam().sample(n, random);
        const auto result = run(core, input, ceiling);
        // There is no tolerance: a sample even one rounding step above the ceiling fails.
        for (const float y : result.output)
            ASSERT_LE(std::abs(y), ceiling);
    }
}

// 24 dB above 1, about 15.85. Against the lowest ceiling of 0.063 the gain has to fall to about
// 0.004.
const float loud = std::pow(10.0f, 24.0f / 20.0f);

// The square keeps a constant magnitude while its sign flips every 40 samples, the clicks put two
// opposite peaks next to each other in silence, and the rising bursts bring a new highest
// magnitude with each sample until they drop to zero after 4000. The last argument turns the case
// name into the test name, so names must be valid there.
INSTANTIATE_TEST_SUITE_P(
    Signals, CeilingLimiterSignalTest,
    ::testing::Values(
        SignalCase{"Sine",
                   [](int n, std::mt19937&) {
                       return loud * static_cast<float>(std::sin(2.0 * std::numbers::pi * 997.0 * n / rate));
                   }},
        SignalCase{"Square", [](int n, std::mt19937&) { return (n / 40) % 2 == 0 ? loud : -loud; }},
        SignalCase{"Clicks", [](int n, std::mt19937&)
                   { return n % 1500 == 0 ? loud : (n % 1500 == 1 ? -loud : 0.0f); }},
        SignalCase{"Noise", [](int, std::mt19937& random)
                   { return std::uniform_real_distribution<float>(-loud, loud)(random); }},
        SignalCase{"RisingBursts", [](int n, std::mt19937&)
                   { return static_cast<float>(n % 4000) / 4000.0f * loud * (n % 2 == 0 ? 1.0f : -1.0f); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CeilingLimiterCoreTest, GainRampsStraightDownOverTheLookAheadBeforeAPeak)
{
    CeilingLimiterCore core;
    core.prepare(rate, lookAhead);
    configureFor(core, 100.0f);
    constexpr std::size_t click = 30000;
    // The detector alone decides the gain here, so the constant signal of 0.2 has no influence on
    // the ramp.
    std::vector<float> detector(click + 400, 0.1f);
    detector[click] = 4.0f;
    const std::vector<float> signal(detector.size(), 0.2f);
    const auto result = run(core, signal, 1.0f, &detector);

    EXPECT_FLOAT_EQ(result.gain[click - 1], 1.0f);
    EXPECT_LT(result.gain[click], 1.0f);
    // A straight ramp from 1 down to the required 0.25, reached on the sample that leaves the delay.
    for (std::size_t k = 0; k < lookAhead; ++k)
    {
        // The gain already moves on the call that brings in the peak: k = 0 gives 1 - 0.75 / 72,
        // about 0.9896, k = 35 gives 0.625 and k = 71 gives 0.25.
        const float expected = 1.0f - 0.75f * static_cast<float>(k + 1) / lookAhead;
        ASSERT_NEAR(result.gain[click + k], expected, 1e-5f) << k;
    }
    // This call puts out the delayed signal sample from the time of the peak, so the gain must
    // still be fully down.
    EXPECT_NEAR(result.gain[click + lookAhead], 0.25f, 1e-6f);
}

struct CallCase
{
    const char* name;
    int length;       // samples a call
    bool stereo;      // the right lane too, each lane on its own detector
    bool moving;      // a ceiling for each sample instead of one for the call
    float dependence; // of the release on the program
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* out)
{
    *out << c.name;
}

class CeilingLimiterCallTest : public ::testing::TestWithParam<CallCase>
{
};

// A call over many samples limits and reports to the bit as its samples one call each, with the
// sample's own ceiling: the stages run a chunk at a time and hold their divisions while the operands
// stand.
TEST_P(CeilingLimiterCallTest, CallEqualsItsSamplesOneAtATime)
{
    const CallCase& c = GetParam();
    constexpr std::size_t length = 5000;
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> left(length), right(length), detectLeft(length), detectRight(length), ceilings(length);
    for (std::size_t n = 0; n < length; ++n)
    {
        // Quiet, loud and silent stretches, so that the window's peak and the box both stand and move.
        const float level = n % 1500 < 500 ? 0.1f : (n % 1500 < 1200 ? loud : 0.0f);
        left[n] = level * unit(random);
        right[n] = 0.5f * level * unit(random);
        detectLeft[n] = 1.3f * left[n];
        // The right detector gets a spike every 300 samples, also in quiet and silent stretches,
        // so it asks for gain reduction where the audio itself does not.
        detectRight[n] = n % 300 == 0 ? loud : right[n];
        ceilings[n] =
            c.moving ? 0.5f + 0.4f * static_cast<float>(std::sin(0.01 * static_cast<double>(n))) : 0.7f;
    }
    CeilingLimiterCore calls, samples;
    for (auto* core : {&calls, &samples})
    {
        core->prepare(rate, lookAhead);
        core->configureRelease(5.0f, 100.0f, 20.0f, 400.0f, c.dependence, 0.5f, 0.0f, 0.0f, 0.0f);
    }
    // Copied before the first call, because both cores overwrite their audio buffers and must
    // start from the same input.
    auto expectedLeft = left, expectedRight = right;
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const auto step = static_cast<std::size_t>(c.length);
    for (std::size_t at = 0; at < length; at += step)
    {
        // The last call may be shorter: with 97 samples a call, 51 calls cover 4947 and the last
        // takes 53.
        const std::size_t end = std::min(length, at + step);
        const int count = static_cast<int>(end - at);
        float* r = c.stereo ? right.data() + at : nullptr;
        const float* dl = c.stereo ? detectLeft.data() + at : nullptr;
        const float* dr = c.stereo ? detectRight.data() + at : nullptr;
        // The two overloads take either a pointer to one ceiling per sample or a single value. The
        // single value matches the per-sample reference because ceilings is 0.7 throughout when it
        // does not move.
        const float smallest = c.moving
                                   ? calls.process(left.data() + at, r, dl, dr, count, ceilings.data() + at)
                                   : calls.process(left.data() + at, r, dl, dr, count, ceilings[at]);
        // Starting from 1 assumes that the gain never exceeds 1, so a call without limiting must
        // report exactly 1.
        float expectedSmallest = 1.0f;
        for (std::size_t n = at; n < end; ++n)
            expectedSmallest = std::min(
                expectedSmallest, samples.process(&expectedLeft[n], c.stereo ? &expectedRight[n] : nullptr,
                                                  c.stereo ? &detectLeft[n] : nullptr,
                                                  c.stereo ? &detectRight[n] : nullptr, 1, ceilings[n]));
        ASSERT_EQ(bits(smallest), bits(expectedSmallest)) << "call at " << at;
        // Comparing bit patterns also tells 0.0 from -0.0. In the mono cases neither core receives
        // the right lane, so both copies still hold the input there.
        for (std::size_t n = at; n < end; ++n)
        {
            ASSERT_EQ(bits(left[n]), bits(expectedLeft[n])) << n;
            ASSERT_EQ(bits(right[n]), bits(expectedRight[n])) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, CeilingLimiterCallTest,
                         ::testing::Values(CallCase{"MonoBlocks", 128, false, false, 0.0f},
                                           CallCase{"MonoOddLengths", 97, false, false, 0.0f},
                                           CallCase{"StereoDetectorsLongCalls", 1000, true, false, 0.0f},
                                           CallCase{"MovingCeiling", 128, true, true, 0.0f},
                                           CallCase{"MovingCeilingOneSampleCalls", 1, false, true, 0.0f},
                                           CallCase{"ProgramDependentRelease", 200, true, true, 0.8f}),
                         [](const auto& row) { return std::string(row.param.name); });

class CeilingLimiterReleaseTest : public ::testing::TestWithParam<float>
{
};

// After the peak has left the window the gain returns toward 1 with about the release time.
TEST_P(CeilingLimiterReleaseTest, RecoversWithTheReleaseTime)
{
    const float releaseMs = GetParam();
    CeilingLimiterCore core;
    core.prepare(rate, lookAhead);
    configureFor(core, releaseMs);
    constexpr std::size_t click = 48000;
    const auto releaseSamples = static_cast<std::size_t>(rate * static_cast<double>(releaseMs) * 0.001);
    // Five release times after the click leave room for the gain to pass the target even if
    // recovery is too slow.
    std::vector<float> detector(click + 5 * releaseSamples + 1000, 0.1f);
    detector.at(click) = 4.0f;
    const std::vector<float> signal(detector.size(), 0.2f);
    const auto result = run(core, signal, 1.0f, &detector);

    const std::size_t windowEnd = click + 3 * lookAhead;
    const float lowest = result.gain[click + lookAhead];
    // An exponential return has covered all but 1/e of the distance after one time constant. From
    // a lowest gain of 0.25 the target is 1 - 0.75 / e, about 0.724.
    const float oneTimeConstant = 1.0f - (1.0f - lowest) / static_cast<float>(std::numbers::e);
    std::size_t reached = windowEnd;
    // If the target is not reached the loop ends at the end of the signal, which gives more than
    // five release times and fails the check below.
    while (reached < result.gain.size() && result.gain[reached] < oneTimeConstant)
        ++reached;
    // Time counts from two look-aheads after the click, while the search starts at three, so the
    // unsigned difference is at least 72 and cannot wrap. A release of 10 ms may measure 8 to 12
    // ms.
    const double measuredMs = static_cast<double>(reached - (click + 2 * lookAhead)) / rate * 1000.0;
    EXPECT_NEAR(measuredMs, static_cast<double>(releaseMs), 0.2 * static_cast<double>(releaseMs));
}

INSTANTIATE_TEST_SUITE_P(Releases, CeilingLimiterReleaseTest, ::testing::Values(10.0f, 100.0f, 1000.0f));
} // namespace
} // namespace ovk::ceiling
