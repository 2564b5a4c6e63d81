/*
 * Checks modulation in three steps: the LFO clocks alone, the per-voice modulation, controller and
 * timbre calculations, and the sound of a whole instrument. The lower steps compare values with
 * closed formulas, or compare runs of many samples with as many single steps, often bit for bit.
 * The rendered tests set parameters on a harness, send events, render, and read pitch or spectrum
 * back from the left channel. Clocks and voices carry state from call to call, so the two sides of
 * a comparison must receive the same settings, events and number of samples in the same order.
 */
#include "pomwick/model/PerformanceTimbre.h"
#include "pomwick/voice/ControllerVoice.h"
#include "pomwick/voice/LfoClock.h"
#include "pomwick/voice/ModulationVoice.h"
#include "pomwick/voice/NoteSeed.h"
#include "pomwick_test/TestConstants.h"

#include "FrequencyReadings.h"
#include "InstrumentHarness.h"
#include "PitchCurve.h"
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/RealtimeScope.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

using namespace pomwick;
using pomwick::test::Harness;
using pomwick::test::PitchCurve;
using pomwick::test::sketchOf;

namespace
{
using pomwick::test::rate;

// Sets no more than the switch and the rate. Shape, start phase, polarity and mode keep their
// defaults, which the tests here use as a per-voice, bipolar sine from phase 0.
LfoParameters sineLfo(float hz)
{
    LfoParameters lfo;
    lfo.on = true;
    lfo.hz = hz;
    return lfo;
}

// The values of a clock over `samples` samples, with the times they belong to.
struct ClockRun
{
    std::vector<double> times, values;
};

// Collects one value per call, with `n` as both the sample's time and its index in the host's
// block. The clock is taken by reference, so its phase can still be read after the run.
ClockRun runClock(LfoClock& clock, const LfoParameters& lfo, double sampleRate, int samples,
                  Timing timing = {}, unsigned seed = 1, bool shared = false)
{
    ClockRun run;
    for (int n = 0; n < samples; ++n)
    {
        run.times.push_back(n / sampleRate);
        run.values.push_back(clock.next(lfo, sampleRate, timing, n, seed, shared));
    }
    return run;
}

// A Wave sine at note 69 (440 Hz) alone: the Object layer weighed out by the balance.
Harness waveSine()
{
    Harness h;
    h.parameters.set(control::Id::balance, 0.0f).set(sound::Id::bodyWave, 2.0f);
    return h;
}
// The Object layer alone (balance 1) playing a recorded 440 Hz sine whose root is note 69: what
// moves its pitch shows on the sine as on the Wave's.
Harness objectSine()
{
    auto sine = std::make_shared<Source>();
    // Four seconds outlast the longest test here: a note of 1.3 s swung up to an octave reads at
    // most 2.6 s of the recording.
    sine->left.resize(static_cast<std::size_t>(rate * 4.0));
    for (std::size_t n = 0; n < sine->left.size(); ++n)
        sine->left[n] = 0.5f * static_cast<float>(
                                   std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(n) / rate));
    Harness h;
    h.source = sine;
    h.patch.source = sine;
    // With the root at the played note the recording runs at its own speed, so 440 Hz is the zero
    // line of the pitch curve.
    h.patch.rootNote = 69;
    h.parameters.set(control::Id::balance, 1.0f);
    return h;
}
} // namespace

// ------------------------------------------------------------------------------------------------
// LFO clocks

TEST(LfoClock, RunsAtItsFreeRateOrTheTempoDivision)
{
    struct Case
    {
        const char* name;
        bool tempo;
        float hz;
        int division;
        double bpm;
        double expectedHz;
    };
    // A tempo division runs at bpm / 60 * 2^(division - 3) Hz. At 120 bpm a beat, division 3,
    // gives 2 Hz and a sixteenth, division 5, gives 2 * 4 = 8 Hz. Division 9 is taken as 6 and
    // gives 16 Hz, and free rates are held between 0.02 and 20 Hz.
    for (const Case c :
         {Case{"free 3 Hz", false, 3.0f, 3, 120.0, 3.0},
          Case{"free 0.001 Hz runs at the slowest rate", false, 0.001f, 3, 120.0, 0.02},
          Case{"free 50 Hz runs at the fastest rate", false, 50.0f, 3, 120.0, 20.0},
          Case{"two bars at 120 bpm", true, 3.0f, 0, 120.0, 0.25}, Case{"one bar", true, 3.0f, 1, 120.0, 0.5},
          Case{"a half note", true, 3.0f, 2, 120.0, 1.0}, Case{"a beat", true, 3.0f, 3, 120.0, 2.0},
          Case{"an eighth", true, 3.0f, 4, 120.0, 4.0}, Case{"a sixteenth", true, 3.0f, 5, 120.0, 8.0},
          Case{"a 32nd", true, 3.0f, 6, 120.0, 16.0},
          Case{"divisions beyond the table take its ends", true, 3.0f, 9, 120.0, 16.0},
          Case{"a tempo below 20 bpm counts as 20", true, 3.0f, 3, 5.0, 20.0 / 60.0}})
    {
        SCOPED_TRACE(c.name);
        // A low clock rate keeps the slowest case short; the clock takes any rate.
        constexpr double clockRate = 4000.0;
        LfoParameters lfo = sineLfo(c.hz);
        lfo.tempo = c.tempo;
        lfo.division = c.division;
        Timing timing;
        timing.bpm = c.bpm;
        LfoClock clock;
        // Each case covers 3.2 cycles, enough for whole periods between crossings. The slowest,
        // 0.02 Hz, needs 4000 * 3.2 / 0.02 = 640000 samples; the fastest, 20 Hz, needs 640.
        const auto samples = static_cast<int>(clockRate * 3.2 / c.expectedHz);
        const ClockRun run = runClock(clock, lfo, clockRate, samples, timing);
        // The rate is measured from the times at which the values cross 0 and must agree within
        // 0.1 percent.
        EXPECT_NEAR(1.0 / test::crossingPeriod(run.times, run.values, 0.0), c.expectedHz,
                    c.expectedHz * 1e-3);
    }
}

TEST(LfoClock, ShapesPhaseAndPolarity)
{
    struct Case
    {
        const char* name;
        int shape;
        float phase;
        bool unipolar;
        // Values at the start and at each quarter of the first cycle.
        std::array<float, 4> quarters;
    };
    // The start phase shifts the shape within its cycle: 90 of 360 degrees moves a sine on by a
    // quarter, so its first value is 1. Unipolar maps v to (v + 1) / 2, which takes the sine's 0,
    // 1, 0, -1 to 0.5, 1, 0.5, 0.
    for (const Case c :
         {Case{"sine", 0, 0.0f, false, {0.0f, 1.0f, 0.0f, -1.0f}},
          Case{"sine from 90 degrees starts at its peak", 0, 90.0f, false, {1.0f, 0.0f, -1.0f, 0.0f}},
          Case{"triangle", 1, 0.0f, false, {-1.0f, 0.0f, 1.0f, 0.0f}},
          Case{"rising saw", 2, 0.0f, false, {-1.0f, -0.5f, 0.0f, 0.5f}},
          Case{"square", 3, 0.0f, false, {1.0f, 1.0f, -1.0f, -1.0f}},
          Case{"square from 180 degrees", 3, 180.0f, false, {-1.0f, -1.0f, 1.0f, 1.0f}},
          Case{"unipolar sine", 0, 0.0f, true, {0.5f, 1.0f, 0.5f, 0.0f}},
          Case{"unipolar square", 3, 0.0f, true, {1.0f, 1.0f, 0.0f, 0.0f}}})
    {
        SCOPED_TRACE(c.name);
        LfoParameters lfo = sineLfo(1.0f);
        lfo.shape = c.shape;
        lfo.phase = c.phase;
        lfo.unipolar = c.unipolar;
        LfoClock clock;
        // 1 Hz at 1000 samples a second makes a cycle of 1000 samples, so the quarters fall
        // exactly on samples 0, 250, 500 and 750. The first value belongs to phase 0, because the
        // clock advances after it has given its value.
        const ClockRun run = runClock(clock, lfo, 1000.0, 1000);
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(run.values[static_cast<std::size_t>(250 * q)],
                        c.quarters[static_cast<std::size_t>(q)], 1e-6)
                << "quarter " << q;
    }

    LfoParameters off = sineLfo(1.0f);
    off.on = false;
    // Polarity must not leak through the switch: a unipolar LFO that is off gives 0, not the 0.5
    // that the mapping would make of a zero.
    off.unipolar = true;
    LfoClock clock;
    const ClockRun silent = runClock(clock, off, 1000.0, 300);
    EXPECT_TRUE(std::all_of(silent.values.begin(), silent.values.end(), [](double v) { return v == 0.0; }));
    // 300 samples at 1 Hz and 1000 samples a second are 0.3 of a cycle, moved on although each
    // value was 0.
    EXPECT_NEAR(clock.phase, 0.3, 1e-9) << "an LFO that is off still keeps time";
}

// The sine shape runs by rotation between exact starts and the sample-and-hold keeps its cycle's
// value: over minutes, through changes of rate, start phase and seed and spells switched off (or on
// another shape), each value stays what the clock's phase and cycle give.
TEST(LfoClock, SineAndHeldShapesFollowThePhaseThroughRateChangesAndPauses)
{
    // Shape 0 is the sine and shape 4 the sample-and-hold.
    for (const int shape : {0, 4})
    {
        SCOPED_TRACE(shape);
        LfoParameters lfo = sineLfo(5.0f);
        LfoClock clock;
        double worst = 0.0;
        // Two minutes at 48 kHz, 5760000 samples, give rounding errors time to add up. The periods
        // of the changes below differ, so that they meet in many combinations.
        for (int n = 0; n < 48000 * 120; ++n)
        {
            // Once a second the rate takes the next of seven values from 0.5 to 17.9 Hz.
            if (n % 48000 == 0)
                lfo.hz = 0.5f + static_cast<float>((n / 48000) % 7) * 2.9f;
            if (n % 150000 == 0)
                lfo.phase = static_cast<float>((n / 150000) % 5) * 77.0f;
            lfo.on = n % 200000 >= 30000; // off for a while now and then, the phase still moving
            // The first 40000 of every 700000 samples play a saw instead, so the tested shape has
            // to pick up again from a phase that moved on without it.
            lfo.shape = n % 700000 < 40000 ? 2 : shape;
            const unsigned seed = 1u + static_cast<unsigned>(n / 333333);
            // Phase and cycle are read before the call, because `next` gives the value at the
            // present phase and then advances both.
            const double phase = clock.phase;
            const std::int64_t cycles = clock.cycles;
            const float value = clock.next(lfo, 48000.0, {}, n, seed, false);
            // Samples that are off or on the other shape are not compared, but they have still
            // moved the clock.
            if (!lfo.on || lfo.shape != shape)
                continue;
            // The start phase can carry a value into the next cycle: phase 0.9 with 154 degrees
            // gives 0.9 + 0.428 = 1.328. The sine does not notice, but the held value must then
            // come from cycle + 1, which the floor below supplies.
            const double shifted = phase + static_cast<double>(lfo.phase) / 360.0;
            const double exact = shape == 0
                                     ? std::sin(2.0 * std::numbers::pi * shifted)
                                     : static_cast<double>(LfoClock::heldValue(
                                           seed, cycles + static_cast<std::int64_t>(std::floor(shifted))));
            worst = std::max(worst, std::abs(static_cast<double>(value) - exact));
        }
        EXPECT_LT(worst, 1e-7);
    }
}

