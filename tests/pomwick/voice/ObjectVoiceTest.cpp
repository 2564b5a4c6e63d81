#include "pomwick/voice/ObjectVoice.h"
#include "pomwick/sources/PreparedFlexBank.h"
#include "pomwick/sources/PreparedSampleReadKernel.h"
#include "pomwick/sources/PreparedSampleRegion.h"
#include "pomwick/sources/SampleRegionPreparation.h"
#include "pomwick_test/AllocationCounter.h"
#include "pomwick_test/RealtimeScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>

namespace pomwick
{
namespace
{
using Mode = ObjectVoice::Mode;

const PreparedSampleReadKernel& kernel()
{
    static const PreparedSampleReadKernel instance;
    return instance;
}

std::unique_ptr<Source> makeSource(std::size_t frames, const std::function<float(std::size_t)>& value)
{
    auto source = std::make_unique<Source>();
    source->left.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        source->left[i] = value(i);
    prepareSource(*source);
    return source;
}

std::unique_ptr<Source> sine(std::size_t frames, double hz, float amplitude = 0.5f)
{
    return makeSource(frames,
                      [=](std::size_t i)
                      {
                          return amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz *
                                                                         static_cast<double>(i) / 48000.0));
                      });
}

std::unique_ptr<Source> constant(std::size_t frames, float value)
{
    return makeSource(frames, [=](std::size_t) { return value; });
}

// Noise frames from a seed: a read served for the wrong position or level shows in every sample.
std::unique_ptr<Source> noise(std::size_t frames, std::uint32_t seed)
{
    return makeSource(frames,
                      [&](std::size_t)
                      {
                          seed = seed * 1664525u + 1013904223u;
                          return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                      });
}

SampleParameters regionOf(float start, float end)
{
    SampleParameters p;
    p.sampleRegion = true;
    p.sampleStart = start;
    p.sampleEnd = end;
    return p;
}

// A layer prepared at 48 kHz and configured for `source` at root note 48; a refused
// configuration fails the test.
ObjectVoice layerFor(const Source& source, const SampleParameters& parameters = {},
                     const PreparedFlexBank* bank = nullptr, const PreparedSampleReadKernel* k = &kernel(),
                     const PreparedSampleRegion* region = nullptr)
{
    ObjectVoice voice;
    voice.prepare(48000.0);
    EXPECT_TRUE(voice.configure(parameters, source, 48, k, region, bank)) << "the layer refused the note";
    return voice;
}

// Renders `count` samples of one Object layer and keeps every output.
std::vector<ObjectVoice::Output> render(ObjectVoice& voice, const Source& source,
                                        const ObjectVoice::Playback& playback, Mode mode, std::size_t count)
{
    std::vector<ObjectVoice::Output> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(voice.next(source, playback, mode));
    return out;
}

std::vector<float> lefts(const std::vector<ObjectVoice::Output>& outputs)
{
    std::vector<float> values;
    for (const auto& o : outputs)
        values.push_back(o.frame.left);
    return values;
}

// Zero crossings per second of a rendered signal: its pitch, for a sine.
double crossingRate(const std::vector<float>& signal, std::size_t from, std::size_t to)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((signal[i - 1] < 0.0f) != (signal[i] < 0.0f))
            ++crossings;
    return 0.5 * crossings * 48000.0 / static_cast<double>(to - from);
}

TEST(ObjectVoice, AtTheRootNoteThePlainLayerIsTheRegionSampleForSample)
{
    const auto source =
        makeSource(48000, [](std::size_t i) { return std::sin(0.37f * static_cast<float>(i)) * 0.6f; });
    const SampleParameters p = regionOf(0.25f, 0.75f);
    const auto cut = SampleRegionPreparation::prepare(*source, {1, 11999, 35999});
    ASSERT_TRUE(std::holds_alternative<PreparedSampleRegion>(cut));
    const PreparedSampleRegion& prepared = std::get<PreparedSampleRegion>(cut);
    for (const PreparedSampleRegion* region : {static_cast<const PreparedSampleRegion*>(nullptr), &prepared})
        for (const PreparedSampleReadKernel* k :
             {&kernel(), static_cast<const PreparedSampleReadKernel*>(nullptr)})
        {
            auto voice = layerFor(*source, p, nullptr, k, region);
            const auto out = lefts(render(voice, *source, {}, Mode::plain, 24000));
            const std::size_t edge = 96; // the 2 ms ramps at both ends of the window
            for (std::size_t n = edge; n + edge < 24000; ++n)
                ASSERT_EQ(out[n], source->left[11999 + n]) << n << (region ? " region" : " source");
            for (std::size_t n = 0; n < edge; ++n)
                ASSERT_LE(std::abs(out[n]), std::abs(source->left[11999 + n]));
        }
}

