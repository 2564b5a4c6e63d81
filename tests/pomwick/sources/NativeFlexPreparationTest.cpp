/*
 * Checks that one region of a sample, rendered at a range of semitone steps, comes back as a bank
 * with the right lengths, pitches, levels and byte count, and that bad requests are refused with
 * the right reason. The tests build a Source, run it through prepareSource and hand it to
 * NativeFlexPreparation::prepare with a region key, a byte budget, a cancel poll and a cents
 * offset. The result holds either a bank or a failure, which bankOf and failureOf take out. Two
 * tests read one shared bank, which is made on first use.
 */
#include "pomwick/sources/NativeFlexPreparation.h"
#include "pomwick/sources/FlexAnalysis.h"
#include "pomwick_test/FrequencyAnalysis.h"
#include "pomwick_test/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace pomwick
{
namespace
{
Source sine(std::size_t frames, double hz, double rate = 48000.0, bool stereo = true, float amplitude = 0.5f)
{
    Source s;
    s.name = "Coin";
    s.sampleRate = rate;
    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto v = amplitude * static_cast<float>(
                                       std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        s.left.push_back(v);
        if (stereo)
            s.right.push_back(v);
    }
    prepareSource(s);
    return s;
}

// The reference points into the result, so the caller must keep the result in a named variable
// while it uses the bank. On a failure the expectation logs the failure code, then std::get throws
// and ends the test.
const PreparedFlexBank& bankOf(const std::variant<PreparedFlexBank, FlexFailure>& result)
{
    EXPECT_TRUE(std::holds_alternative<PreparedFlexBank>(result))
        << "failure " << static_cast<int>(std::get<FlexFailure>(result));
    return std::get<PreparedFlexBank>(result);
}

// A bank gives -1 here, so an unexpected success shows up as a failed comparison instead of an
// exception.
FlexFailure failureOf(const std::variant<PreparedFlexBank, FlexFailure>& result)
{
    return std::holds_alternative<FlexFailure>(result) ? std::get<FlexFailure>(result)
                                                       : static_cast<FlexFailure>(-1);
}

// Covers the frames from `from` up to but not including `to`; an empty range would divide by zero.
double rms(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(x[i]) * static_cast<double>(x[i]);
    return std::sqrt(sum / static_cast<double>(to - from));
}

constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

// One 0.5 s bank of a 440 Hz tone, shared by the tests that only read it.
const std::variant<PreparedFlexBank, FlexFailure>& toneBank()
{
    // Static like the result, because a bank keeps a pointer to the source it was made from
    // (`origin`).
    static const Source source = sine(30000, 440.0);
    // Both ends of the region count: 25999 - 2000 + 1 = 24000 frames, 0.5 s at 48 kHz.
    static const auto result = NativeFlexPreparation::prepare(source, {3, 2000, 25999}, unlimited, {}, 0.0f);
    return result;
}
} // namespace

TEST(NativeFlexPreparation, EveryRenderKeepsTheRegionLengthAndStaysFinite)
{
    const auto& bank = bankOf(toneBank());
    EXPECT_EQ(bank.key, (SampleRegionKey{3, 2000, 25999}));
    EXPECT_EQ(bank.cents, 0.0f);
    std::size_t bytes = 0;
    for (const auto& render : bank.sources)
    {
        ASSERT_EQ(render.left.size(), 24000u);
        ASSERT_EQ(render.right.size(), 24000u);
        EXPECT_TRUE(test::allFinite(render.left));
        EXPECT_TRUE(test::allFinite(render.right));
        EXPECT_EQ(render.name, "Rubber Band");
        EXPECT_EQ(render.objectIndex, -1);
        EXPECT_EQ(render.sampleRate, 48000.0);
        EXPECT_GT(render.mipLevels(), 0u);
        // Four bytes for each float, in both channels and then in every mip level, to be compared
        // with the size the bank reports.
        bytes += 4 * (render.left.size() + render.right.size());
        for (std::size_t l = 0; l < Source::mipLevelCount; ++l)
            bytes += 4 * (render.leftMips[l].size() + render.rightMips[l].size());
    }
    EXPECT_EQ(bank.bytes, bytes);
    EXPECT_LE(bank.bytes, (24000u + 6u) * NativeFlexPreparation::bytesPerFrame);
}

TEST(NativeFlexPreparation, PitchesByTheIntervalAtTheSameLevel)
{
    const auto& bank = bankOf(toneBank());
    // Frames 4000 to 20000 of the 24000 leave out the region's edges, where a shifted render may
    // not have settled.
    const double reference = rms(bank.render(0)->left, 4000, 20000);
    // A step of n semitones multiplies the frequency by 2^(n/12), so 7 steps take 440 Hz to about
    // 659.3 Hz and 24 steps take it to 1760 Hz.
    for (const auto& [step, hz] :
         {std::pair{12, 880.0}, {-12, 220.0}, {7, 440.0 * std::exp2(7.0 / 12.0)}, {24, 1760.0}, {-24, 110.0}})
    {
        SCOPED_TRACE(step);
        const auto& render = bank.render(step)->left;
        const std::vector<float> middle(render.begin() + 4000, render.begin() + 20000);
        const test::FrequencyAnalysis spectrum(middle, 48000.0);
        EXPECT_NEAR(spectrum.peakFrequency(50.0, 4000.0), hz, 2.0);
        EXPECT_NEAR(20.0 * std::log10(rms(render, 4000, 20000) / reference), 0.0, 1.5);
    }
}

TEST(NativeFlexPreparation, RefusesWhatItCannotRender)
{
    const Source clean = sine(4000, 440.0);
    Source oddRate = sine(4000, 440.0, 44100.5);
    Source slowRate = sine(4000, 440.0, 7999.0);
    Source nanOutside = sine(4000, 440.0);
    // Frame 3999 lies beyond the region 0 to 2999 used below, so the refusal shows that the whole
    // source is checked, not just the region.
    nanOutside.right[3999] = std::numeric_limits<float>::quiet_NaN();
    Source shortRight = sine(4000, 440.0);
    // Shortened after prepareSource, leaving 3999 frames against 4000 on the left; the region
    // itself still fits both channels.
    shortRight.right.pop_back();
    struct Case
    {
        const char* what;
        const Source* source;
        // Token, first frame and last frame, the last one included: {1, 0, 2999} is 3000 frames,
        // and a last frame of 4000 is one past the end of these sources.
        SampleRegionKey key;
        std::size_t budget;
        float cents;
        FlexFailure expected;
    };
    // Limits are tried just past their edge where they have one: the budget is one byte under 3000
    // * 784 = 2352000, and the region ending at 2228 has 2229 frames, one fewer than the shortest
    // accepted below.
    const Case cases[] = {
        {"cents beyond 100", &clean, {1, 0, 2999}, unlimited, 100.5f, FlexFailure::invalidInput},
        {"cents not finite",
         &clean,
         {1, 0, 2999},
         unlimited,
         std::numeric_limits<float>::infinity(),
         FlexFailure::invalidInput},
        {"rate not whole", &oddRate, {1, 0, 2999}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"rate below 8 kHz", &slowRate, {1, 0, 2999}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"NaN outside the region", &nanOutside, {1, 0, 2999}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"right channel shorter", &shortRight, {1, 0, 2999}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"token 0", &clean, {0, 0, 2999}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"last not after first", &clean, {1, 5, 5}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"last outside the source", &clean, {1, 0, 4000}, unlimited, 0.0f, FlexFailure::invalidInput},
        {"budget below 784 bytes a frame",
         &clean,
         {1, 0, 2999},
         3000 * 784 - 1,
         0.0f,
         FlexFailure::outOfBudget},
        {"shorter than the analysis window", &clean, {1, 0, 2228}, unlimited, 0.0f, FlexFailure::tooShort},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failureOf(NativeFlexPreparation::prepare(*c.source, c.key, c.budget, {}, c.cents)),
                  c.expected);
    }
}