// The same pair of LFOs is played three ways: both clocks in one call, each clock in a run of its
// own, and sample by sample. The last is the reference that the other two must match in every bit.
TEST(LfoClock, RunsOfOneOrTwoClocksGiveTheValuesOfNextToTheBit)
{
    struct Case
    {
        const char* name;
        LfoParameters a, b;
    };
    const auto shaped = [](float hz, int shape, bool unipolar, float phase)
    {
        LfoParameters lfo = sineLfo(hz);
        lfo.shape = shape;
        lfo.unipolar = unipolar;
        lfo.phase = phase;
        return lfo;
    };
    LfoParameters off = sineLfo(3.0f);
    off.on = false;
    for (const Case& c :
         {Case{"a sine beside a sample-and-hold", shaped(5.0f, 0, false, 0.0f), shaped(7.0f, 4, false, 0.0f)},
          Case{"a sample-and-hold beside a sine, unipolar", shaped(9.0f, 4, true, 30.0f),
               shaped(0.3f, 0, true, 90.0f)},
          Case{"two sines", shaped(5.0f, 0, false, 45.0f), shaped(11.0f, 0, false, 0.0f)},
          Case{"two sample-and-holds", shaped(20.0f, 4, false, 0.0f), shaped(13.0f, 4, true, 0.0f)},
          Case{"a triangle beside a sine", shaped(4.0f, 1, false, 0.0f), shaped(6.0f, 0, false, 0.0f)},
          Case{"a sine beside a clock that is off", shaped(4.0f, 0, false, 0.0f), off}})
    {
        SCOPED_TRACE(c.name);
        // Three independent pairs of clocks, kept across the runs. A state left wrong at the end
        // of one run would therefore show in the values of the next.
        std::array<LfoClock, 2> both{}, one{}, single{};
        int at = 0;
        // Runs across the sine's resyncs (every 256 samples), with the rates changing between them.
        const std::array<int, 9> lengths{1, 255, 2, 64, 300, 7, 513, 64, 129};
        // The first two runs add up to 256 samples, so the second ends exactly where a resync
        // falls; the runs of 300 and 513 cross such places inside.
        for (std::size_t r = 0; r < lengths.size(); ++r)
        {
            LfoParameters a = c.a, b = c.b;
            // From the sixth run on, at sample 622, clock a runs half as fast again and clock b is
            // shifted by 20 degrees, so a value carried over from the earlier settings would show.
            if (r >= 5)
            {
                a.hz *= 1.5f;
                b.phase += 20.0f;
            }
            const int n = lengths[r];
            // The step belongs to the run's settings and tempo, so it is worked out again after
            // the settings may have changed. All three ways are given the same one.
            const LfoClock::Step stepA = LfoClock::stepOf(a, rate, {}), stepB = LfoClock::stepOf(b, rate, {});
            std::vector<float> bothA(static_cast<std::size_t>(n)), bothB(bothA), oneA(bothA), oneB(bothA);
            LfoClock::runBoth(both[0], a, stepA, 3u, both[1], b, stepB, 4u, rate, {}, 0, false, bothA.data(),
                              bothB.data(), n);
            one[0].run(a, stepA, rate, {}, 0, 3u, false, oneA.data(), n);
            one[1].run(b, stepB, rate, {}, 0, 4u, false, oneB.data(), n);
            for (int i = 0; i < n; ++i, ++at)
            {
                const auto k = static_cast<std::size_t>(i);
                const float valueA = single[0].next(a, stepA, rate, {}, i, 3u, false);
                // The sample index starts at 0 in each run, as it does for the run calls, while
                // `at` counts through all runs for the message.
                const float valueB = single[1].next(b, stepB, rate, {}, i, 4u, false);
                // Comparing the bits is stricter than comparing floats, which would let +0 pass
                // for -0.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(bothA[k]), std::bit_cast<std::uint32_t>(valueA)) << at;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(bothB[k]), std::bit_cast<std::uint32_t>(valueB)) << at;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(oneA[k]), std::bit_cast<std::uint32_t>(valueA)) << at;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(oneB[k]), std::bit_cast<std::uint32_t>(valueB)) << at;
            }
        }
        for (std::size_t k = 0; k < 2; ++k)
        {
            // Equal values are not enough: phase and cycle count must agree too, or later values
            // could drift apart after the last run.
            EXPECT_EQ(both[k].phase, single[k].phase);
            EXPECT_EQ(both[k].cycles, single[k].cycles);
            EXPECT_EQ(one[k].phase, single[k].phase);
        }
    }
}

TEST(LfoClock, SampleAndHoldHoldsEachCycleAndRepeatsForTheSameSeed)
{
    LfoParameters lfo = sineLfo(10.0f);
    lfo.shape = 4;
    const auto run = [&](unsigned seed)
    {
        LfoClock clock;
        // 10 Hz at 1000 samples a second makes cycles of 100 samples, so 6400 samples hold 64
        // whole cycles. Every call starts a new clock, which leaves the seed as the one thing that
        // can differ.
        return runClock(clock, lfo, 1000.0, 6400, {}, seed).values;
    };
    const auto first = run(7), again = run(7), other = run(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);

    std::vector<double> held;
    for (std::size_t cycle = 0; cycle < 64; ++cycle)
    {
        // Cycle k covers samples 100k to 100k + 99, and each of them must equal the first.
        const auto begin = first.begin() + static_cast<std::ptrdiff_t>(100 * cycle);
        EXPECT_TRUE(std::all_of(begin, begin + 100, [&](double v) { return v == *begin; }))
            << "cycle " << cycle;
        held.push_back(*begin);
    }
    const auto [low, high] = std::minmax_element(held.begin(), held.end());
    EXPECT_GE(*low, -1.0);
    EXPECT_LE(*high, 1.0);
    EXPECT_LT(*low, -0.5) << "the values spread over the range";
    EXPECT_GT(*high, 0.5);
    // Finding no equal neighbours means that each of the 64 cycles draws a value different from
    // the one before it.
    EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end()) << "a new value every cycle";
}

TEST(LfoClock, ASharedClockLockedToTheHostFollowsItsPosition)
{
    // A one-beat sine at 120 bpm: a quarter of a beat into the host's timeline it stands at its peak.
    struct Case
    {
        const char* name;
        int mode;
        bool shared, tempo, hasPpq, hasSamples, playing;
        double ppq;
        std::int64_t samples;
        int sampleIndex;
        float expected;
    };
    // Mode 2 locks a shared clock to the host, and mode 1 lets it run freely. At 120 bpm sample
    // 6000 is 0.125 s or a quarter beat later, so a playing host at position 0 gives sin(2 pi *
    // 0.25) = 1. A stopped host at 0.75 stays there and gives -1 whatever the sample index.
    for (const Case c :
         {Case{"a quarter beat in", 2, true, true, true, false, true, 0.25, 0, 0, 1.0f},
          Case{"a later sample of the call moves with the playhead", 2, true, true, true, false, true, 0.0, 0,
               6000, 1.0f},
          Case{"a stopped host holds the position", 2, true, true, true, false, false, 0.75, 0, 6000, -1.0f},
          Case{"a whole number of beats in", 2, true, true, true, false, true, 7.0, 0, 0, 0.0f},
          Case{"the free rate follows the host's samples", 2, true, false, false, true, true, 0.0, 6000, 0,
               1.0f},
          Case{"without a host position the clock keeps its own", 2, true, true, false, false, true, 0.25, 0,
               0, 0.0f},
          Case{"a per-voice clock never locks", 2, false, true, true, false, true, 0.25, 0, 0, 0.0f},
          Case{"a free-running shared clock never locks", 1, true, true, true, false, true, 0.25, 0, 0,
               0.0f}})
    {
        SCOPED_TRACE(c.name);
        // The free rate of 2 Hz equals a beat at 120 bpm, so 6000 host samples at 48 kHz also make
        // a quarter cycle: 6000 / 48000 * 2 = 0.25.
        LfoParameters lfo = sineLfo(2.0f);
        lfo.mode = c.mode;
        lfo.tempo = c.tempo;
        lfo.division = 3;
        Timing timing;
        timing.bpm = 120.0;
        timing.ppq = c.ppq;
        timing.samples = c.samples;
        timing.hasPpq = c.hasPpq;
        timing.hasSamples = c.hasSamples;
        timing.playing = c.playing;
        LfoClock clock;
        // This is the first value of a new clock. One that does not lock is therefore at phase 0
        // and gives 0, which is how the unlocked cases are told apart.
        EXPECT_NEAR(clock.next(lfo, rate, timing, c.sampleIndex, 1, c.shared), c.expected, 1e-5);
    }
}

// ------------------------------------------------------------------------------------------------
// The modulation voice