TEST(ObjectVoice, AnOctaveAboveTheRootPlaysTwiceAsFast)
{
    const auto source = sine(48000, 441.0);
    for (const double ratio : {1.0, 2.0, 0.5})
    {
        auto voice = layerFor(*source);
        ObjectVoice::Playback playback;
        playback.ratio = playback.plainRatio = ratio;
        const auto outputs = render(voice, *source, playback, Mode::plain, 48000);
        const auto out = lefts(outputs);
        EXPECT_NEAR(crossingRate(out, 1000, 10000), 441.0 * ratio, 2.0) << ratio;
        // It reaches the end of the sample after 1 s / ratio.
        std::size_t finishedAt = 0;
        while (finishedAt < outputs.size() && !outputs[finishedAt].finished)
            ++finishedAt;
        EXPECT_NEAR(static_cast<double>(finishedAt), std::min(48000.0 / ratio, 48000.0),
                    ratio < 1.0 ? 48000.0 : 2.0)
            << ratio;
    }
}

// A held layer reads its samples a run ahead while its ratio holds. Every output must still be
// the one-shot read at the position the layer has stepped to, with the region's fades and gain,
// through changes of the ratio (which must drop what was read ahead) and past the window's end.
// Noise frames and long fades, so that a read served for the wrong position or level shows.
TEST(ObjectVoice, HeldReadsAreTheReadsAtTheStepsPositions)
{
    const auto source = noise(48000, 777u);
    SampleParameters p = regionOf(0.1f, 0.2f);
    p.sampleFadeIn = 20.0f;
    p.sampleFadeOut = 30.0f;
    p.sampleGain = -6.0f;
    auto voice = layerFor(*source, p);
    const ObjectVoice& reference = voice;
    const SampleWindow w = voice.window();
    ASSERT_NE(w.region, 0);
    double position = 0.0;
    // Ratios held for a while, changed, held again, until the read has passed the window's end.
    const std::array<std::pair<double, int>, 5> steps{
        {{1.5, 1000}, {0.75, 37}, {0.75, 1200}, {1.2599, 3}, {2.5, 3000}}};
    for (const auto& [ratio, count] : steps)
    {
        ObjectVoice::Playback playback;
        playback.ratio = playback.plainRatio = ratio;
        const double r = ratio * w.ratio;
        const auto plan = SampleReader::select(*source, r, &kernel(), w.first, w.first + w.length - 1.0);
        for (int i = 0; i < count; ++i)
        {
            const StereoFrame expected = reference.sourceRead(*source, position, plan, nullptr, false);
            const StereoFrame out = voice.next(*source, playback, Mode::plain).frame;
            ASSERT_NEAR(out.left, expected.left, 1e-6) << ratio << " " << position;
            ASSERT_NEAR(out.right, expected.right, 1e-6) << ratio << " " << position;
            position = std::min(position + r, w.length);
        }
    }
    ASSERT_EQ(position, w.length) << "the reads passed the window's end";
}

// Under a moving pitch a held layer reads its plain read a run ahead from the ratios it is given
// (the same reads, the same terms, the same plans): sample for sample, every output must equal to
// the bit the layer's read one sample at a time. Vibratos below the root note, above it across a
// mip level, across a ratio of 1, in a region with fades and gain, past the window's end, in accent
// mode, across a ratio of 2 (where the reads' half-width changes), with stretches where the ratio
// stands, with runs whose ratios are not the ones then played (what was read ahead is dropped,
// then the ratio stands: the plans must be those of the last read served), and with samples nobody
// hears between reads (what was read ahead is dropped by the next read, though the ratio has stood
// since: the position tells). Noise frames, and runs of 127 as a held voice reads.
TEST(ObjectVoice, ReadsAheadUnderAMovingPitchAreTheReadsOneAtATime)
{
    const auto source = noise(96000, 4321u);
    SampleParameters region = regionOf(0.2f, 0.45f);
    region.sampleFadeIn = 40.0f;
    region.sampleFadeOut = 60.0f;
    region.sampleGain = -4.0f;
    struct Case
    {
        const char* name;
        double centre;    // ratio
        double semitones; // the vibrato's depth
        SampleParameters parameters{};
        Mode mode = Mode::plain;
        int stands = 0;      // every 50 samples the ratio stands this many
        bool unlike = false; // every third run the ratio played stands from its 41st sample on
        int samples = 30000;
        bool gaps = false; // every 50 samples the first 5 nobody hears (they read nothing)
    };
    for (const Case& c : {Case{"below the root", 0.6, 0.5}, Case{"above the root", 1.5, 0.3},
                          Case{"across a mip level", 4.0, 0.7}, Case{"across a ratio of 1", 1.0, 0.4},
                          Case{"across a ratio of 2", 2.0, 0.4}, Case{"region with fades", 1.3, 0.6, region},
                          Case{"past the window's end", 2.2, 0.5, region, Mode::plain, 0, false, 20000},
                          Case{"accent", 1.8, 0.5, {}, Mode::accent, 0, false, 50000},
                          Case{"standing stretches", 1.7, 0.4, {}, Mode::plain, 40},
                          Case{"ratios unlike the ones played", 2.7, 0.5, {}, Mode::plain, 0, true},
                          Case{"unheard now and then", 1.6, 0.5, {}, Mode::plain, 30, false, 30000, true}})
    {
        auto ahead = layerFor(*source, c.parameters);
        auto alone = layerFor(*source, c.parameters);
        const auto ratioAt = [&](int i)
        {
            const int held = c.stands > 0 && i % 50 < c.stands ? i - i % 50 : i;
            return c.centre * std::exp2(c.semitones * std::sin(0.002 * held) / 12.0);
        };
        constexpr int run = 127;
        ObjectVoice::Playback playback;
        std::array<double, run> ratios{};
        for (int start = 0; start < c.samples; start += run)
        {
            const bool unlike = c.unlike && start / run % 3 == 1;
            for (int k = 0; k < run; ++k)
                ratios[static_cast<std::size_t>(k)] = ratioAt(start + k);
            for (int k = 0; k < run; ++k)
            {
                playback.ratio = playback.plainRatio = ratioAt(start + (unlike ? std::min(k, 40) : k));
                playback.silent = c.gaps && (start + k) % 50 < 5;
                const auto& given = ratios[static_cast<std::size_t>(k)];
                const auto a = ahead.next(*source, playback, c.mode, {1.0, &given, run - k});
                const auto b = alone.next(*source, playback, c.mode);
                ASSERT_EQ(a.frame.left, b.frame.left) << c.name << " " << start + k;
                ASSERT_EQ(a.frame.right, b.frame.right) << c.name << " " << start + k;
                ASSERT_EQ(a.progress.value(), b.progress.value()) << c.name << " " << start + k;
                ASSERT_EQ(a.ended, b.ended) << c.name << " " << start + k;
            }
        }
    }
}

