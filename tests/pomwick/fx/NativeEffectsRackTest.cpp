/*
 * Tests the rack as a whole: how it changes the order of its effects, how much it delays the
 * signal, which slots a profile lets sound, and how it behaves under load. A test prepares a rack
 * with a rate and a profile, sets an InstanceLayout and other settings in RackParameters, and then
 * calls renderModules on short blocks that are processed in place; limit follows where the final
 * stage matters. Settings are read per block, so changes take effect at block starts. The rack
 * carries its current order, fades, delay memories and meter from one call to the next, and many
 * checks compare a rack with a second one that has a different history.
 */
#include "pomwick/fx/NativeEffectsRack.h"

#include "pomwick/model/TypedControls.h"

#include "EveryInstance.h"
#include "RackLayout.h"
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace pomwick
{
namespace
{
// The profile most tests use: the saturation quality follows the settings and both optional parts
// of the rack are present.
constexpr FxRenderContext fullProfile{SaturationQuality::chosen, true, true};

using test::everythingOn;
using test::setLayout;

// Two sines with a peak of at most 0.6. Having a low and a high partial helps different effect
// orders give clearly different output.
std::vector<float> tone(std::size_t length, double sampleRate)
{
    std::vector<float> x(length);
    for (std::size_t n = 0; n < length; ++n)
    {
        const double t = static_cast<double>(n) / sampleRate;
        x[n] = static_cast<float>(0.4 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                                  0.2 * std::sin(2.0 * std::numbers::pi * 1870.0 * t));
    }
    return x;
}

// The first value is fxOrder, which these tests take from 0 to 719; A and B stand at its two ends.
// The six values after it reach at most 6, 7, 8, 9, 10 and 11 here.
constexpr fx::InstanceLayout layoutA{0, 6, 7, 8, 9, 10, 11};
constexpr fx::InstanceLayout layoutB{719, 0, 3, 8, 1, 5, 2};

class RackCrossfadeTest : public ::testing::TestWithParam<double>
{
};

// The heard output during an order change is old + (new - old) x (0.5 - 0.5 cos(pi t)) with t running
// from 1/L to 1 over exactly L = 10 ms of samples, measured against two graphs rendered alone. Its
// step from one sample to the next is then bounded by the larger step of the two orders plus
// (pi / 2L) x the largest gap between them: no discontinuity of its own.
TEST_P(RackCrossfadeTest, OrderChangeBlendsOverExactlyTenMilliseconds)
{
    const double sampleRate = GetParam();
    // 480 samples at 48 kHz and 441 at 44.1 kHz.
    const int fadeLength = static_cast<int>(0.01 * sampleRate);
    NativeEffectsRack rack;
    rack.prepare(sampleRate, fullProfile);
    ASSERT_EQ(rack.crossfadeLength(), fadeLength);
    // These two graphs are the references without a fade: one stays on the old order throughout,
    // the other jumps to the new order at the change. All three process the same input from the
    // start, so their memories match up to that point.
    RackGraph oldOrder, newOrder;
    oldOrder.prepare(sampleRate, fullProfile);
    newOrder.prepare(sampleRate, fullProfile);

    auto parameters = everythingOn();
    const auto input = tone(9600, sampleRate);
    constexpr int block = 96;
    // The change falls on the start of block 40, at sample 3840. At 44.1 kHz the fade of 441
    // samples then ends inside a block, which covers an end that is not on a block edge.
    constexpr std::size_t change = 96 * 40;
    std::vector<float> heard(input), before(input), after(input);
    std::vector<float> spareRight(block);
    for (std::size_t start = 0; start < input.size(); start += block)
    {
        const bool changed = start >= change;
        setLayout(parameters, changed ? layoutB : layoutA);
        // The right channel is a throwaway copy of the left; rendering writes into both buffers,
        // so it is copied again for each block.
        std::vector<float> right(heard.begin() + static_cast<long>(start),
                                 heard.begin() + static_cast<long>(start) + block);
        rack.renderModules(&heard[start], right.data(), block, parameters, 1.0f);
        std::copy(before.begin() + static_cast<long>(start),
                  before.begin() + static_cast<long>(start) + block, spareRight.begin());
        oldOrder.render(&before[start], spareRight.data(), block, parameters, 1.0f, layoutA);
        std::copy(after.begin() + static_cast<long>(start), after.begin() + static_cast<long>(start) + block,
                  spareRight.begin());
        newOrder.render(&after[start], spareRight.data(), block, parameters, 1.0f,
                        changed ? layoutB : layoutA);
    }

    // Before the change the rack must equal a lone graph to the bit, so crossfade support costs
    // nothing in sound while it is idle.
    for (std::size_t n = 0; n < change; ++n)
        ASSERT_EQ(heard[n], before[n]) << n;
    double largestGap = 0.0;
    double largestStep = 0.0;
    double heardStep = 0.0;
    for (int k = 0; k < fadeLength; ++k)
    {
        const std::size_t n = change + static_cast<std::size_t>(k);
        // k + 1 makes the first faded sample move already and gives the last one, k = L - 1, a
        // weight of exactly 1.
        const double t = static_cast<double>(k + 1) / fadeLength;
        const double weight = 0.5 - 0.5 * std::cos(std::numbers::pi * t);
        const double old = before[n];
        const double fresh = after[n];
        ASSERT_NEAR(heard[n], old + (fresh - old) * weight, 1e-6) << k;
        largestGap = std::max(largestGap, std::abs(fresh - old));
        largestStep = std::max({largestStep, std::abs(old - static_cast<double>(before[n - 1])),
                                std::abs(fresh - static_cast<double>(after[n - 1]))});
        heardStep =
            std::max(heardStep, std::abs(static_cast<double>(heard[n]) - static_cast<double>(heard[n - 1])));
    }
    EXPECT_GT(largestGap, 0.05) << "the two orders must sound different for this test to mean anything";
    // For L = 480 the allowance is 0.00327 times the largest gap, so a gap of 0.1 adds about
    // 0.00033 to the permitted step. The final 1e-6 covers float rounding.
    EXPECT_LE(heardStep, largestStep + std::numbers::pi / (2.0 * fadeLength) * largestGap + 1e-6);
    // One sample before the end the weight is still short of 1, by about 0.00001 at 48 kHz, so the
    // output must differ from the new order. With the exact match from the next sample on, this
    // pins the fade length to the sample.
    EXPECT_NE(heard[change + static_cast<std::size_t>(fadeLength) - 2],
              after[change + static_cast<std::size_t>(fadeLength) - 2]);
    for (std::size_t n = change + static_cast<std::size_t>(fadeLength) - 1; n < input.size(); ++n)
        ASSERT_EQ(heard[n], after[n]) << n;
}

INSTANTIATE_TEST_SUITE_P(Rates, RackCrossfadeTest, ::testing::Values(48000.0, 44100.0));

// Renders one sample at a time and records whether a crossfade runs after each.
struct Timeline
{
    std::vector<bool> fading;
    std::vector<int> heard;
};

// Positions in changes count from the start of this call, while the rack keeps its state from
// earlier calls. A layout is set before its sample is rendered, so the flags recorded at that
// index already show its effect.
Timeline follow(NativeEffectsRack& rack, RackParameters& p,
                const std::vector<std::pair<int, fx::InstanceLayout>>& changes, int length)
{
    Timeline timeline;
    float left = 0.1f, right = 0.1f;
    for (int n = 0; n < length; ++n)
    {
        for (const auto& [at, layout] : changes)
            if (at == n)
                setLayout(p, layout);
        rack.renderModules(&left, &right, 1, p, 1.0f);
        timeline.fading.push_back(rack.crossfading());
        timeline.heard.push_back(rack.heardGraph());
    }
    return timeline;
}

TEST(RackLayoutTest, AChangeDuringACrossfadeWaitsForItsEnd)
{
    NativeEffectsRack rack;
    rack.prepare(48000.0, fullProfile);
    auto p = everythingOn();
    const auto timeline = follow(rack, p, {{0, layoutA}, {100, layoutB}, {300, {5, 0, 0, 0, 0, 0, 0}}}, 1200);
    for (int n = 0; n < 1200; ++n)
    {
        // The fade covers samples 100 to 579, but the flag is read after rendering, so it is
        // already false at 579, where the heard graph becomes 1. The layout requested at 300 is
        // held until then, starts at 580 and returns to graph 0 at 1059.
        const bool firstFade = n >= 100 && n < 579;
        const bool secondFade = n >= 580 && n < 1059;
        ASSERT_EQ(timeline.fading[static_cast<std::size_t>(n)], firstFade || secondFade) << n;
        ASSERT_EQ(timeline.heard[static_cast<std::size_t>(n)], (n >= 579 && n < 1059) ? 1 : 0) << n;
    }
}

TEST(RackLayoutTest, AfterResetOrPrepareTheFirstBlockStartsOnTheRequestedOrder)
{
    NativeEffectsRack rack;
    rack.prepare(48000.0, fullProfile);
    auto p = everythingOn();
    // The very first block takes its order without a crossfade.
    auto timeline = follow(rack, p, {{0, layoutB}}, 10);
    EXPECT_FALSE(timeline.fading[0]);
    rack.reset();
    // The rack last played B, yet A starts without a fade because reset forgot the order.
    timeline = follow(rack, p, {{0, layoutA}}, 10);
    EXPECT_FALSE(timeline.fading[0]);
    // Without a reset in between, the same kind of change does fade, which shows that the two
    // results above come from prepare and reset.
    timeline = follow(rack, p, {{0, layoutB}}, 10);
    EXPECT_TRUE(timeline.fading[0]);
}

TEST(RackLayoutTest, AnEmptyBlockOnlySeedsAndClearsTheMeter)
{
    NativeEffectsRack rack;
    rack.prepare(48000.0, fullProfile);
    auto p = everythingOn();
    setLayout(p, layoutB);
    // Null buffers are allowed here because the count is 0 and no sample is touched.
    rack.renderModules(nullptr, nullptr, 0, p, 1.0f);
    setLayout(p, layoutA);
    rack.renderModules(nullptr, nullptr, 0, p, 1.0f);
    EXPECT_FALSE(rack.crossfading());
    EXPECT_EQ(rack.compressorReduction(), 0.0f);
    // Seeded with B by the first empty block: A now starts a crossfade.
    float left = 0.0f, right = 0.0f;
    // One real sample is enough to start the fade that the empty block with layout A did not
    // start.
    rack.renderModules(&left, &right, 1, p, 1.0f);
    EXPECT_TRUE(rack.crossfading());

    // A meter that moved is cleared by an empty block.
    std::vector<float> loudLeft(4800), loudRight(4800);
    for (std::size_t n = 0; n < loudLeft.size(); ++n)
        loudLeft[n] = loudRight[n] = 0.9f * std::sin(0.07f * static_cast<float>(n));
    rack.renderModules(loudLeft.data(), loudRight.data(), 4800, p, 1.0f);
    // Makes sure there is a reading to clear; otherwise the last check would prove nothing.
    ASSERT_GT(rack.compressorReduction(), 0.0f);
    rack.renderModules(nullptr, nullptr, 0, p, 1.0f);
    EXPECT_EQ(rack.compressorReduction(), 0.0f);
}

struct LatencyCase
{
    const char* name;
    FxRenderContext profile;
    double rate;
    int latency;
};

class RackLatencyTest : public ::testing::TestWithParam<LatencyCase>
{
};

// With every effect at its default the rack and limiter only delay: an impulse arrives exactly the
// reported latency later.
TEST_P(RackLatencyTest, ImpulseArrivesAfterTheReportedLatency)
{
    const auto& c = GetParam();
    NativeEffectsRack rack;
    rack.prepare(c.rate, c.profile);
    EXPECT_EQ(rack.latencySamples(), c.latency);

    const auto p = initialRackParameters();
    const auto limiter = initialLimiterParameters();
    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    left[10] = right[10] = 0.5f;
    // The limiter runs after the modules on the same block, and both delays count towards the
    // reported latency.
    for (int start = 0; start < 512; start += 64)
    {
        rack.renderModules(&left[static_cast<std::size_t>(start)], &right[static_cast<std::size_t>(start)],
                           64, p, 1.0f);
        rack.limit(&left[static_cast<std::size_t>(start)], &right[static_cast<std::size_t>(start)], 64, p,
                   limiter);
    }
    // Expects the impulse unchanged at one index, 10 + 134 = 144 for the first case, and exact
    // zeros everywhere else. The longest case ends at 216, well inside the 512 samples.
    for (std::size_t n = 0; n < left.size(); ++n)
        ASSERT_EQ(left[n], n == 10u + static_cast<std::size_t>(c.latency) ? 0.5f : 0.0f) << n;
}

// The values add up from two parts: 31 samples for each oversampled saturation slot, and 1.5 ms,
// rounded up, for the dynamics. At 48 kHz that is 2 x 31 + 72 = 134, with one slot 31 + 72 = 103,
// and without dynamics 62. At 44.1 kHz the second part is 66.15, rounded to 67, which gives 129. A
// rate of 0 must report the same latency as 48 kHz.
INSTANTIATE_TEST_SUITE_P(
    Profiles, RackLatencyTest,
    ::testing::Values(LatencyCase{"Application48k", fullProfile, 48000.0, 134},
                      LatencyCase{"Application44k", fullProfile, 44100.0, 129},
                      LatencyCase{"Application96k", fullProfile, 96000.0, 206},
                      LatencyCase{"OneSaturation", {SaturationQuality::fixed8x, false, true}, 48000.0, 103},
                      LatencyCase{"NoOversampling", {SaturationQuality::none, true, true}, 48000.0, 72},
                      LatencyCase{"NoDynamics", {SaturationQuality::fixed4x, true, false}, 48000.0, 62},
                      LatencyCase{"Bare", {SaturationQuality::none, false, false}, 48000.0, 0},
                      LatencyCase{"UnusableRate", fullProfile, 0.0, 134}),
    [](const auto& row) { return std::string(row.param.name); });

struct WheelCase
{
    const char* name;
    float depth;
    float wheel;
    bool dry;
};

class RackWheelTest : public ::testing::TestWithParam<WheelCase>
{
};

// Measures how far the output strays from the input once the delay of the rack is taken out. The
// wheel value goes to renderModules as its last argument, while the depth is a setting.
TEST_P(RackWheelTest, WheelDepthDecidesTheCreativeWetShare)
{
    NativeEffectsRack rack;
    rack.prepare(48000.0, fullProfile);
    auto p = everythingOn();
    // Only the creative families and their second instances.
    p.shared.fxEnabled = false;
    p.fxDelayOn = p.fxDelay2On = false;
    p.fxCompOn = false;
    p.creative.fxWheelDepth = GetParam().depth;
    const auto input = tone(4800, 48000.0);
    std::vector<float> left(input), right(input);
    for (std::size_t start = 0; start < input.size(); start += 64)
        rack.renderModules(&left[start], &right[start], 64, p, GetParam().wheel);
    double difference = 0.0;
    // 62 samples is the delay of the two saturation slots alone, since limit is not called here.
    // Starting at 62 keeps the input index from going below 0.
    for (std::size_t n = 62; n < input.size(); ++n)
        difference =
            std::max(difference, std::abs(static_cast<double>(left[n]) - static_cast<double>(input[n - 62])));
    if (GetParam().dry)
    {
        // Dry means bit for bit, so even a tiny leftover of the wet signal fails.
        EXPECT_EQ(difference, 0.0);
    }
    else
    {
        EXPECT_GT(difference, 0.05);
    }
}

// The result is dry only at full depth with the wheel at 0, and NaN counts as 0. At depth 0 the
// wheel position does not silence the effects, and half depth with the wheel down still lets part
// of them through.
INSTANTIATE_TEST_SUITE_P(Wheel, RackWheelTest,
                         ::testing::Values(WheelCase{"FullDepthWheelDown", 1.0f, 0.0f, true},
                                           WheelCase{"FullDepthWheelUp", 1.0f, 1.0f, false},
                                           WheelCase{"NoDepthWheelDown", 0.0f, 0.0f, false},
                                           WheelCase{"HalfDepthWheelDown", 0.5f, 0.0f, false},
                                           WheelCase{"UnreadableWheelCountsAsDown", 1.0f,
                                                     std::numeric_limits<float>::quiet_NaN(), true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RackProfileTest, SlotsOutsideTheProfilePassTheSignalWhereverTheyStand)
{
    auto p = initialRackParameters();
    // Saturation 2 and the compressor get strong settings, so either would change the signal
    // plainly if it ran.
    p.fxSat2Present = p.fxSat2On = true;
    p.sat2 = {24.0f, 0.0f, 1.0f, 2};
    p.fxCompOn = true;
    p.compressor = {-60.0f, 20.0f, 0.1f, 10.0f, 0.0f, 12.0f, 1.0f};
    for (const auto& layout :
         {fx::InstanceLayout{0, 6, 7, 8, 9, 0, 0}, fx::InstanceLayout{300, 2, 7, 4, 9, 10, 11}})
    {
        setLayout(p, layout);
        for (const bool inProfile : {false, true})
        {
            NativeEffectsRack rack;
            // Without oversampling renderModules adds no delay, which is why the output can be
            // compared with the input directly, without an offset.
            rack.prepare(48000.0, {SaturationQuality::none, inProfile, inProfile});
            const auto input = tone(2048, 48000.0);
            std::vector<float> left(input), right(input);
            for (std::size_t start = 0; start < input.size(); start += 128)
                rack.renderModules(&left[start], &right[start], 128, p, 1.0f);
            // Checks both directions: outside the profile the signal must be identical, and inside
            // it the same settings must change it. The second half shows that the first does not
            // pass merely because the effects are idle.
            EXPECT_EQ(left == input, !inProfile) << layout.fxOrder;
            EXPECT_EQ(rack.compressorReduction() > 1.0f, inProfile);
        }
    }
}

// Delay 2 with long feedback and a click, then its lifecycle revision changes.
std::vector<float> delayTwoEchoes(const std::vector<std::pair<int, int>>& generations)
{
    NativeEffectsRack rack;
    rack.prepare(48000.0, {SaturationQuality::none, false, false});
    auto p = initialRackParameters();
    p.fxDelay2Present = p.fxDelay2On = true;
    // At 48 kHz, 50 ms is 2400 samples. With no latency in this profile, the echoes of the click
    // at sample 0 land on 2400, 4800, 7200 and so on.
    p.delay2 = {50.0f, 0.9f, 1.0f, false};
    std::vector<float> left(24000, 0.0f), right(24000, 0.0f);
    left[0] = right[0] = 1.0f;
    for (int start = 0; start < 24000; start += 64)
    {
        // A change applies only if its position is a block start, so it has to be a multiple of
        // 64: 5952 is 93 x 64 and 6016 is 94 x 64. Other positions would be skipped without
        // notice.
        for (const auto& [at, generation] : generations)
            if (at == start)
                p.fxDelay2Generation = generation;
        rack.renderModules(&left[static_cast<std::size_t>(start)], &right[static_cast<std::size_t>(start)],
                           64, p, 1.0f);
    }
    return left;
}

// Peak magnitude from an index to the end, or 0 if nothing lies there.
float largestFrom(const std::vector<float>& x, std::size_t from)
{
    float largest = 0.0f;
    for (std::size_t n = from; n < x.size(); ++n)
        largest = std::max(largest, std::abs(x[n]));
    return largest;
}

TEST(RackDelayRestartTest, ANewRevisionDrainsTheOldEchoesAndStartsEmpty)
{
    const auto untouched = delayTwoEchoes({});
    EXPECT_GT(largestFrom(untouched, 6400), 0.5f);
    const auto replaced = delayTwoEchoes({{5952, 1}});
    // The echo at 4800 rings until the change; 5 ms later the lines are empty and stay silent.
    EXPECT_GT(std::abs(replaced[4800]), 0.5f);
    // Silence from 6192 on means that the echo due at 7200 is gone, not just faded at the moment
    // of the change.
    EXPECT_EQ(largestFrom(replaced, 5952 + 240), 0.0f);
}

// The old revision returns after 64 samples, well before the 240 samples of the fade have passed,
// so the delay memory must not have been cleared.
TEST(RackDelayRestartTest, ARevisionThatComesBackBeforeTheFadeEndsKeepsTheEchoes)
{
    const auto untouched = delayTwoEchoes({});
    const auto restored = delayTwoEchoes({{5952, 1}, {6016, 0}});
    // The level may dip while the fade turns back, so the next echo only has to keep more than
    // half of its undisturbed size.
    EXPECT_GT(std::abs(restored[7200]), 0.5f * std::abs(untouched[7200]));
    EXPECT_GT(largestFrom(restored, 12000), 0.1f);
}

// All twelve slots on, 8x oversampling, crossfades, model changes and restarts: the audio path never
// touches the heap.
TEST(RackRealtimeTest, EverySlotOnAllocatesNothing)
{
    // Counted by the allocation hooks, or caught by the real-time sanitizer in its build.
    const bool counting = test::AllocationCounter::available();
    if (!counting && !test::RealtimeScope::sanitizerLinked())
        GTEST_SKIP() << "neither allocation hooks nor the real-time sanitizer in this build";
    NativeEffectsRack rack;
    rack.prepare(48000.0, fullProfile);
    auto p = everythingOn();
    auto limiter = initialLimiterParameters();
    limiter.drive = 12.0f;
    std::vector<float> left(256), right(256);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);

    // Created only when the hooks exist, and after all setup, so that the vectors and prepare are
    // not counted.
    std::optional<test::AllocationCounter> counter;
    int mostPassedOver = 0;
    if (counting)
        counter.emplace();
    {
        test::RealtimeScope realtime;
        // Silence first (every instance passes over it), sound, then silence again (the memories
        // are scanned and the instances come to rest one by one).
        for (int block = 0; block < 800; ++block)
        {
            // Sound runs from block 20 to 399, which leaves 400 silent blocks for the long
            // feedback tails to die away.
            const bool sounding = block >= 20 && block < 400;
            // The moduli keep each value within the range of its slot. Since 37 and 53 share no
            // factor, layout changes and the restarts below coincide only at block 0 in this run,
            // and otherwise each meets the other at varying distances.
            if (block % 37 == 0)
                setLayout(p, fx::InstanceLayout{(block * 11) % 720, block % 7, block % 8, block % 9,
                                                block % 10, block % 11, block % 12});
            if (block % 53 == 0)
            {
                p.creative.fxSatModel = (p.creative.fxSatModel + 1) % 3;
                // Successive multiples of 53 leave 0, 1, 2 and 3 when divided by 4, so all four
                // oversampling settings are visited in turn.
                p.creative.oversampling = block % 4;
                p.fxDelay2Generation += 1;
                p.creative.fxFlangeGeneration += 1;
                p.fxSat2Generation += 1;
            }
            for (std::size_t n = 0; n < left.size(); ++n)
                left[n] = right[n] = sounding ? noise(random) : 0.0f;
            rack.renderModules(left.data(), right.data(), 256, p, 0.7f);
            mostPassedOver = std::max(mostPassedOver, rack.instancesPassedOver());
            rack.limit(left.data(), right.data(), 256, p, limiter);
        }
        // Still inside the real-time scope and the count, so reset must not touch the heap either.
        rack.reset();
    }
    // Shows that the path which skips resting instances really ran and was covered by the count.
    EXPECT_GT(mostPassedOver, 0);
    if (counting)
    {
        EXPECT_EQ(counter->allocations(), 0u);
        EXPECT_EQ(counter->frees(), 0u);
    }
}

TEST(RackStressTest, ExtremeSettingsAndHostileInputStayFiniteAndUnderTheCeiling)
{
    NativeEffectsRack rack;
    rack.prepare(44100.0, fullProfile);
    auto p = everythingOn();
    p.creative.fxSatDrive = 24.0f;
    p.creative.fxFlangeFeedback = 0.8f;
    p.creative.fxPhaseFeedback = -0.8f;
    p.creative.fxCrushBits = 2.0f;
    p.creative.fxCrushHold = 32.0f;
    p.delay.feedback = p.delay2.feedback = 0.95f;
    p.delay.mix = p.delay2.mix = 1.0f;
    p.shared = {true, 1.0f, 1.0f, 1.0f, 0.0f};
    p.compressor = {-60.0f, 20.0f, 0.1f, 10.0f, 0.0f, 24.0f, 1.0f};
    const LimiterParameters limiter{24.0f, -3.0f, 10.0f};
    // -3 dB is about 0.708; it has to match the second limiter setting above.
    const float ceiling = std::pow(10.0f, -3.0f / 20.0f);
    std::mt19937 random(9);
    // Peaks of 40 are about 32 dB above full scale.
    std::uniform_real_distribution<float> loud(-40.0f, 40.0f);
    std::vector<float> left(128), right(128);
    for (int block = 0; block < 1500; ++block)
    {
        if (block % 97 == 0)
            setLayout(p, fx::InstanceLayout{(block * 37) % 720, block % 7, block % 8, block % 9, block % 10,
                                            block % 11, block % 12});
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            left[n] = loud(random);
            // Puts NaN at samples 0, 61 and 122 of each block, in the right channel only, so the
            // left one also shows whether bad values cross between channels.
            right[n] = n % 61 == 0 ? std::numeric_limits<float>::quiet_NaN() : loud(random);
        }
        rack.renderModules(left.data(), right.data(), 128, p, 1.0f);
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            // Checked before the limiter runs, so the rack itself has to deliver finite samples,
            // even in the block that brought the NaN.
            ASSERT_TRUE(std::isfinite(left[n])) << block;
            ASSERT_TRUE(std::isfinite(right[n])) << block;
        }
        rack.limit(left.data(), right.data(), 128, p, limiter);
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            // No tolerance is given: a single sample above the ceiling fails, and so would a NaN,
            // because the comparison is then false.
            ASSERT_LE(std::abs(left[n]), ceiling) << block;
            ASSERT_LE(std::abs(right[n]), ceiling) << block;
        }
    }
}
} // namespace
} // namespace pomwick