TEST(ModulationVoice, RoutesAddTheirSourceAtTheirTargetsRange)
{
    // LFO 1 as a unipolar square at its slowest rate gives a steady 1 for the first 25 seconds.
    ModulationParameters base;
    // At 0.02 Hz a cycle lasts 50 s. The square stays in its upper half for the first 25 s, far
    // longer than any run here, so the source reads exactly 1 and a result shows depth times
    // range.
    base.lfo1 = sineLfo(0.02f);
    base.lfo1.shape = 3;
    base.lfo1.unipolar = true;
    using Route = ModulationParameters::Route;
    struct Case
    {
        const char* name;
        std::array<Route, 4> routes;
        ModulationValues expected;
    };
    // Builds the expected result. Offsets such as pitch and cutoff rest at 0, while the level
    // factors rest at 1, since they multiply.
    const auto values = [](float pitch, float cutoff, float width, float utilityCutoff, float wave,
                           float utility, float object, bool active)
    {
        ModulationValues v;
        v.pitch = pitch;
        v.waveCutoff = cutoff;
        v.pulseWidth = width;
        v.utilityCutoff = utilityCutoff;
        v.waveLevel = wave;
        v.utilityLevel = utility;
        v.objectLevel = object;
        v.anyRouteActive = active;
        return v;
    };
    // A route is source, target and depth. At depth 1 the ranges are 12 for pitch, 5 for the
    // cutoffs, 45 for the pulse width and 1 for a level factor, so pitch at 0.5 gives 6. Sums are
    // limited after adding: three full pulse width routes would make 135 and stop at 48, and two
    // on a level would make 1 + 2 = 3 and stop at 2.
    for (const Case& c :
         {Case{"pitch", {Route{1, 1, 0.5f}}, values(6.0f, 0, 0, 0, 1, 1, 1, true)},
          Case{"Wave cutoff", {Route{1, 2, -1.0f}}, values(0, -5.0f, 0, 0, 1, 1, 1, true)},
          Case{"pulse width", {Route{1, 3, 1.0f}}, values(0, 0, 45.0f, 0, 1, 1, 1, true)},
          Case{"Wave level", {Route{1, 4, 0.5f}}, values(0, 0, 0, 0, 1.5f, 1, 1, true)},
          Case{"Utility cutoff", {Route{1, 5, 0.2f}}, values(0, 0, 0, 1.0f, 1, 1, 1, true)},
          Case{"Utility level", {Route{1, 6, -1.0f}}, values(0, 0, 0, 0, 1, 0.0f, 1, true)},
          Case{"Object level", {Route{1, 7, 0.25f}}, values(0, 0, 0, 0, 1, 1, 1.25f, true)},
          Case{"two routes on one level add up to the factor's limit",
               {Route{1, 4, 1.0f}, Route{1, 4, 1.0f}},
               values(0, 0, 0, 0, 2.0f, 1, 1, true)},
          Case{"three routes on the pulse width stop at the limit",
               {Route{1, 3, 1.0f}, Route{1, 3, 1.0f}, Route{1, 3, 1.0f}},
               values(0, 0, 48.0f, 0, 1, 1, 1, true)},
          Case{"every route adds",
               {Route{1, 1, 0.5f}, Route{1, 1, 0.25f}},
               values(9.0f, 0, 0, 0, 1, 1, 1, true)},
          Case{"depth 0 does nothing", {Route{1, 1, 0.0f}}, values(0, 0, 0, 0, 1, 1, 1, false)},
          Case{"target 0 does nothing", {Route{1, 0, 1.0f}}, values(0, 0, 0, 0, 1, 1, 1, false)},
          Case{"source 0 does nothing", {Route{0, 1, 1.0f}}, values(0, 0, 0, 0, 1, 1, 1, false)},
          Case{"an LFO that is off does nothing", {Route{2, 1, 1.0f}}, values(0, 0, 0, 0, 1, 1, 1, false)},
          Case{"an envelope that is off does nothing",
               {Route{3, 1, 1.0f}},
               values(0, 0, 0, 0, 1, 1, 1, false)}})
    {
        SCOPED_TRACE(c.name);
        ModulationParameters p = base;
        // The case's routes replace all four; those it does not list are value-initialized and do
        // nothing.
        p.routes = c.routes;
        ModulationVoice voice;
        voice.prepare(rate, 240);
        voice.start(p, 1);
        ModulationValues m;
        // The checks read the last of 240 values. The 240 given to `prepare` is the length of the
        // level ramps, so an earlier value would still lie between 1 and the target.
        for (int n = 0; n < 240; ++n) // the level factors arrive over 5 ms
            m = voice.next(p, {0.0f, 0.0f}, Timing{});
        EXPECT_FLOAT_EQ(m.lfo1, 1.0f);
        EXPECT_NEAR(m.pitch, c.expected.pitch, 1e-5);
        EXPECT_NEAR(m.waveCutoff, c.expected.waveCutoff, 1e-5);
        EXPECT_NEAR(m.pulseWidth, c.expected.pulseWidth, 1e-5);
        EXPECT_NEAR(m.utilityCutoff, c.expected.utilityCutoff, 1e-5);
        EXPECT_FLOAT_EQ(m.waveLevel, c.expected.waveLevel);
        EXPECT_FLOAT_EQ(m.utilityLevel, c.expected.utilityLevel);
        EXPECT_FLOAT_EQ(m.objectLevel, c.expected.objectLevel);
        EXPECT_EQ(m.anyRouteActive, c.expected.anyRouteActive);
    }
    {
        SCOPED_TRACE("a source at 0 adds to a sum of 0: a depth below 0 gives +0, not -0");
        ModulationParameters p;
        p.lfo1 = sineLfo(1.0f); // a per-voice sine starts at 0 with the note
        // 0 * -0.5 is -0, but added to a sum that starts at +0 it gives +0. Assigning the product
        // instead of adding it would leave the minus sign, which `signbit` sees although -0 == 0.
        p.routes = {Route{1, 1, -0.5f}};
        ModulationVoice voice;
        voice.prepare(rate, 240);
        voice.start(p, 1);
        const ModulationValues m = voice.next(p, {0.0f, 0.0f}, Timing{});
        ASSERT_EQ(m.lfo1, 0.0f);
        EXPECT_EQ(m.pitch, 0.0f);
        EXPECT_FALSE(std::signbit(m.pitch));
    }
}

TEST(ModulationVoice, LevelFactorsRampAndTheEnvelopeCountsOnlyWhenOnFromTheStart)
{
    ModulationParameters p;
    p.lfo1 = sineLfo(0.02f);
    p.lfo1.shape = 3;
    p.lfo1.unipolar = true;
    // Depth -1 on the Wave level asks for the factor 1 - 1 = 0 from the first sample on, and the
    // ramp takes 240 steps to get there. Index 119 has taken 120 of them and stands at 0.5.
    p.routes[0] = {1, 4, -1.0f};
    ModulationVoice voice;
    voice.prepare(rate, 240);
    voice.start(p, 1);
    std::vector<float> level;
    for (int n = 0; n < 300; ++n)
        level.push_back(voice.next(p, {0.0f, 0.0f}, Timing{}).waveLevel);
    EXPECT_NEAR(level[119], 0.5f, 1e-4) << "half way after 2.5 ms";
    EXPECT_FLOAT_EQ(level[239], 0.0f);
    // After the ramp has arrived the factor stays at 0 and does not run past it.
    EXPECT_FLOAT_EQ(level[299], 0.0f);

    // An envelope at full sustain routed to pitch: it counts only while it was on at note start.
    ModulationParameters e;
    // Attack and decay of 0 with a sustain of 1 put the envelope at its top at once, so a
    // full-depth pitch route reads 12 whenever the envelope counts.
    e.modEnv = {0.0f, 0.0f, 1.0f, 100.0f};
    e.routes[0] = {3, 1, 1.0f};
    const auto pitchAfter = [&](bool onAtStart, bool onNow)
    {
        ModulationVoice v;
        v.prepare(rate, 240);
        // The switch is set once for `start` and again for the samples after it, which separates
        // what the voice noted at its start from what it reads later.
        e.modEnvOn = onAtStart;
        v.start(e, 1);
        e.modEnvOn = onNow;
        ModulationValues m;
        for (int n = 0; n < 480; ++n)
            m = v.next(e, {0.0f, 0.0f}, Timing{});
        return m;
    };
    EXPECT_NEAR(pitchAfter(true, true).pitch, 12.0f, 1e-4);
    EXPECT_NEAR(pitchAfter(true, true).envelope, 1.0f, 1e-6);
    EXPECT_EQ(pitchAfter(false, true).pitch, 0.0f);
    EXPECT_FALSE(pitchAfter(false, true).anyRouteActive);
    // Switching the envelope off during the note ends its effect too, so it has to be on both at
    // the start and now.
    EXPECT_EQ(pitchAfter(true, false).pitch, 0.0f);
}

TEST(ModulationVoice, PerVoiceLfosFollowTheNoteSeedAndSharedOnesTheInstrument)
{
    ModulationParameters p;
    p.lfo1 = sineLfo(20.0f);
    p.lfo1.shape = 4;
    // Both LFOs get identical settings, so a difference between them can come only from the
    // sequence each one draws its steps from.
    p.lfo2 = p.lfo1;
    const auto sequence = [&](unsigned seed, std::array<float, 2> shared)
    {
        ModulationVoice v;
        v.prepare(rate, 240);
        v.start(p, seed);
        std::vector<std::array<float, 2>> values;
        // 24000 samples are half a second, which is ten steps at 20 Hz.
        for (int n = 0; n < 24000; ++n)
        {
            const ModulationValues m = v.next(p, shared, Timing{});
            values.push_back({m.lfo1, m.lfo2});
        }
        return values;
    };
    const auto a = sequence(noteSeed(60, 0), {0.0f, 0.0f});
    EXPECT_EQ(a, sequence(noteSeed(60, 0), {0.0f, 0.0f})) << "the same note and channel, the same steps";
    EXPECT_NE(a, sequence(noteSeed(61, 0), {0.0f, 0.0f}));
    EXPECT_NE(a[0][0], a[0][1]) << "LFO 2 takes its own sequence";

    // With mode 1 or 2 the voice does not run a clock of its own for that LFO: it passes on the
    // value handed in, from the first sample to the last.
    p.lfo1.mode = 1;
    p.lfo2.mode = 2;
    const auto shared = sequence(noteSeed(60, 0), {0.25f, -0.5f});
    EXPECT_EQ(shared.front(), (std::array<float, 2>{0.25f, -0.5f}));
    EXPECT_EQ(shared.back(), (std::array<float, 2>{0.25f, -0.5f}));
}