struct LoopCase
{
    double ratio;
    float seamMs;
    bool soft;
};

class ObjectVoiceLoopSeam : public testing::TestWithParam<LoopCase>
{
};

// A loop whose length holds no whole number of periods jumps in phase at the loop point. The seam
// must hide it: no sample-to-sample step above 1.2 times the steepest step of the sine itself.
// A hard loop (no seam) shows the jump, as the last check proves.
TEST_P(ObjectVoiceLoopSeam, HasNoClickAtTheLoopPoint)
{
    const LoopCase c = GetParam();
    const double hz = 441.0;
    const auto source = sine(48000, hz);
    auto voice = layerFor(*source);
    ObjectVoice::Playback playback;
    playback.ratio = playback.plainRatio = c.ratio;
    playback.loop = true;
    playback.loopStart = 0.1013f;
    playback.loopEnd = 0.3478f;
    playback.seam = c.seamMs;
    playback.softSeam = c.soft;
    const auto outputs = render(voice, *source, playback, Mode::plain, 96000);
    const double steepest = 0.5 * 2.0 * std::numbers::pi * hz * c.ratio / 48000.0;
    double largestStep = 0.0;
    for (std::size_t n = 2000; n < outputs.size(); ++n)
        largestStep = std::max(
            largestStep, static_cast<double>(std::abs(outputs[n].frame.left - outputs[n - 1].frame.left)));
    if (c.seamMs > 0.0f)
        EXPECT_LT(largestStep, 1.2 * steepest) << "ratio " << c.ratio;
    else
        EXPECT_GT(largestStep, 2.0 * steepest) << "a hard loop jumps";
    EXPECT_FALSE(outputs.back().finished);
    EXPECT_FALSE(outputs.back().ended);
    double power = 0.0;
    for (std::size_t n = 86000; n < 96000; ++n)
        power += static_cast<double>(outputs[n].frame.left * outputs[n].frame.left);
    EXPECT_GT(std::sqrt(power / 10000.0), 0.25) << "still looping after two seconds";
}

INSTANTIATE_TEST_SUITE_P(Seams, ObjectVoiceLoopSeam,
                         testing::Values(LoopCase{1.0, 10.0f, false}, LoopCase{1.0, 10.0f, true},
                                         LoopCase{1.37, 10.0f, false}, LoopCase{0.61, 25.0f, true},
                                         LoopCase{2.3, 40.0f, false}, LoopCase{1.37, 0.0f, false}));