TEST(NativeFlexPreparation, AcceptsTheShortestRegionAndAHundredCents)
{
    const Source mono = sine(2400, 300.0, 48000.0, false);
    // Frames 100 to 2329 make 2230, the shortest length accepted, and 100 cents is still within
    // the limit that 100.5 exceeds.
    const auto result = NativeFlexPreparation::prepare(mono, {9, 100, 2329}, unlimited, {}, 100.0f);
    const auto& bank = bankOf(result);
    EXPECT_EQ(bank.cents, 100.0f);
    EXPECT_EQ(bank.origin, &mono);
    for (const auto& render : bank.sources)
    {
        ASSERT_EQ(render.left.size(), 2230u);
        ASSERT_EQ(render.right.size(), 2230u);
    }
}

TEST(NativeFlexPreparation, TheUnpitchedRenderIsTheRegionItself)
{
    const Source mono = sine(6000, 523.0, 48000.0, false);
    const auto result = NativeFlexPreparation::prepare(mono, {2, 500, 5499}, unlimited, {}, 0.0f);
    const auto& render = *bankOf(result).render(0);
    // The end iterator is one past the last frame, 5499, so this copies 5000 frames. The
    // comparisons allow no tolerance: with step 0 and 0 cents the samples must come through
    // unchanged.
    const std::vector<float> region(mono.left.begin() + 500, mono.left.begin() + 5500);
    EXPECT_EQ(render.left, region);
    EXPECT_EQ(render.right, region); // a mono region becomes two equal channels
}

TEST(NativeFlexPreparation, StopsAtTheFirstPollThatCancels)
{
    const Source source = sine(30000, 440.0);
    int polls = 0;
    // The very first poll asks to stop, and the count afterwards shows that the callback is not
    // called again once it has.
    EXPECT_EQ(failureOf(NativeFlexPreparation::prepare(
                  source, {1, 0, 29999}, unlimited, [&] { return ++polls > 0; }, 0.0f)),
              FlexFailure::cancelled);
    EXPECT_EQ(polls, 1);
    // Cancelled halfway through the renders.
    polls = 0;
    // The first 400 polls let the work go on and the 401st stops it. Work that finished with fewer
    // polls would return a bank and fail here.
    EXPECT_EQ(failureOf(NativeFlexPreparation::prepare(
                  source, {1, 0, 29999}, unlimited, [&] { return ++polls > 400; }, 0.0f)),
              FlexFailure::cancelled);
}

TEST(NativeFlexPreparation, SilenceStaysSilent)
{
    Source silent;
    silent.left.assign(5000, 0.0f);
    prepareSource(silent);
    const auto result = NativeFlexPreparation::prepare(silent, {4, 0, 4999}, unlimited, {}, 0.0f);
    // Magnitudes cannot be negative, so a sum of exactly zero means that both channels are zero
    // throughout.
    for (const auto& render : bankOf(result).sources)
        EXPECT_EQ(test::peakMagnitude(render.left) + test::peakMagnitude(render.right), 0.0f);
}
} // namespace pomwick