TEST(ModulationVoice, QuietRunsGiveWhatEverySampleWouldGive)
{
    // Both LFOs and the envelope run, but no route reads them: every value is the same each sample.
    ModulationParameters p;
    // Different shapes, and an envelope whose 40 ms attack is 1920 samples long, so it is still
    // rising through the 508 samples of quiet runs below. A clock or an envelope left standing
    // would show.
    p.lfo1 = sineLfo(3.7f);
    p.lfo2 = sineLfo(11.0f);
    p.lfo2.shape = 4;
    p.modEnvOn = true;
    p.modEnv = {40.0f, 90.0f, 0.5f, 100.0f};
    const auto started = [&]
    {
        ModulationVoice voice;
        voice.prepare(rate, 240);
        voice.start(p, 7);
        return voice;
    };
    ModulationVoice runs = started(), samples = started();
    const std::array<float, 2> shared{0.0f, 0.0f};
    for (const int length : {1, 128, 77, 300, 2})
    {
        // `nextQuiet` may be used only while this holds, so it is asserted before each run.
        // `clocksFor` belongs to the parameters and timing in use and is made afresh for them.
        ASSERT_TRUE(runs.quiet(runs.clocksFor(p, Timing{})));
        // One call moves the clocks and the envelope by `length` samples and returns the values of
        // the last of them, which are compared with the last single sample below.
        const ModulationValues last =
            runs.nextQuiet(p, runs.clocksFor(p, Timing{}), shared, Timing{}, length);
        ModulationValues each;
        for (int n = 0; n < length; ++n)
        {
            each = samples.next(p, shared, Timing{});
            ASSERT_EQ(each.pitch, 0.0f);
            ASSERT_EQ(each.waveLevel, 1.0f);
            ASSERT_EQ(each.objectLevel, 1.0f);
        }
        // The sine may differ by a rounding error, while the held value and the envelope must
        // match exactly.
        EXPECT_NEAR(last.lfo1, each.lfo1, 1e-9) << length;
        EXPECT_EQ(last.lfo2, each.lfo2) << length;
        EXPECT_EQ(last.envelope, each.envelope) << length;
    }

    // Routes that start later read clocks and an envelope that moved as far as sample by sample.
    ModulationParameters routed = p;
    // One route for each source, so that the following samples depend on both clocks and on the
    // envelope. A run that had moved one of them too far or too little would part from the single
    // steps here.
    routed.routes[0] = {1, 1, 1.0f};
    routed.routes[1] = {2, 2, 1.0f};
    routed.routes[2] = {3, 5, 1.0f};
    EXPECT_FALSE(runs.quiet(runs.clocksFor(routed, Timing{})));
    for (int n = 0; n < 480; ++n)
    {
        const ModulationValues a = runs.next(routed, shared, Timing{});
        const ModulationValues b = samples.next(routed, shared, Timing{});
        ASSERT_NEAR(a.pitch, b.pitch, 1e-6) << n;
        ASSERT_EQ(a.waveCutoff, b.waveCutoff) << n;
        ASSERT_EQ(a.utilityCutoff, b.utilityCutoff) << n;
    }

    // A level ramp still on its way back to 1 is not quiet, though no route acts any more.
    routed.routes[0] = {1, 4, 1.0f};
    // One sample with a level route starts the ramp away from 1. With the routes gone again the
    // factor still has to return, and a quiet run would skip that movement.
    runs.next(routed, shared, Timing{});
    EXPECT_FALSE(runs.quiet(runs.clocksFor(p, Timing{})));
    runs.next(p, shared, Timing{});
    EXPECT_FALSE(runs.quiet(runs.clocksFor(p, Timing{}))) << "on its way back";
    // 240 samples are the full length of the ramp, after which the factor is back at 1 and the
    // voice is quiet again.
    for (int n = 0; n < 240; ++n)
        runs.next(p, shared, Timing{});
    EXPECT_TRUE(runs.quiet(runs.clocksFor(p, Timing{})));
}