// A loop of exactly 100 periods needs no seam: read at any ratio it must run on as one sine,
// also across the span between the loop's last frame and its first.
TEST(ObjectVoice, AHardLoopOverWholePeriodsIsSeamless)
{
    const auto source = sine(48000, 480.0); // 100 frames a period
    const float loopStart = 4800.5f / 47999.0f;
    const float loopEnd = 14799.5f / 47999.0f;
    ASSERT_EQ(std::floor(static_cast<double>(loopStart) * 47999.0), 4800.0);
    ASSERT_EQ(std::floor(static_cast<double>(loopEnd) * 47999.0), 14799.0);
    for (const double ratio : {1.0, 1.37, 0.73})
        for (const PreparedSampleReadKernel* k :
             {&kernel(), static_cast<const PreparedSampleReadKernel*>(nullptr)})
        {
            auto voice = layerFor(*source, {}, nullptr, k);
            ObjectVoice::Playback playback;
            playback.ratio = playback.plainRatio = ratio;
            playback.loop = true;
            playback.loopStart = loopStart;
            playback.loopEnd = loopEnd;
            playback.seam = 0.0f;
            const auto out = lefts(render(voice, *source, playback, Mode::plain, 60000));
            const double steepest = 0.5 * 2.0 * std::numbers::pi * 480.0 * ratio / 48000.0;
            for (std::size_t n = 1000; n < out.size(); ++n)
                ASSERT_LT(std::abs(out[n] - out[n - 1]), 1.05 * steepest) << n << " ratio " << ratio;
        }
}

// A region loop of exactly 100 periods that ends at the window's end, with no seam, runs on as one
// sine: the span from the window's last frame back to the loop's start is read, not skipped.
TEST(ObjectVoice, ARegionLoopReachingTheWindowsEndWrapsWithoutAGap)
{
    const auto source = sine(48000, 480.0); // 100 frames a period
    auto parameters = regionOf(4800.5f / 47999.0f, 14799.5f / 47999.0f);
    for (const double ratio : {1.0, 1.37})
    {
        auto voice = layerFor(*source, parameters);
        ASSERT_EQ(voice.window().length, 10000.0);
        ObjectVoice::Playback playback;
        playback.ratio = playback.plainRatio = ratio;
        playback.loop = true;
        playback.loopStart = 0.0f;
        playback.loopEnd = 1.0f;
        playback.seam = 0.0f;
        const auto out = lefts(render(voice, *source, playback, Mode::plain, 40000));
        const double steepest = 0.5 * 2.0 * std::numbers::pi * 480.0 * ratio / 48000.0;
        for (std::size_t n = 1000; n < out.size(); ++n)
            ASSERT_LT(std::abs(out[n] - out[n - 1]), 1.05 * steepest) << n << " ratio " << ratio;
    }
}

struct FadeCase
{
    float fadeInMs;
    float fadeOutMs;
    float gainDb;
};

class ObjectVoiceFades : public testing::TestWithParam<FadeCase>
{
};

// A region of a steady signal comes out shaped by its fades and scaled by its gain.
TEST_P(ObjectVoiceFades, ShapeTheRegion)
{
    const FadeCase c = GetParam();
    const auto source = constant(48000, 0.5f);
    SampleParameters p = regionOf(0.0f, 0.5f);
    p.sampleFadeIn = c.fadeInMs;
    p.sampleFadeOut = c.fadeOutMs;
    p.sampleGain = c.gainDb;
    auto voice = layerFor(*source, p);
    const auto out = lefts(render(voice, *source, {}, Mode::plain, 24000));
    const double gain = std::pow(10.0, static_cast<double>(c.gainDb) / 20.0);
    const double length = 24000.0; // frames 0..23999 of the source
    const auto at = [&](double x) { return static_cast<double>(out[static_cast<std::size_t>(x)]); };
    EXPECT_NEAR(at(12000), 0.5 * gain, 1e-4) << "the middle";
    const double in = static_cast<double>(c.fadeInMs) * 48.0;
    const double outLength = static_cast<double>(c.fadeOutMs) * 48.0;
    if (in > 400.0)
    {
        EXPECT_NEAR(at(in / 2), 0.25 * gain, 2e-3) << "half way through the fade in";
        EXPECT_NEAR(at(in / 4), 0.125 * gain, 2e-3);
    }
    if (outLength > 400.0)
    {
        EXPECT_NEAR(at(length - 1.0 - outLength / 2), 0.25 * gain, 2e-3) << "half way through the fade out";
    }
    EXPECT_EQ(out[23999], 0.0f) << "the window's last frame is silent";
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectVoiceFades,
                         testing::Values(FadeCase{0.0f, 0.0f, 0.0f}, FadeCase{10.0f, 20.0f, -6.0f},
                                         FadeCase{100.0f, 0.0f, 12.0f}, FadeCase{0.0f, 250.0f, -24.0f}));

struct AccentCase
{
    const char* name;
    Mode mode;
    bool loop;
    bool scrub;
    float mix;
    float wet;
    float dry;
};

class ObjectVoiceAccentModes : public testing::TestWithParam<AccentCase>
{
};

