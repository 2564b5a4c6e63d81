#include "ovk/audio/PhaseRun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

namespace
{

std::int64_t stepByStep(double& phase, double increment, std::int64_t count)
{
    std::int64_t wraps = 0;
    for (std::int64_t i = 0; i < count; ++i)
    {
        phase += increment;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            ++wraps;
        }
    }
    return wraps;
}

void expectSame(double phase, double increment, std::int64_t count)
{
    double expected = phase, actual = phase;
    const auto expectedWraps = stepByStep(expected, increment, count);
    const auto actualWraps = ovk::audio::advancePhase(actual, increment, count);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << "phase " << phase << " increment " << increment << " count " << count;
    ASSERT_EQ(actualWraps, expectedWraps) << "phase " << phase << " increment " << increment;
}

} // namespace

// Rates of sweeps and clocks (0.05 Hz .. 50 Hz at 8 kHz .. 384 kHz, tempo-locked steps) from
// anywhere in the cycle, over blocks and over minutes.
TEST(PhaseRunTest, MovesExactlyAsStepByStep)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 3000; ++trial)
    {
        const double rate = std::exp(std::log(0.05) + unit(random) * std::log(1000.0));
        const double sampleRate = std::exp(std::log(8000.0) + unit(random) * std::log(48.0));
        const double phase = trial % 7 == 0 ? 0.0 : unit(random);
        const std::int64_t count =
            trial % 5 == 0 ? 200000 : 1 + static_cast<std::int64_t>(unit(random) * 700);
        expectSame(phase, rate / sampleRate, count);
    }
}

// Steps of exactly half a last bit round to even and alternate; binade edges, steps near a whole
// cycle, steps too small to move the phase, and values that are no phase at all.
TEST(PhaseRunTest, EdgeStepsMatchStepByStep)
{
    const double lastBitAtHalf = 0x1p-53;
    for (const double increment : {1.5 * lastBitAtHalf, 2.5 * lastBitAtHalf, 0.5 * lastBitAtHalf,
                                   0.25 * lastBitAtHalf, 3.0 * lastBitAtHalf + 0.5 * lastBitAtHalf, 0.999999,
                                   0.5, 1.0, 1.5, 0x1p-30, 1e-300, 0.0, -1e-3, 1.0 / 3.0})
        for (const double phase : {0.0, 0.5, 0.5 - 0x1p-54, 0.75, 1.0 - 0x1p-53, 0.25, 1e-310, 0.999, 0.1})
            for (const std::int64_t count :
                 {std::int64_t{1}, std::int64_t{2}, std::int64_t{128}, std::int64_t{5000}})
                expectSame(phase, increment, count);
}