// A run of samples gives every value, to the bit, that as many single samples give: through every
// target, shape and mode, envelope stages ending within a run, a shared clock's own values, level
// ramps still moving when their routes go, and runs across the run's inner chunks; a 0 keeps its sign.
TEST(ModulationVoice, RunsGiveTheValuesOfSingleSamplesToTheBit)
{
    using Route = ModulationParameters::Route;
    // The envelope's attack of 3 ms ends at sample 144 and its decay of 4 ms at sample 336. With
    // the run lengths below, the first falls inside the fourth run, samples 130 to 257, and the
    // second inside the sixth, samples 265 to 564.
    ModulationParameters every;
    every.lfo1 = sineLfo(5.0f);
    every.lfo2 = sineLfo(7.0f);
    every.lfo2.shape = 4;
    every.modEnvOn = true;
    every.modEnv = {3.0f, 4.0f, 0.4f, 6.0f, 1, 2, 0};
    every.routes = {Route{1, 1, 0.4f}, Route{2, 2, -0.7f}, Route{3, 5, 0.9f}, Route{1, 3, 0.2f}};
    // Takes the parameters by value, so `every` and `levels` stay as they are while each case
    // changes its own copy.
    const auto with = [](ModulationParameters p, auto change)
    {
        change(p);
        return p;
    };
    struct Case
    {
        const char* name;
        ModulationParameters first, then; // the second half of the runs plays `then`
    };
    // Routes to the three level factors, two of them on the Object level. These go through ramps,
    // so they keep moving after their routes are gone.
    const ModulationParameters levels =
        with(every,
             [](ModulationParameters& p) {
                 p.routes = {Route{1, 4, 0.8f}, Route{2, 6, -0.5f}, Route{3, 7, 1.0f}, Route{1, 7, 0.3f}};
             });
    // Without routes the factors run back to 1. The second half of the levels case therefore
    // starts with ramps still to be finished and no route acting.
    const ModulationParameters none = with(every, [](ModulationParameters& p) { p.routes = {}; });
    for (const Case& c :
         {
             // The first set starts the note and plays four runs, and the second takes over
             // without a restart. Clocks, envelope and ramps must carry over the change in both
             // ways of playing.
             Case{"every route on", every, every},
             Case{"the levels, whose ramps run back to 1 when the routes go", levels, none},
             Case{"linear and smoothstep segments, unipolar shapes",
                  with(every,
                       [](ModulationParameters& p)
                       {
                           p.modEnv = {2.0f, 5.0f, 0.7f, 3.0f, 0, 1, 1};
                           p.lfo1.unipolar = true;
                           p.lfo1.shape = 1;
                           p.lfo2.unipolar = true;
                       }),
                  levels},
             Case{"negative depths on a sine from 0, two routes on a target, the envelope's route off",
                  with(every,
                       [](ModulationParameters& p)
                       {
                           p.routes = {Route{1, 1, -0.4f}, Route{1, 2, -0.7f}, Route{2, 2, 0.5f},
                                       Route{3, 3, -0.9f}};
                           p.modEnvOn = false;
                       }),
                  every},
             Case{"unipolar sines from a start phase",
                  with(every,
                       [](ModulationParameters& p)
                       {
                           p.lfo1.unipolar = true;
                           p.lfo1.phase = 90.0f;
                           p.lfo2 = p.lfo1;
                           p.lfo2.hz = 0.3f;
                       }),
                  every},
             Case{"saw and square, the envelope off",
                  with(every,
                       [](ModulationParameters& p)
                       {
                           p.lfo1.shape = 2;
                           p.lfo2.shape = 3;
                           p.modEnvOn = false;
                       }),
                  every},
             Case{"shared clocks, one locked to the host",
                  with(every,
                       [](ModulationParameters& p)
                       {
                           p.lfo1.mode = 1;
                           p.lfo2.mode = 2;
                       }),
                  with(levels, [](ModulationParameters& p) { p.lfo2.mode = 1; })},
         })
    {
        SCOPED_TRACE(c.name);
        const auto started = [&]
        {
            ModulationVoice voice;
            voice.prepare(rate, 240);
            voice.start(c.first, 11);
            return voice;
        };
        ModulationVoice runs = started(), samples = started();
        int at = 0;
        // Lengths of 1, just below, at and just above 64 and 128, and one of 300, so that the runs
        // end on, before and after the borders of blocks this long.
        const std::array<int, 8> lengths{1, 64, 65, 128, 7, 300, 63, 129};
        for (std::size_t r = 0; r < lengths.size(); ++r)
        {
            const ModulationParameters& p = r < lengths.size() / 2 ? c.first : c.then;
            const auto clocks = runs.clocksFor(p, Timing{});
            const int length = lengths[r];
            std::vector<std::array<float, 2>> shared(static_cast<std::size_t>(length));
            // The shared values change with each sample and differ between the two LFOs. A run
            // that held the first value or swapped the two would be found in the case that uses
            // shared clocks.
            for (int i = 0; i < length; ++i)
                shared[static_cast<std::size_t>(i)] = {std::sin(0.01f * static_cast<float>(at + i)),
                                                       0.5f - 0.001f * static_cast<float>(at + i)};
            std::vector<ModulationValues> run(static_cast<std::size_t>(length));
            runs.nextRun(p, clocks, shared.data(), Timing{}, run.data(), length);
            for (int i = 0; i < length; ++i, ++at)
            {
                const ModulationValues& a = run[static_cast<std::size_t>(i)];
                // The single steps get the same clocks and the same shared value as the run had at
                // this sample, so the two differ in nothing but the size of the call.
                const ModulationValues b =
                    samples.next(p, clocks, shared[static_cast<std::size_t>(i)], Timing{});
                // Compared as bits, so that a 0 of the other sign shows too.
                const auto bits = [](const ModulationValues& m)
                {
                    std::array<std::uint32_t, 10> out{};
                    // Ten floats are compared here; the flag for an active route is compared
                    // separately below.
                    const std::array<float, 10> v{m.pitch,     m.waveCutoff,   m.pulseWidth,  m.utilityCutoff,
                                                  m.waveLevel, m.utilityLevel, m.objectLevel, m.lfo1,
                                                  m.lfo2,      m.envelope};
                    std::transform(v.begin(), v.end(), out.begin(),
                                   [](float x) { return std::bit_cast<std::uint32_t>(x); });
                    return out;
                };
                ASSERT_EQ(bits(a), bits(b)) << "sample " << at;
                ASSERT_EQ(a.anyRouteActive, b.anyRouteActive) << "sample " << at;
            }
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Controllers and timbre

TEST(ControllerVoice, FollowsItsControllersThroughFiveMillisecondRamps)
{
    ControllerParameters p;
    p.pressureCutoff = 4.0f;
    p.expressionDepth = 1.0f;
    p.wheelRate = 5.0f;
    ControllerChannel channel;
    channel.pressure = 0.5f;
    ControllerVoice voice;
    voice.prepare(rate, 240);
    voice.start(p, channel);
    // The first value needs no ramp: pressure 0.5 with a cutoff amount of 4 gives 2 at once.
    ControllerValues q = voice.next(p, channel, 0.0);
    EXPECT_FLOAT_EQ(q.pressure, 0.5f) << "a note starts at the channel's pressure";
    EXPECT_FLOAT_EQ(q.pressureCutoff, 2.0f);

    channel.pressure = 1.0f;
    channel.expression = 0.25f;
    // Half of the 240-sample ramp: pressure is halfway from 0.5 to 1, at 0.75, and the expression
    // gain halfway from 1 to 0.25, at 0.625.
    for (int n = 0; n < 120; ++n)
        q = voice.next(p, channel, 0.0);
    EXPECT_NEAR(q.pressure, 0.75f, 1e-3);
    EXPECT_NEAR(q.expressionGain, 0.625f, 1e-3);
    EXPECT_FLOAT_EQ(q.expression, 0.25f) << "the raw controller passes as it is";
    for (int n = 0; n < 120; ++n)
        q = voice.next(p, channel, 0.0);
    EXPECT_FLOAT_EQ(q.pressure, 1.0f);
    EXPECT_FLOAT_EQ(q.expressionGain, 0.25f);

    // A fast release holds the gain: later expression no longer reaches the note.
    voice.freezeExpressionGain();
    channel.expression = 1.0f;
    for (int n = 0; n < 480; ++n)
        q = voice.next(p, channel, 0.0);
    EXPECT_FLOAT_EQ(q.expressionGain, 0.25f);

    // Polyphonic pressure mode listens to the voice's own pressure only.
    p.pressureMode = 1;
    ControllerVoice poly;
    poly.prepare(rate, 240);
    poly.start(p, channel);
    for (int n = 0; n < 480; ++n)
        q = poly.next(p, channel, 0.0);
    EXPECT_FLOAT_EQ(q.pressure, 0.0f);
    poly.setPolyphonicPressure(0.8f);
    for (int n = 0; n < 480; ++n)
        q = poly.next(p, channel, 0.0);
    EXPECT_FLOAT_EQ(q.pressure, 0.8f);
}

// A voice whose controllers stand still takes its values once per render call. Steady must mean
// exactly that: once anything still moves it is not steady, and a block taken at once leaves the
// voice where sample-by-sample calls would (the vibrato's phase included).
TEST(ControllerVoice, SteadyBlocksGiveWhatEverySampleWouldGive)
{
    // The vibrato has a depth and an uneven rate, but the wheel is at 0. The values therefore
    // stand still while the vibrato's phase moves on underneath.
    ControllerParameters p;
    p.pressureCutoff = 3.0f;
    p.expressionDepth = 0.5f;
    p.wheelRate = 7.3f;
    p.wheelVibrato = 50.0f;
    ControllerChannel channel;
    channel.pressure = 0.4f;
    channel.expression = 0.6f;
    const auto started = [&]
    {
        ControllerVoice voice;
        voice.prepare(rate, 240);
        voice.start(p, channel);
        return voice;
    };
    // Exact equality, field by field: a steady block has to give the same floats and not merely
    // close ones.
    const auto same = [](const ControllerValues& a, const ControllerValues& b)
    {
        return a.pressure == b.pressure && a.wheel == b.wheel && a.expression == b.expression &&
               a.pressureCutoff == b.pressureCutoff && a.vibrato == b.vibrato &&
               a.expressionGain == b.expressionGain;
    };

    ControllerVoice blocks = started(), samples = started();
    ASSERT_TRUE(blocks.steady(p, channel)) << "a note starts where its controllers stand";
    for (int block = 0; block < 7; ++block)
    {
        // One call stands for 100 samples, and its single result must equal each of the 100 values
        // of the other voice. After seven blocks both voices have moved 700 samples.
        const ControllerValues held = blocks.nextSteady(p, channel, 100);
        for (int n = 0; n < 100; ++n)
            ASSERT_TRUE(same(held, samples.next(p, channel, 0.0))) << block << " " << n;
    }

    // Whatever starts a ramp, or a vibrato with depth, ends the steady state.
    struct Case
    {
        const char* name;
        std::function<void(ControllerChannel&)> change;
    };
    const std::vector<Case> cases{
        {"channel pressure", [](ControllerChannel& c) { c.pressure = 0.9f; }},
        {"expression", [](ControllerChannel& c) { c.expression = 0.1f; }},
        {"wheel with vibrato", [](ControllerChannel& c) { c.wheel = 0.5f; }},
    };
    for (const Case& c : cases)
    {
        ControllerChannel moved = channel;
        c.change(moved);
        // The voice was started on the unchanged channel, so the moved controller is a target it
        // has not reached yet.
        EXPECT_FALSE(started().steady(p, moved)) << c.name;
    }
    ControllerParameters poly = p;
    poly.pressureMode = 1;
    ControllerVoice voice = started();
    // Started again in polyphonic mode, where its pressure begins at 0; the 0.3 set next is a ramp
    // still to come.
    voice.start(poly, channel);
    voice.setPolyphonicPressure(0.3f);
    EXPECT_FALSE(voice.steady(poly, channel)) << "polyphonic pressure";

    // The vibrato continues from the phase the steady blocks reached.
    ControllerChannel wheel = channel;
    // With the wheel up the vibrato becomes audible in the values. They agree only if the steady
    // blocks moved the phase by the same 700 samples as the single steps.
    wheel.wheel = 1.0f;
    for (int n = 0; n < 480; ++n)
        ASSERT_TRUE(same(blocks.next(p, wheel, 0.0), samples.next(p, wheel, 0.0))) << n;
}

TEST(PerformanceTimbre, MovesTheCutoffWithNoteVelocityAndOctaves)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        PerformanceTimbre timbre;
        float cutoff;
        int note;
        float velocity, octaves, expected;
    };
    // The cutoff is multiplied by 2^(tracking * (note - 60) / 12 - amount * (1 - velocity) +
    // octaves). Tracking -0.5 at note 84 gives 2^-1 and 500 Hz; amount 2 at velocity 0.5 gives
    // 2^-1 as well. A velocity below 0 counts as 0, so the whole amount of 2 octaves closes it to
    // 250 Hz. The 20000 Hz limit acts on a moved cutoff, while the unmoved 30000 passes through.
    for (const Case c :
         {Case{"nothing moves it, even above the filter's range",
               {0.0f, 0.0f},
               30000.0f,
               90,
               0.3f,
               0.0f,
               30000.0f},
          Case{"key tracking: an octave up", {1.0f, 0.0f}, 1000.0f, 72, 1.0f, 0.0f, 2000.0f},
          Case{"key tracking: an octave down", {1.0f, 0.0f}, 1000.0f, 48, 1.0f, 0.0f, 500.0f},
          Case{"inverse key tracking", {-0.5f, 0.0f}, 1000.0f, 84, 1.0f, 0.0f, 500.0f},
          Case{"full velocity leaves it", {0.0f, 3.0f}, 1000.0f, 60, 1.0f, 0.0f, 1000.0f},
          Case{"half velocity closes half the amount", {0.0f, 2.0f}, 1000.0f, 60, 0.5f, 0.0f, 500.0f},
          Case{"a negative velocity closes the whole amount", {0.0f, 2.0f}, 1000.0f, 60, -0.5f, 0.0f, 250.0f},
          Case{"further octaves add", {0.0f, 0.0f}, 1000.0f, 60, 1.0f, 1.5f, 2828.427f},
          Case{"the result stays in the filter's range", {1.0f, 0.0f}, 15000.0f, 127, 1.0f, 0.0f, 20000.0f},
          Case{"amounts beyond their ranges are clamped", {4.0f, 9.0f}, 1000.0f, 72, 1.0f, 0.0f, 2000.0f},
          Case{"a non-finite key tracking counts as none", {inf, 0.0f}, 1000.0f, 72, 1.0f, 0.0f, 1000.0f},
          Case{"a non-finite velocity counts as 0", {0.0f, 1.0f}, 1000.0f, 60, nan, 0.0f, 500.0f}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.timbre.cutoffHz(c.cutoff, c.note, c.velocity, c.octaves), c.expected,
                    c.expected * 1e-5f);
    }
}

// ------------------------------------------------------------------------------------------------
// Rendered: what the modulation does to the sound

TEST(ModulationRendered, AnLfoOnPitchSwingsAWaveSineAnOctaveEachWayAtItsRate)
{
    // Depth 100 on the pitch target is 12 semitones. The 1.3 s hold 2.6 cycles at 2 Hz, enough to
    // meet both extremes and to measure a period.
    Harness h = waveSine();
    h.parameters.set(sound::Id::modLfo1On, 1.0f)
        .set(sound::Id::modLfo1Hz, 2.0f)
        .set(sound::Id::modRoute1Source, 1.0f)
        .set(sound::Id::modRoute1Target, 1.0f)
        .set(sound::Id::modRoute1Depth, 100.0f);
    h.on(69);
    h.runMs(1300);
    const PitchCurve curve(h.left, rate, 440.0);
    EXPECT_NEAR(curve.highest(), 12.0, 0.1);
    EXPECT_NEAR(curve.lowest(), -12.0, 0.1);
    EXPECT_NEAR(curve.period(), 0.5, 0.002);
    // A per-voice LFO starts at phase 0 with the note: the pitch follows 12 sin(2 pi 2 t).
    for (std::size_t i = 0; i < curve.times.size(); i += 37)
        EXPECT_NEAR(curve.semitones[i], 12.0 * std::sin(2.0 * std::numbers::pi * 2.0 * curve.times[i]), 0.25)
            << "at " << curve.times[i] << " s";
}

// The pitch routes and the wheel's vibrato move the Object layer as they move the Wave layer.
TEST(ModulationRendered, PitchRoutesAndVibratoMoveTheObjectLayerToo)
{
    {
        SCOPED_TRACE("LFO 1 on pitch, full depth");
        Harness h = objectSine();
        // The same routing as for the Wave layer, with slightly wider tolerances for the pitch
        // read from a played recording.
        h.parameters.set(sound::Id::modLfo1On, 1.0f)
            .set(sound::Id::modLfo1Hz, 2.0f)
            .set(sound::Id::modRoute1Source, 1.0f)
            .set(sound::Id::modRoute1Target, 1.0f)
            .set(sound::Id::modRoute1Depth, 100.0f);
        h.on(69);
        h.runMs(1300);
        const PitchCurve curve(h.left, rate, 440.0, 0.01);
        EXPECT_NEAR(curve.highest(), 12.0, 0.15);
        EXPECT_NEAR(curve.lowest(), -12.0, 0.15);
        EXPECT_NEAR(curve.period(), 0.5, 0.005);
    }
    {
        SCOPED_TRACE("full wheel, one semitone of vibrato");
        Harness h = objectSine();
        h.parameters.set(sound::Id::wheelVibrato, 100.0f).set(sound::Id::wheelRate, 5.0f);
        // The wheel is sent before the note, so the voice starts with it fully up. The event names
        // note 48 and the voice plays 69: the wheel belongs to the channel and not to a note.
        h.send(NoteEvent::modWheel, 48, 1.0f);
        h.on(69);
        h.runMs(1000);
        const PitchCurve curve(h.left, rate, 440.0, 0.01);
        EXPECT_NEAR(curve.highest(), 1.0, 0.03);
        EXPECT_NEAR(curve.lowest(), -1.0, 0.03);
        EXPECT_NEAR(curve.period(), 0.2, 0.003);
    }
}

TEST(ModulationRendered, TempoSyncedDivisionsAt120Bpm)
{
    struct Case
    {
        int division;
        double hz;
    };
    // At 120 bpm a beat lasts half a second, so division 3 gives 2 Hz, and each further division
    // doubles the rate up to 8 Hz at division 5.
    for (const Case c : {Case{2, 1.0}, Case{3, 2.0}, Case{4, 4.0}, Case{5, 8.0}})
    {
        SCOPED_TRACE(c.division);
        Harness h = waveSine();
        h.timing.bpm = 120.0;
        // This goes through LFO 2 and the third route, unlike the tests above. Depth 25 of 100 on
        // a range of 12 semitones gives a swing of 3.
        h.parameters.set(sound::Id::modLfo2On, 1.0f)
            .set(sound::Id::modLfo2Tempo, 1.0f)
            .set(sound::Id::modLfo2Division, static_cast<float>(c.division))
            .set(sound::Id::modRoute3Source, 2.0f)
            .set(sound::Id::modRoute3Target, 1.0f)
            .set(sound::Id::modRoute3Depth, 25.0f);
        h.on(69);
        // 2.6 cycles whatever the rate: 124800 samples at 1 Hz and 15600 at 8 Hz.
        h.run(static_cast<int>(rate * 2.6 / c.hz));
        const PitchCurve curve(h.left, rate, 440.0);
        EXPECT_NEAR(1.0 / curve.period(), c.hz, c.hz * 0.005);
        EXPECT_NEAR(curve.highest(), 3.0, 0.05);
    }
}

TEST(ModulationRendered, SharedLfosRunOnWhilePerVoiceLfosRestartWithEveryNote)
{
    // A 2 Hz sine LFO on pitch; the note starts an eighth of a second (a quarter LFO cycle) in, so
    // a shared LFO meets it at its peak and a per-voice one starts from 0.
    struct Case
    {
        int mode;
        double lfoSecondsAtNoteStart;
    };
    // 0.125 s at 2 Hz is a quarter cycle. In mode 1 the expected curve therefore starts at 12
    // sin(pi / 2) = 12 semitones, in mode 0 at 0.
    for (const Case c : {Case{0, 0.0}, Case{1, 0.125}})
    {
        SCOPED_TRACE(c.mode);
        Harness h = waveSine();
        h.parameters.set(sound::Id::modLfo1On, 1.0f)
            .set(sound::Id::modLfo1Mode, static_cast<float>(c.mode))
            .set(sound::Id::modLfo1Hz, 2.0f)
            .set(sound::Id::modRoute1Source, 1.0f)
            .set(sound::Id::modRoute1Target, 1.0f)
            .set(sound::Id::modRoute1Depth, 100.0f);
        // No note sounds yet, but the instrument's shared clocks move on while it renders.
        h.runMs(125);
        // Clearing the kept output makes the curve's time 0 the start of the note.
        h.left.clear();
        h.on(69);
        h.runMs(40);
        const PitchCurve curve(h.left, rate, 440.0);
        ASSERT_FALSE(curve.semitones.empty());
        for (std::size_t i = 0; i < curve.times.size(); ++i)
            EXPECT_NEAR(
                curve.semitones[i],
                12.0 * std::sin(2.0 * std::numbers::pi * 2.0 * (c.lfoSecondsAtNoteStart + curve.times[i])),
                0.25)
                << "at " << curve.times[i] << " s";
    }
}

TEST(ModulationRendered, TheModWheelAddsVibratoOfItsDepthAtItsRate)
{
    struct Case
    {
        const char* name;
        float wheel, depthCents;
        double swing; // semitones each way
    };
    for (const Case c : {Case{"full wheel, full depth: one semitone", 1.0f, 100.0f, 1.0},
                         Case{"half wheel", 0.5f, 100.0f, 0.5}, Case{"half depth", 1.0f, 50.0f, 0.5},
                         Case{"no wheel, no vibrato", 0.0f, 100.0f, 0.0}})
    {
        SCOPED_TRACE(c.name);
        Harness h = waveSine();
        h.parameters.set(sound::Id::wheelVibrato, c.depthCents).set(sound::Id::wheelRate, 5.0f);
        // The swing in semitones is wheel * cents / 100, so half the wheel or half the depth both
        // give 0.5.
        h.send(NoteEvent::modWheel, 48, c.wheel);
        h.on(69);
        h.runMs(1000);
        const PitchCurve curve(h.left, rate, 440.0);
        EXPECT_NEAR(curve.highest(), c.swing, 0.02);
        EXPECT_NEAR(curve.lowest(), -c.swing, 0.02);
        // Without a swing the pitch stays level and there is no period to measure.
        if (c.swing > 0.0)
        {
            EXPECT_NEAR(curve.period(), 0.2, 0.002);
        }
    }
}

TEST(ModulationRendered, WheelVibratoRestartsWithTheNoteOrRunsOnContinuously)
{
    // The note starts a tenth of a second (half a vibrato cycle at 5 Hz) after the instrument.
    struct Case
    {
        const char* name;
        float movement;
        double direction; // of the first movement
    };
    for (const Case c :
         {Case{"note retrigger rises first", 0.0f, 1.0}, Case{"continuous falls first", 1.0f, -1.0}})
    {
        SCOPED_TRACE(c.name);
        Harness h = waveSine();
        h.parameters.set(sound::Id::wheelVibrato, 100.0f)
            .set(sound::Id::wheelRate, 5.0f)
            .set(sound::Id::wheelPhase, c.movement);
        h.send(NoteEvent::modWheel, 48, 1.0f);
        // 0.1 s at 5 Hz is half a cycle. A vibrato that runs on is then back at its middle and
        // about to fall, while one that restarts with the note is about to rise.
        h.runMs(100);
        h.left.clear();
        h.on(69);
        h.runMs(50);
        const PitchCurve curve(h.left, rate, 440.0);
        ASSERT_GT(curve.semitones.size(), 10u);
        // Multiplying by the expected direction lets one comparison serve both cases: a falling
        // pitch of -0.4 times -1 gives 0.4.
        EXPECT_GT(curve.semitones[10] * c.direction, 0.3);
    }
}

TEST(ModulationRendered, PressureOpensTheWaveFilterOfTheVoicesItReaches)
{
    // A filtered saw at 110 Hz with its cutoff at 200 Hz; full pressure opens it by three octaves,
    // which lifts its harmonics around 1.5 kHz by well over 20 dB.
    struct Case
    {
        const char* name;
        int mode;
        int event; // NoteEvent kind of the pressure
        int note;  // the note the polyphonic pressure names
        bool opens;
    };
    // Mode 0 listens to the channel and mode 1 to the single note. Each mode is given both kinds
    // of pressure, and polyphonic pressure is also sent for a note that is not playing.
    for (const Case c :
         {Case{"channel pressure in channel mode", 0, NoteEvent::channelPressure, 45, true},
          Case{"polyphonic pressure is ignored in channel mode", 0, NoteEvent::polyPressure, 45, false},
          Case{"polyphonic pressure on the note in polyphonic mode", 1, NoteEvent::polyPressure, 45, true},
          Case{"polyphonic pressure on another note", 1, NoteEvent::polyPressure, 46, false},
          Case{"channel pressure is ignored in polyphonic mode", 1, NoteEvent::channelPressure, 45, false}})
    {
        SCOPED_TRACE(c.name);
        // The same note is rendered with and without pressure, so the ratio of the two shows the
        // effect of the pressure alone.
        const auto render = [&](bool pressed)
        {
            Harness h;
            h.parameters.set(control::Id::balance, 0.0f)
                .set(control::Id::output, 0.05f)
                .set(sound::Id::bodyWave, 3.0f)
                .set(sound::Id::bodyFilter, 1.0f)
                .set(sound::Id::bodyCutoff, 200.0f)
                .set(sound::Id::pressureMode, static_cast<float>(c.mode))
                .set(sound::Id::pressureCutoff, 3.0f);
            h.on(45);
            h.runMs(50);
            if (pressed)
                h.send(c.event, c.note, 1.0f);
            // 50 ms is far longer than the 5 ms controller ramp, so the output kept after the
            // clear has a settled cutoff.
            h.runMs(50);
            h.left.clear();
            h.run(16384);
            return test::FrequencyAnalysis(h.left, rate);
        };
        // 1540 Hz is the 14th harmonic of 110 Hz. Three octaves move the cutoff from 200 to 1600
        // Hz and so past it. Pressure that is ignored must leave the level the same within 0.01
        // dB.
        const double lift =
            test::decibels(test::amplitude(render(true), 1540.0) / test::amplitude(render(false), 1540.0));
        if (c.opens)
            EXPECT_GT(lift, 20.0);
        else
            EXPECT_NEAR(lift, 0.0, 0.01);
    }
}

TEST(ModulationRendered, ExpressionScalesTheVoiceByItsDepth)
{
    struct Case
    {
        float depth, expression;
        double gain;
    };
    // The gain is 1 - depth * (1 - expression): a depth of 50 percent at 0.5 gives 1 - 0.5 * 0.5 =
    // 0.75, and depth 0 leaves the voice alone.
    for (const Case c :
         {Case{100.0f, 0.5f, 0.5}, Case{50.0f, 0.5f, 0.75}, Case{100.0f, 0.0f, 0.0}, Case{0.0f, 0.2f, 1.0}})
    {
        SCOPED_TRACE(c.depth);
        const auto level = [&](float expression)
        {
            Harness h = waveSine();
            h.parameters.set(control::Id::output, 0.01f).set(sound::Id::expressionDepth, c.depth);
            h.on(69);
            h.runMs(20);
            h.send(NoteEvent::expression, 48, expression);
            // 20 ms are 960 samples and the gain ramp takes 240, so the measured stretch has a
            // constant level.
            h.runMs(20);
            h.left.clear();
            h.run(16384);
            return test::amplitude(test::FrequencyAnalysis(h.left, rate), 440.0);
        };
        // Dividing by the level at full expression removes the output setting and the level of the
        // wave from the result.
        EXPECT_NEAR(level(c.expression) / level(1.0f), c.gain, 0.002);
    }
}

// A voice works out its modulation for a whole block before it renders the block: what it sounds
// must be what it sounds rendered sample by sample, also for voices that end within a block.
TEST(ModulationRendered, EveryRouteSoundsInLongBlocksAsSampleBySample)
{
    const auto everyRoute = []
    {
        Harness h;
        // The four routes cover pitch, both cutoffs and the Wave level. LFO 1 moves the pitch by
        // 12 * 0.05 = 0.6 semitones and swings the level factor between 0.6 and 1.4; depth 30 is
        // 1.5 octaves of cutoff.
        h.parameters.set(control::Id::balance, 0.5f)
            .set(control::Id::tail, 40.0f)
            .set(sound::Id::bodyWave, 5.0f)
            .set(sound::Id::bodyFilter, 1.0f)
            .set(sound::Id::bodyResonance, 4.0f)
            .set(sound::Id::bodyEnvelope, 1.0f)
            .set(sound::Id::bodyRelease, 30.0f)
            .set(sound::Id::utilityEnabled, 1.0f)
            .set(sound::Id::utilityFilter, 1.0f)
            .set(sound::Id::utilityRelease, 30.0f)
            .set(sound::Id::modLfo1On, 1.0f)
            .set(sound::Id::modLfo1Hz, 5.0f)
            .set(sound::Id::modLfo2On, 1.0f)
            .set(sound::Id::modLfo2Shape, 4.0f)
            .set(sound::Id::modLfo2Hz, 9.0f)
            .set(sound::Id::modEnvOn, 1.0f)
            .set(sound::Id::modEnvDecay, 40.0f)
            .set(sound::Id::modRoute1Source, 1.0f)
            .set(sound::Id::modRoute1Target, 1.0f)
            .set(sound::Id::modRoute1Depth, 5.0f)
            .set(sound::Id::modRoute2Source, 2.0f)
            .set(sound::Id::modRoute2Target, 2.0f)
            .set(sound::Id::modRoute2Depth, 30.0f)
            .set(sound::Id::modRoute3Source, 3.0f)
            .set(sound::Id::modRoute3Target, 5.0f)
            .set(sound::Id::modRoute3Depth, 30.0f)
            .set(sound::Id::modRoute4Source, 1.0f)
            .set(sound::Id::modRoute4Target, 4.0f)
            .set(sound::Id::modRoute4Depth, -40.0f);
        return h;
    };
    Harness blocks = everyRoute(), samples = everyRoute();
    for (Harness* h : {&blocks, &samples})
    {
        // Both harnesses get the same events at the same sample positions; only the size of the
        // render calls differs.
        const int block = h == &blocks ? 128 : 1;
        for (int note : {48, 55, 62})
            h->on(note, 0.9f);
        // 9000 is 70 blocks of 128 and one of 40, so the long rendering has to cope with a shorter
        // last block as well.
        h->run(9000, block);
        h->on(67, 0.7f);
        h->off(55);
        h->run(3000, block);
        h->off(48);
        h->off(62);
        h->off(67);
        // 6000 samples are 125 ms, well past the releases of 30 ms and the tail of 40 ms.
        h->run(6000, block); // every voice ends in here, within a block
    }
    ASSERT_EQ(blocks.left.size(), samples.left.size());
    EXPECT_EQ(blocks.active(), 0);
    // Two silent outputs would be equal as well, so the test first makes sure that something
    // sounded.
    EXPECT_GT(pomwick::test::peakMagnitude(blocks.left), 0.01f);
    for (std::size_t i = 0; i < blocks.left.size(); ++i)
    {
        // Exact equality stops at the first differing sample, whose index shows where in the note
        // the two ways part.
        ASSERT_EQ(blocks.left[i], samples.left[i]) << "sample " << i;
        ASSERT_EQ(blocks.right[i], samples.right[i]) << "sample " << i;
    }
}

// A voice that stands still through a run takes the settings of the run's first sample for the
// rest of it, or all but its modulation when that moves; a run of one sample works them out at
// every sample. What it sounds, and when it ends, must be the same, also when what it stands on
// moves within a run: a glide or a velocity that settles, a smoother that moves, a controller ramp,
// the modulation, the pad, a sketch, a patch that reaches the voice at its cycle boundary. Every
// case is played twice: as it is, and with LFOs moving the pitch, the Wave's cutoff and the
// layers' levels on top of a key-tracked cutoff.
TEST(ModulationRendered, SteadyVoicesSoundInLongBlocksAsSampleBySample)
{
    // A harness rendered in blocks of `block`, with the number of its voices after every 128 samples.
    struct Player
    {
        // The block size is 128 for the long rendering and 1 for the reference.
        explicit Player(int size) : block(size) {}

        Harness h;
        int block;
        std::vector<int> voices;

        void run(int samples)
        {
            // Both players advance in slices of 128 samples, or what is left, and count voices
            // after each. 3000 samples give 24 counts at the same positions for either block size,
            // so the two lists can be compared directly.
            for (; samples > 0; samples -= 128)
            {
                h.run(std::min(samples, 128), block);
                voices.push_back(h.active());
            }
        }
    };
    struct Case
    {
        const char* name;
        std::function<void(Harness&)> setUp;
        std::function<void(Player&)> play;
    };
    const auto chord = [](Player& p)
    {
        // Three different velocities, so that a setting taken from the wrong voice changes the
        // sound.
        for (const auto& [note, velocity] : {std::pair{48, 0.9f}, std::pair{55, 0.6f}, std::pair{62, 0.75f}})
            p.h.on(note, velocity);
        p.run(3000);
    };
    const auto nothing = [](Harness&) {};
    // A legato step in mono legato mode from a note played at `from` to one at 0.8.
    const auto legato = [](float from)
    {
        // `from` is captured by value, because the returned function is called after this one has
        // ended. From 0.8 to 0.8 only the pitch moves; from 0.4 the velocity has to settle as
        // well.
        return [from](Player& p)
        {
            p.h.on(48, from);
            p.run(2000);
            p.h.on(55, 0.8f);
            p.run(6000);
        };
    };
    // Not live, and with the same source: a new patch reaches the notes at their cycle boundary,
    // 24,000 samples into a note at 240 bpm and pace 2, and moves them up a fifth. (The players
    // play one after the other, each with the patch made for it.)
    Patch moved;
    // The patch is handed over again after its flag has changed, before any note is played on it.
    const auto notLive = [](Harness& h)
    {
        h.timing.bpm = 240.0;
        h.parameters.set(control::Id::pace, 2.0f);
        h.patch.sketchBendsNotes = true;
        h.instrument->setPatch(&h.patch);
    };
    // Each case has a set-up that fixes the starting parameters and a play function that sends
    // events and renders. The play function runs once per player, so whatever it does reaches both
    // in the same way.
    const std::vector<Case> cases{
        {"a held chord and its release", [](Harness& h) { h.parameters.set(control::Id::tail, 40.0f); },
         [&](Player& p)
         {
             chord(p);
             p.h.off(55);
             p.run(3000);
             p.h.off(48);
             p.h.off(62);
             p.run(3000); // the voices end in here, within a block
             EXPECT_EQ(p.h.active(), 0);
         }},
        {"a glide that ends within a run",
         [](Harness& h) { h.parameters.set(sound::Id::noteMode, 2.0f).set(sound::Id::glideTime, 31.0f); },
         legato(0.8f)},
        {"a velocity that settles within a run",
         [](Harness& h) { h.parameters.set(sound::Id::noteMode, 2.0f); }, legato(0.4f)},
        {"a balance moving and settling", nothing,
         [&](Player& p)
         {
             // The balance changes while the three voices are held, and 9000 samples leave time
             // for the movement to end and the voices to stand still again.
             chord(p);
             p.h.parameters.set(control::Id::balance, 0.8f);
             p.run(9000);
         }},
        {"an expression ramp", [](Harness& h) { h.parameters.set(sound::Id::expressionDepth, 100.0f); },
         [&](Player& p)
         {
             // Sent after the chord has sounded for 3000 samples, so the ramp begins in voices
             // that were standing still.
             chord(p);
             p.h.send(NoteEvent::expression, 0, 0.3f);
             p.run(3000);
         }},
        {"a pitch LFO",
         [](Harness& h)
         {
             h.parameters.set(sound::Id::modLfo1On, 1.0f)
                 .set(sound::Id::modLfo1Hz, 5.0f)
                 .set(sound::Id::modRoute1Source, 1.0f)
                 .set(sound::Id::modRoute1Target, 1.0f)
                 .set(sound::Id::modRoute1Depth, 5.0f);
         },
         chord},
        // The pad moving the Wave's pitch.
        {"the pad moving",
         [](Harness& h)
         { h.parameters.set(sound::Id::gestureInput, 1.0f).set(sound::Id::gestureXTarget, 7.0f); },
         [&](Player& p)
         {
             // The pad moves between two renderings, under voices that already sound, and its
             // effect is followed for another 3000 samples.
             chord(p);
             p.h.parameters.set(sound::Id::gestureX, 90.0f);
             p.run(3000);
         }},
        {"a sketch",
         [](Harness& h)
         {
             h.patch.sketch = sketchOf({{0.1f, 0.9f, false}, {0.9f, 0.1f, false}});
             h.parameters.set(control::Id::sketchAmount, 1.0f).set(control::Id::pace, 2.0f);
         },
         chord},
        {"a patch reaching the notes at their cycle boundary", notLive,
         [&](Player& p)
         {
             chord(p);
             // The copy lives outside the play function, because the instrument keeps using it by
             // address while the rest is rendered. A root 7 semitones lower makes the same notes
             // sound a fifth higher.
             moved = p.h.patch;
             moved.rootNote = p.h.patch.rootNote - 7;
             p.h.instrument->setPatch(&moved);
             // With the 3000 samples of the chord this makes 27000, which takes the notes past
             // their cycle boundary at 24000.
             p.run(24000);
         }},
    };
    const auto moving = [](Harness& h)
    {
        // Two LFOs drive four routes: pitch, Wave cutoff, Wave level and Object level. Key
        // tracking of 50 makes the cutoff depend on the note too, so the three voices of a chord
        // each have a different one.
        h.parameters.set(sound::Id::bodyFilter, 1.0f)
            .set(sound::Id::bodyKeyTracking, 50.0f)
            .set(sound::Id::modLfo1On, 1.0f)
            .set(sound::Id::modLfo1Hz, 5.0f)
            .set(sound::Id::modLfo2On, 1.0f)
            .set(sound::Id::modLfo2Shape, 4.0f)
            .set(sound::Id::modLfo2Hz, 9.0f)
            .set(sound::Id::modRoute1Source, 1.0f)
            .set(sound::Id::modRoute1Target, 1.0f)
            .set(sound::Id::modRoute1Depth, 5.0f)
            .set(sound::Id::modRoute2Source, 2.0f)
            .set(sound::Id::modRoute2Target, 2.0f)
            .set(sound::Id::modRoute2Depth, 30.0f)
            .set(sound::Id::modRoute3Source, 2.0f)
            .set(sound::Id::modRoute3Target, 4.0f)
            .set(sound::Id::modRoute3Depth, -40.0f)
            .set(sound::Id::modRoute4Source, 1.0f)
            .set(sound::Id::modRoute4Target, 7.0f)
            .set(sound::Id::modRoute4Depth, 40.0f);
    };
    for (const bool moves : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(moves ? "with moving modulation" : "as it is");
            Player blocks(128), samples(1);
            for (Player* p : {&blocks, &samples})
            {
                // The moving modulation goes in first and the case's own settings after it, so a
                // case keeps its own value wherever both set the same parameter.
                if (moves)
                    moving(p->h);
                c.setUp(p->h);
                c.play(*p);
            }
            const std::vector<float>&left = blocks.h.left, &right = blocks.h.right;
            ASSERT_EQ(left.size(), samples.h.left.size());
            // Guards against a case that agrees only because both players are silent.
            EXPECT_GT(pomwick::test::peakMagnitude(left), 0.01f);
            for (std::size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ(left[i], samples.h.left[i]) << "sample " << i;
                ASSERT_EQ(right[i], samples.h.right[i]) << "sample " << i;
            }
            // A voice that ends late but silently would not show in the samples, so the voice
            // counts after each slice are compared too.
            EXPECT_EQ(blocks.voices, samples.voices);
        }
}

TEST(ModulationRendered, SixteenVoicesWithEveryModulationAtWorkRenderWithoutAllocating)
{
    // Counted where the allocation hooks exist; under the realtime sanitizer the scope below
    // catches any allocation, lock or system call instead.
    // Both LFOs (one per voice, one shared and locked to the host), the modulation envelope, four
    // routes at full depth, every controller, the timbre, the pad with both axes and a sketch with
    // every option; the routes change targets from block to block so that all seven are used.
    Harness h;
    // Four sketch points and every option are set before the patch is handed over, so that the
    // sketch takes its full path through the voices.
    h.patch.sketch =
        sketchOf({{0.1f, 0.9f, true}, {0.5f, 0.1f, false}, {0.6f, 0.6f, true}, {0.9f, 0.2f, false}});
    h.patch.sketch.reverse = h.patch.sketch.doubleSpeed = h.patch.sketch.jitter = true;
    h.patch.sketchBendsNotes = true;
    h.instrument->setPatch(&h.patch);
    h.timing.hasPpq = h.timing.hasSamples = true;
    h.parameters.set(control::Id::sketchAmount, 1.0f)
        .set(sound::Id::bodyWave, 4.0f)
        .set(sound::Id::bodySourceFamily, 1.0f)
        .set(sound::Id::bodyFilter, 1.0f)
        .set(sound::Id::utilityEnabled, 1.0f)
        .set(sound::Id::utilityFilter, 1.0f)
        .set(sound::Id::modLfo1On, 1.0f)
        .set(sound::Id::modLfo1Hz, 20.0f)
        .set(sound::Id::modLfo2On, 1.0f)
        .set(sound::Id::modLfo2Mode, 2.0f)
        .set(sound::Id::modLfo2Tempo, 1.0f)
        .set(sound::Id::modLfo2Shape, 4.0f)
        .set(sound::Id::modLfo2Division, 6.0f)
        .set(sound::Id::modEnvOn, 1.0f)
        .set(sound::Id::pressureMode, 1.0f)
        .set(sound::Id::pressureCutoff, 5.0f)
        .set(sound::Id::wheelVibrato, 100.0f)
        .set(sound::Id::wheelRate, 12.0f)
        .set(sound::Id::wheelPhase, 1.0f)
        .set(sound::Id::expressionDepth, 100.0f)
        .set(sound::Id::bodyKeyTracking, 100.0f)
        .set(sound::Id::bodyVelocityCutoff, 5.0f)
        .set(sound::Id::sketchBodyCutoff, 5.0f)
        .set(sound::Id::sketchUtilityCutoff, -5.0f)
        .set(sound::Id::sketchPitch, 1.0f)
        .set(sound::Id::gestureInput, 1.0f)
        .set(sound::Id::gestureAssignment, 1.0f)
        .set(sound::Id::gestureX, 90.0f)
        .set(sound::Id::gestureY, 10.0f)
        .set(sound::Id::gestureXTarget, 3.0f)
        .set(sound::Id::gestureYTarget, 8.0f)
        .set(sound::Id::gestureYDepth, -100.0f)
        .set(sound::Id::bodyRelease, 5000.0f)
        .set(sound::Id::objectRelease, 5000.0f)
        .set(sound::Id::utilityRelease, 5000.0f);
    // The two parameter sets are built here, before counting begins, so that the loop below does
    // nothing but pick one of them.
    std::array<Controls, 2> blocks;
    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        // Together the two sets name targets 1 to 7, with 1 in both. Alternating them also makes
        // the routes change under sounding voices from block to block.
        const std::array<float, 4> targets =
            b == 0 ? std::array{1.0f, 2.0f, 5.0f, 7.0f} : std::array{3.0f, 4.0f, 6.0f, 1.0f};
        const std::array<float, 4> sources{1.0f, 2.0f, 3.0f, 1.0f};
        const std::array<sound::Id, 4> source{sound::Id::modRoute1Source, sound::Id::modRoute2Source,
                                              sound::Id::modRoute3Source, sound::Id::modRoute4Source};
        for (std::size_t r = 0; r < 4; ++r)
        {
            // The target and depth are written at the two places after the route's source, so this
            // depends on those three ids staying next to each other in that order.
            const auto first = sound::index(source[r]);
            h.parameters.snapshot.sound[first] = sources[r];
            h.parameters.snapshot.sound[first + 1] = targets[r];
            h.parameters.snapshot.sound[first + 2] = r % 2 == 0 ? 100.0f : -100.0f;
        }
        blocks[b] = h.controls();
    }

    // The buffers get their memory before the counter starts, since an allocation here would
    // otherwise be counted against the instrument.
    std::vector<float> l(512), r(512);
    std::uint64_t allocations = 0, frees = 0;
    bool finite = true;
    {
        // Both objects act for the length of this scope, so it holds only events, rendering and
        // the finite check. The expectations come after it.
        test::AllocationCounter counter;
        test::RealtimeScope realtime;
        for (int block = 0; block < 60; ++block)
        {
            const Controls& c = blocks[static_cast<std::size_t>(block % 2)];
            // Notes 30 to 89, each started once, on channels that go round all 16. Sixty notes are
            // far more than the 16 voices, so later ones have to take over voices still in use.
            const int note = 30 + block;
            const int channel = block % 16;
            h.instrument->event({NoteEvent::noteOn, note, channel, 0.9f, NoteOrigin::midi}, c);
            // The first eight notes are released before they are rendered, which puts releasing
            // voices beside held ones.
            if (block < 8)
                h.instrument->event({NoteEvent::noteOff, note, channel, 1.0f, NoteOrigin::midi}, c);
            h.instrument->event({NoteEvent::polyPressure, note, channel, 0.7f, NoteOrigin::midi}, c);
            h.instrument->event({NoteEvent::channelPressure, 48, channel, 0.4f, NoteOrigin::midi}, c);
            h.instrument->event({NoteEvent::modWheel, 48, channel, 1.0f, NoteOrigin::midi}, c);
            h.instrument->event(
                {NoteEvent::expression, 48, channel, block % 3 == 0 ? 0.2f : 1.0f, NoteOrigin::midi}, c);
            // The host position moves by a quarter beat and 512 samples a block, so the LFO locked
            // to the host has a new position to follow each time.
            h.timing.ppq = block * 0.25;
            h.timing.samples = block * 512;
            h.instrument->render(l.data(), r.data(), 512, c, h.timing);
            // Gathered in one flag, so that a NaN or an infinity in any block is remembered until
            // the check after the scope.
            finite = finite && std::all_of(l.begin(), l.end(), [](float x) { return std::isfinite(x); }) &&
                     std::all_of(r.begin(), r.end(), [](float x) { return std::isfinite(x); });
        }
        // Copied out while the counter still exists, because it ends with the scope.
        allocations = counter.allocations();
        frees = counter.frees();
    }
    // All 16 voices must be in use at the end; otherwise the counts below would describe a lighter
    // load than intended.
    EXPECT_EQ(h.instrument->published().voices, 16);
    // Where the hooks are missing the counts mean nothing, so they are not checked.
    if (test::AllocationCounter::available())
    {
        EXPECT_EQ(allocations, 0u);
        EXPECT_EQ(frees, 0u);
    }
    EXPECT_TRUE(finite);
    // `l` holds the last block only, so this shows that the instrument was still sounding at the
    // end.
    EXPECT_GT(test::peakMagnitude(l), 0.0f);
}