// The levels each mode reports at the note's start (accent level 1).
TEST_P(ObjectVoiceAccentModes, StartWithTheirLevels)
{
    const AccentCase c = GetParam();
    const auto source = constant(48000, 0.5f);
    auto voice = layerFor(*source);
    ObjectVoice::Playback playback;
    playback.loop = c.loop;
    playback.scrub = c.scrub;
    playback.scrubMix = c.mix;
    const auto first = voice.next(*source, playback, c.mode);
    EXPECT_NEAR(first.wetLevel, c.wet, 1e-4f);
    EXPECT_NEAR(first.dryLevel, c.dry, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ObjectVoiceAccentModes,
    testing::Values(AccentCase{"plain", Mode::plain, false, false, 0.0f, 1.0f, 1.0f},
                    AccentCase{"plainScrubbing", Mode::plain, false, true, 0.5f, 1.0f, 1.0f},
                    AccentCase{"layered", Mode::layered, false, false, 0.0f, 1.0f, 1.0f},
                    AccentCase{"layeredScrubbing", Mode::layered, false, true, 0.5f, 1.35f, 1.0f},
                    AccentCase{"accentLooped", Mode::accent, true, false, 0.0f, 1.0f, 1.0f},
                    AccentCase{"accentLoopedScrubbing", Mode::accent, true, true, 0.5f, 0.82f, 1.0f},
                    AccentCase{"accent", Mode::accent, false, false, 0.0f, 0.7f, 0.7f},
                    AccentCase{"accentScrubbing", Mode::accent, false, true, 0.5f, 0.82f, 0.7f}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ObjectVoice, TheAccentStartsAt70PercentAndHalvesEvery24Milliseconds)
{
    const auto source = constant(48000, 0.5f);
    auto voice = layerFor(*source);
    const auto out = lefts(render(voice, *source, {}, Mode::accent, 9600));
    const auto at100 = static_cast<double>(out[100]); // past the 2 ms edge ramp
    EXPECT_NEAR(at100, 0.5 * 0.7 * std::exp(-100.0 / (0.035 * 48000.0)), 1e-4);
    std::size_t half = 100;
    while (half < out.size() && static_cast<double>(out[half]) > 0.5 * at100)
        ++half;
    EXPECT_NEAR(static_cast<double>(half - 100) / 48.0, 35.0 * std::log(2.0), 0.1) << "milliseconds to halve";
}

// A one-shot read fades in over the first 2 ms of what is read and out over the last 2 ms, and is
// the frame itself between them: at a held ratio (read a run ahead) and at one that moves every
// sample (read one at a time), whose reads skip the ramp's division once clear of the ramps.
// Under the moving ratio, positions fall between frames, so the ramps' inner ends are checked.
TEST(ObjectVoice, OneShotReadsRampOverTwoMillisecondsAtBothEnds)
{
    const auto source = constant(4800, 0.5f);
    const double ramp = 96.0;
    const double last = 4799.0;
    for (const bool moving : {false, true})
    {
        auto voice = layerFor(*source);
        ObjectVoice::Playback playback;
        double position = 0.0;
        for (int i = 0; position < last + 1.0; ++i)
        {
            playback.ratio = playback.plainRatio = moving ? 1.0 + 0.02 * std::sin(0.01 * i) : 1.0;
            const float out = voice.next(*source, playback, Mode::plain).frame.left;
            const double share = std::clamp(std::min(position, last - position) / ramp, 0.0, 1.0);
            // Between frames, a read whose taps reach past the ends rings: checked from 64 frames in.
            if (!moving || std::min(position, last - position) >= 64.0)
            {
                ASSERT_NEAR(out, position >= last ? 0.0 : 0.5 * share, 2e-6) << position << " " << moving;
            }
            position += 48000.0 * playback.plainRatio / 48000.0;
        }
    }
}

// An accent (a wave layer sounds too, no loop) weighs the plain read by its level until the level
// reaches exactly 0; from then on the layer reads nothing. Every sample must still be the plain
// layer's frame weighed by the accent's level, with the same ends and progress, in every accent
// setting: a skip made too early (a small level is not 0) silences a tail the plain layer still
// sounds, and one made while looping drops the plain read a looped accent plays at full level
// (scrubbing or not). Played at a moving ratio, past the accent's end (about 0.97 s) and past the
// sample's end.
TEST(ObjectVoice, ADecayedAccentSoundsAsThePlainReadWeighedByItsLevel)
{
    const auto source = sine(72000, 331.0);
    struct Case
    {
        bool loop;
        bool scrub;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        auto accent = layerFor(*source);
        auto plain = layerFor(*source);
        ObjectVoice::Playback playback;
        playback.loop = c.loop;
        playback.loopStart = 0.5f;
        playback.scrub = c.scrub;
        playback.scrubMix = 0.5f;
        for (int i = 0; i < 80000; ++i)
        {
            playback.ratio = playback.plainRatio = 1.05 + 0.03 * std::sin(0.001 * i);
            const auto a = accent.next(*source, playback, Mode::accent);
            const auto b = plain.next(*source, playback, Mode::plain);
            ASSERT_EQ(a.ended, b.ended) << i << " " << c.loop << c.scrub;
            ASSERT_EQ(a.progress.value(), b.progress.value()) << i << " " << c.loop << c.scrub;
            ASSERT_EQ(a.plainFrame.left * a.dryLevel, b.plainFrame.left * a.dryLevel)
                << i << " " << c.loop << c.scrub;
            if (!c.scrub)
            {
                ASSERT_EQ(a.frame.left, b.frame.left * a.wetLevel) << i << " " << c.loop;
            }
        }
    }
}

TEST(ObjectVoice, LayeredScrubbingFiltersTheGrainsByTheSketchTone)
{
    // Grains of a bright tone pass a lowpass whose cutoff falls as the tone value rises.
    const auto source = sine(48000, 6000.0);
    double previous = 1e9;
    for (const float tone : {0.0f, 0.5f, 1.0f})
    {
        auto voice = layerFor(*source);
        ObjectVoice::Playback playback;
        playback.scrub = true;
        playback.scrubMix = 1.0f;
        playback.scrubPosition = 0.5f;
        playback.scrubTone = tone;
        const auto out = lefts(render(voice, *source, playback, Mode::layered, 24000));
        double power = 0.0;
        for (std::size_t n = 12000; n < 24000; ++n)
            power += static_cast<double>(out[n] * out[n]);
        EXPECT_LT(power, previous) << tone;
        previous = power;
    }
}

TEST(ObjectVoice, GrainsPlayAroundTheScrubPosition)
{
    // The source's value tells where it was read.
    const auto source = makeSource(48000, [](std::size_t i) { return static_cast<float>(i) / 48000.0f; });
    for (const bool reverse : {false, true})
        for (const float where : {0.25f, 0.5f, 0.8f})
        {
            auto voice = layerFor(*source);
            ObjectVoice::Playback playback;
            playback.scrub = true;
            playback.scrubMix = 1.0f;
            playback.scrubPosition = where;
            playback.reverse = reverse;
            playback.grainMs = 50.0f;
            const auto outputs = render(voice, *source, playback, Mode::plain, 12000);
            double mean = 0.0;
            for (std::size_t n = 6000; n < 12000; ++n)
                mean += static_cast<double>(outputs[n].frame.left) / 6000.0;
            EXPECT_NEAR(mean, where, 0.01) << where << (reverse ? " reverse" : "");
            EXPECT_FLOAT_EQ(outputs.back().progress.value(), where);
        }
}

struct EndCase
{
    const char* name;
    Mode mode;
    bool scrub;
    bool repeat;
    bool loop;
    bool finished;
    bool ended;
};

class ObjectVoiceEnds : public testing::TestWithParam<EndCase>
{
};

// What the layer reports once its plain read has passed the end of the window.
TEST_P(ObjectVoiceEnds, ReportTheEndOfTheWindow)
{
    const EndCase c = GetParam();
    const auto source = constant(4800, 0.5f);
    auto voice = layerFor(*source, regionOf(0.0f, 0.5f));
    ObjectVoice::Playback playback;
    playback.scrub = c.scrub;
    playback.scrubMix = c.scrub ? 0.5f : 0.0f;
    playback.repeat = c.repeat;
    playback.loop = c.loop;
    const auto outputs = render(voice, *source, playback, c.mode, 6000);
    bool finished = false;
    bool ended = false;
    for (const auto& o : outputs)
    {
        finished = finished || o.finished;
        ended = ended || o.ended;
    }
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(ended, c.ended);
    EXPECT_FALSE(outputs[2000].ended) << "not before the window's end";
    EXPECT_EQ(outputs.back().windowEnded, !c.scrub && !c.repeat && !c.loop);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectVoiceEnds,
    testing::Values(EndCase{"plain", Mode::plain, false, false, false, true, true},
                    EndCase{"plainScrubbing", Mode::plain, true, false, false, false, true},
                    EndCase{"layered", Mode::layered, false, false, false, false, true},
                    EndCase{"layeredScrubbing", Mode::layered, true, false, false, false, true},
                    EndCase{"accent", Mode::accent, false, false, false, false, true},
                    EndCase{"repeating", Mode::plain, false, true, false, false, true},
                    EndCase{"looping", Mode::accent, false, false, true, false, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ObjectVoice, ATinyRegionIsWidenedToTwoFramesAndPlays)
{
    const auto source = constant(48000, 0.5f);
    auto voice = layerFor(*source, regionOf(0.0f, 0.00001f));
    EXPECT_EQ(voice.window().length, 2.0);
    EXPECT_TRUE(voice.configure(regionOf(0.99999f, 1.0f), *source, 48, &kernel(), nullptr, nullptr));
    const auto two = constant(2, 0.5f);
    EXPECT_TRUE(voice.configure(regionOf(0.0f, 0.3f), *two, 48, &kernel(), nullptr, nullptr));
    EXPECT_EQ(voice.window().first, 0.0);
    EXPECT_EQ(voice.window().length, 2.0);
}

// Nothing shorter than two frames can play, with or without a region.
TEST(ObjectVoice, RefusesSourcesOfFewerThanTwoFrames)
{
    for (const std::size_t frames : {std::size_t{0}, std::size_t{1}})
        for (const bool regionOn : {false, true})
        {
            Source source;
            source.left.assign(frames, 0.5f);
            ObjectVoice voice;
            voice.prepare(48000.0);
            EXPECT_FALSE(voice.configure(regionOn ? regionOf(0.0f, 1.0f) : SampleParameters{}, source, 48,
                                         &kernel(), nullptr, nullptr))
                << frames << " frames, region " << regionOn;
        }
}

// A flex bank whose every render is a constant that names it, so the output shows which one plays.
std::unique_ptr<PreparedFlexBank> namedBank(const Source& origin, SampleRegionKey key, float cents)
{
    auto bank = std::make_unique<PreparedFlexBank>();
    const std::size_t frames = key.last - key.first + 1;
    for (int step = PreparedFlexBank::lowestStep; step <= PreparedFlexBank::highestStep; ++step)
    {
        Source& render = bank->sources[static_cast<std::size_t>(step - PreparedFlexBank::lowestStep)];
        render.left.assign(frames, 0.01f * static_cast<float>(step + 30));
        render.right = render.left;
        prepareSource(render);
    }
    bank->key = key;
    bank->origin = &origin;
    bank->cents = cents;
    return bank;
}

TEST(ObjectVoice, FlexPlaysTheRenderOfTheIntervalAndTheRegionBeyondTwoOctaves)
{
    const auto source = constant(48000, 0.9f);
    SampleParameters p = regionOf(0.0f, 1.0f);
    p.sampleFlex = true;
    const auto bank = namedBank(*source, {1, 0, 47999}, 0.0f);
    struct Case
    {
        double semitones;
        float expected;
    };
    for (const Case c : {Case{0.0, 0.30f}, Case{3.0, 0.33f}, Case{-24.0, 0.06f}, Case{24.0, 0.54f},
                         Case{3.4, 0.33f}, Case{25.0, 0.9f}, Case{-25.0, 0.9f}})
    {
        auto voice = layerFor(*source, p, bank.get());
        ObjectVoice::Playback playback;
        playback.ratio = playback.plainRatio = std::exp2(c.semitones / 12.0);
        const auto out = lefts(render(voice, *source, playback, Mode::plain, 600));
        EXPECT_NEAR(out[500], c.expected, 1e-4f) << c.semitones;
    }
}

TEST(ObjectVoice, ChangingTheFlexRenderCrossfadesOverFiveMilliseconds)
{
    const auto source = constant(48000, 0.9f);
    SampleParameters p = regionOf(0.0f, 1.0f);
    p.sampleFlex = true;
    const auto bank = namedBank(*source, {1, 0, 47999}, 0.0f);
    auto voice = layerFor(*source, p, bank.get());
    ObjectVoice::Playback playback;
    const auto before = lefts(render(voice, *source, playback, Mode::plain, 1000));
    playback.ratio = playback.plainRatio = std::exp2(2.0 / 12.0);
    const auto after = lefts(render(voice, *source, playback, Mode::plain, 1000));
    EXPECT_NEAR(before.back(), 0.30f, 1e-4f);
    EXPECT_NEAR(after[120], 0.31f, 1e-3f) << "half way";
    EXPECT_NEAR(after[240], 0.32f, 1e-4f) << "done after 240 samples";
}

TEST(ObjectVoice, RefusesPreparedDataOfAnotherSourceOrWindow)
{
    const auto source = constant(48000, 0.5f);
    const auto other = constant(48000, 0.5f);
    const SampleParameters p = regionOf(0.25f, 0.5f);
    const auto cut = [&](const Source& from, std::uint64_t first, std::uint64_t last) {
        return std::get<PreparedSampleRegion>(SampleRegionPreparation::prepare(from, {5, first, last}));
    };
    const auto right = cut(*source, 11999, 23999);
    const auto wrongSource = cut(*other, 11999, 23999);
    const auto wrongFrames = cut(*source, 11999, 24000);
    ObjectVoice voice;
    voice.prepare(48000.0);
    EXPECT_TRUE(voice.configure(p, *source, 48, &kernel(), &right, nullptr));
    EXPECT_FALSE(voice.configure(p, *source, 48, &kernel(), &wrongSource, nullptr));
    EXPECT_FALSE(voice.configure(p, *source, 48, &kernel(), &wrongFrames, nullptr));

    SampleParameters tuned = p;
    tuned.sampleFine = 25.0f;
    const auto bank = namedBank(*source, {5, 11999, 23999}, 25.0f);
    EXPECT_TRUE(voice.configure(tuned, *source, 48, &kernel(), nullptr, bank.get()));
    EXPECT_FALSE(voice.configure(p, *source, 48, &kernel(), nullptr, bank.get())) << "another fine tuning";
    SampleParameters whole = tuned;
    whole.sampleRegion = false;
    const auto wholeBank = namedBank(*source, {5, 0, 47999}, 25.0f);
    EXPECT_FALSE(voice.configure(whole, *source, 48, &kernel(), nullptr, wholeBank.get()))
        << "without a region the bank must carry no fine tuning";
    EXPECT_FALSE(voice.configure(regionOf(0.5f, 0.25f), *source, 48, &kernel(), nullptr, nullptr));
}

TEST(ObjectVoice, MovingTheLoopEndCrossfadesAndKeepsThePlaceInTheLoop)
{
    // The source's value tells where it was read.
    const auto source = makeSource(48000, [](std::size_t i) { return static_cast<float>(i) / 48000.0f; });
    auto voice = layerFor(*source);
    ObjectVoice::Playback playback;
    playback.loop = true;
    playback.loopStart = 0.2f;
    playback.loopEnd = 0.4f;
    playback.seam = 0.0f;
    const double u = std::floor(static_cast<double>(0.2f) * 47999.0);
    const double v = std::floor(static_cast<double>(0.4f) * 47999.0) + 1.0;
    render(voice, *source, playback, Mode::plain,
           static_cast<std::size_t>(v) + 4000); // wrapped, 4000 frames in
    const double oldPlace = u + 4000.0;
    playback.loopEnd = 0.6f;
    const auto out = lefts(render(voice, *source, playback, Mode::plain, 1000));
    const double newEnd = std::floor(static_cast<double>(0.6f) * 47999.0) + 1.0;
    const double mapped = u + (newEnd - u) * (oldPlace - u) / (v - u);
    EXPECT_NEAR(out[0], oldPlace / 48000.0, 1e-3) << "the first sample is still the old loop";
    EXPECT_NEAR(out[500], (mapped + 500.0) / 48000.0, 1e-3) << "then the same share of the new loop";
    double largestStep = 0.0;
    for (std::size_t n = 1; n < out.size(); ++n)
        largestStep = std::max(largestStep, static_cast<double>(std::abs(out[n] - out[n - 1])));
    EXPECT_LT(largestStep, std::abs(mapped - oldPlace) / 48000.0 / 240.0 + 1e-4) << "spread over 240 samples";
}

TEST(ObjectVoice, ChangingTheSourceCrossfadesFromTheLastOutput)
{
    const auto first = constant(48000, 0.5f);
    const auto second = constant(48000, -0.5f);
    auto voice = layerFor(*first);
    render(voice, *first, {}, Mode::layered, 1000);
    voice.changeSource();
    const auto out = lefts(render(voice, *second, {}, Mode::layered, 1000));
    EXPECT_NEAR(out[0], 0.5f, 0.01f) << "starts where the old source left off";
    for (std::size_t n = 1; n < 240; ++n)
        ASSERT_LE(out[n], out[n - 1] + 1e-6f) << n;
    EXPECT_NEAR(out[500], -0.5f, 1e-4f);
}

TEST(ObjectVoice, SixteenLayersPlayWithoutAllocating)
{
    // Counted where the allocation hooks exist; under the realtime sanitizer the scope below
    // catches any allocation, lock or system call instead.
    const auto source = sine(96000, 330.0);
    SampleParameters p = regionOf(0.1f, 0.9f);
    p.sampleFlex = true;
    p.sampleFadeIn = 5.0f;
    const auto bank = namedBank(*source, {1, 9599, 86399}, 0.0f);
    std::array<ObjectVoice, 16> voices;
    std::array<ObjectVoice::Playback, 16> playbacks;
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        voices[i].prepare(48000.0);
        ASSERT_TRUE(voices[i].configure(p, *source, 48, &kernel(), nullptr, i % 2 ? bank.get() : nullptr));
        playbacks[i].ratio = playbacks[i].plainRatio = std::exp2(static_cast<double>(i) / 7.0 - 1.0);
        playbacks[i].loop = i % 3 == 0;
        playbacks[i].loopStart = 0.3f;
        playbacks[i].loopEnd = 0.5f;
        playbacks[i].scrub = i % 4 == 1;
        playbacks[i].scrubMix = 0.6f;
        playbacks[i].scrubPosition = 0.4f;
        // Two layers nobody hears (which read nothing) and one that plays its region out early
        // (and then reads nothing at its end).
        playbacks[i].silent = i == 10 || i == 14;
        if (i == 8)
            playbacks[i].ratio = playbacks[i].plainRatio = 24.0;
    }
    test::AllocationCounter counter;
    {
        test::RealtimeScope realtime;
        float sum = 0.0f;
        for (int n = 0; n < 4800; ++n)
            for (std::size_t i = 0; i < voices.size(); ++i)
            {
                playbacks[i].loopEnd = n < 2400 ? 0.5f : 0.6f;
                sum += voices[i].next(*source, playbacks[i], static_cast<Mode>(i % 3)).frame.left;
            }
        voices[0].changeSource();
        EXPECT_TRUE(std::isfinite(sum));
    }
    if (test::AllocationCounter::available())
    {
        EXPECT_EQ(counter.allocations(), 0u);
        EXPECT_EQ(counter.frees(), 0u);
    }
}
} // namespace
} // namespace pomwick
