#include "pomwick/sources/SampleReader.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace pomwick
{
namespace
{
const PreparedSampleReadKernel& kernel()
{
    static const PreparedSampleReadKernel instance;
    return instance;
}

std::unique_ptr<Source> sineSource(std::size_t frames, double cyclesPerSample, bool stereo = false)
{
    auto source = std::make_unique<Source>();
    source->left.resize(frames);
    for (std::size_t i = 0; i < frames; ++i)
        source->left[i] =
            0.5f *
            static_cast<float>(std::sin(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(i)));
    if (stereo)
    {
        source->right = source->left;
        for (float& v : source->right)
            v *= -0.5f;
    }
    prepareSource(*source);
    return source;
}

std::unique_ptr<Source> rampSource(std::size_t frames)
{
    auto source = std::make_unique<Source>();
    for (std::size_t i = 0; i < frames; ++i)
    {
        source->left.push_back(static_cast<float>(i) * 0.001f);
        source->right.push_back(-static_cast<float>(i) * 0.002f);
    }
    prepareSource(*source);
    return source;
}

// Noise on the left (so that no weight can be wrong unseen) and a sine of `radiansPerFrame` on the
// right, prepared.
std::unique_ptr<Source> noiseSource(std::uint32_t seed, int frames, float radiansPerFrame)
{
    auto source = std::make_unique<Source>();
    for (int i = 0; i < frames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        source->left.push_back(static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
        source->right.push_back(std::sin(radiansPerFrame * static_cast<float>(i)));
    }
    prepareSource(*source);
    return source;
}

// The strongest component other than the listed tones, above the window's own leakage at DC.
double spurLevelDb(const test::FrequencyAnalysis& spectrum, const std::vector<double>& tonesHz)
{
    return spectrum.largestLevelDb(4.0 * spectrum.binWidth(), 24000.0, tonesHz);
}

// Renders `count` output samples of a whole-source read at `ratio`, starting away from the edge.
std::vector<float> render(const Source& source, double ratio, const PreparedSampleReadKernel* k,
                          std::size_t count, double start = 200.0)
{
    const SampleReader::Plan plan = SampleReader::select(source, ratio, k, 0.0, -1.0);
    std::vector<float> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = SampleReader::readStereo(source, start + ratio * static_cast<double>(i), plan).left;
    return out;
}

// The spectrum of 8192 output samples of a sine (cycles per source frame) read at `ratio`.
test::FrequencyAnalysis sineRead(double ratio, double frequency, const PreparedSampleReadKernel* k)
{
    const auto source = sineSource(static_cast<std::size_t>(8192 * ratio) + 1000, frequency);
    return test::FrequencyAnalysis(render(*source, ratio, k, 8192), 48000.0);
}

// The normalised windowed-sinc (Blackman window) sum of the 2n frames around `position` at
// `cutoff`, worked out in double from its definition: what every sinc read must give.
std::pair<double, double> windowedSincSum(const Source& source, double position, int n, double cutoff)
{
    const double floorX = std::floor(position);
    const double fraction = position - floorX;
    double left = 0.0, right = 0.0, weights = 0.0;
    for (int t = 0; t < 2 * n; ++t)
    {
        const double d = std::abs(t - (n - 1) - fraction);
        const double x = std::numbers::pi * d * cutoff;
        const double w =
            (x == 0.0 ? 1.0 : std::sin(x) / x) * (0.42 + 0.5 * std::cos(std::numbers::pi * d / n) +
                                                  0.08 * std::cos(2.0 * std::numbers::pi * d / n));
        const auto frame =
            static_cast<std::size_t>(floorX) - static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(t);
        left += w * static_cast<double>(source.left[frame]);
        right += w * static_cast<double>(source.right[frame]);
        weights += w;
    }
    return {left / weights, right / weights};
}

TEST(SampleReader, RatioOneAtWholePositionsReturnsTheStoredFrames)
{
    const auto source = rampSource(1000);
    const auto plan = SampleReader::select(*source, 1.0, &kernel(), 0.0, -1.0);
    for (double position : {0.0, 1.0, 17.0, 500.0, 998.0})
    {
        const StereoFrame frame = SampleReader::readStereo(*source, position, plan);
        const auto at = static_cast<std::size_t>(position);
        EXPECT_EQ(frame.left, source->left[at]) << position;
        EXPECT_EQ(frame.right, source->right[at]) << position;
    }
}

TEST(SampleReader, MonoSourceReadsTheSameValueInBothChannels)
{
    const auto source = sineSource(4000, 0.013);
    for (const PreparedSampleReadKernel* k :
         {&kernel(), static_cast<const PreparedSampleReadKernel*>(nullptr)})
    {
        for (double ratio : {0.7, 1.0, 3.3, 9.0})
        {
            const auto plan = SampleReader::select(*source, ratio, k, 0.0, -1.0);
            for (double position : {100.25, 777.5, 2000.125})
            {
                const StereoFrame one = SampleReader::readStereo(*source, position, plan);
                const StereoFrame loop = SampleReader::readStereoLoop(*source, position, plan);
                EXPECT_EQ(one.left, one.right);
                EXPECT_EQ(loop.left, loop.right);
                EXPECT_NE(one.left, 0.0f);
            }
        }
    }
}

struct PlanCase
{
    const char* name;
    double ratio;
    double first;
    double last;
    bool valid;
    int level;
    int taps;
    double planRatio;
    double cutoff;
};

class SampleReaderPlans : public testing::TestWithParam<PlanCase>
{
};

TEST_P(SampleReaderPlans, ChooseLevelTapsAndCutoff)
{
    const PlanCase c = GetParam();
    static const auto source = sineSource(48000, 0.01);
    const auto plan = SampleReader::select(*source, c.ratio, &kernel(), c.first, c.last);
    ASSERT_EQ(plan.valid, c.valid);
    if (!c.valid)
    {
        EXPECT_EQ(SampleReader::readStereo(*source, 1000.5, plan).left, 0.0f);
        EXPECT_EQ(SampleReader::readStereoLoop(*source, 1000.5, plan).left, 0.0f);
        return;
    }
    EXPECT_EQ(plan.level, c.level);
    EXPECT_EQ(plan.taps, c.taps);
    EXPECT_DOUBLE_EQ(plan.ratio, c.planRatio);
    EXPECT_NEAR(plan.cutoff, c.cutoff, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleReaderPlans,
                         testing::Values(PlanCase{"unityWhole", 1.0, 0, -1, true, 0, 32, 1.0, 0.94},
                                         PlanCase{"twoWhole", 2.0, 0, -1, true, 0, 32, 2.0, 0.47},
                                         PlanCase{"threeWhole", 3.0, 0, -1, true, 0, 64, 3.0, 0.94 / 3.0},
                                         PlanCase{"fiveWhole", 5.0, 0, -1, true, 1, 64, 2.5, 0.376},
                                         PlanCase{"eightWhole", 8.0, 0, -1, true, 2, 32, 2.0, 0.47},
                                         PlanCase{"reverseFive", -5.0, 0, -1, true, 1, 64, 2.5, 0.376},
                                         PlanCase{"fiveRegion", 5.0, 10, -1, true, 0, 64, 5.0, 0.188},
                                         PlanCase{"slowRegion", 0.5, 10, 2000, true, 0, 64, 0.5, 0.94},
                                         PlanCase{"zeroRatio", 0.0, 0, -1, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"nanRatio", std::nan(""), 0, -1, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"infiniteRatio", std::numeric_limits<double>::infinity(), 0,
                                                  -1, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"negativeFirst", 1.0, -1, -1, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"nanFirst", 1.0, std::nan(""), -1, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"lastBeyondSource", 1.0, 0, 48000, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"firstEqualsLast", 1.0, 100, 100, false, 0, 64, 1.0, 0.94},
                                         PlanCase{"firstAfterLast", 1.0, 200, 100, false, 0, 64, 1.0, 0.94}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SampleReader, LinearPlansStepDownToTheLevelNearestUnity)
{
    const auto source = sineSource(48000, 0.01);
    struct Case
    {
        double ratio;
        int level;
    };
    for (const Case c : {Case{0.5, 0}, Case{1.0, 0}, Case{1.5, 1}, Case{4.0, 2}, Case{5.0, 3}, Case{1e9, 9}})
    {
        const auto plan = SampleReader::select(*source, c.ratio, nullptr, 0.0, -1.0);
        EXPECT_TRUE(plan.valid);
        EXPECT_FALSE(plan.sinc);
        EXPECT_EQ(plan.level, c.level) << c.ratio;
        EXPECT_EQ(plan.last, static_cast<std::int64_t>(48000 >> c.level) - 1) << c.ratio;
    }
}

// A ratio that moves every sample retunes its plan instead of selecting it again: wherever
// retune takes a new ratio, the plan must be the one select makes, field for field, and it must
// take every move that keeps the mip level (the whole source below and above the first level, a
// region, reversed playback); moves across a level, and ratios select refuses, are left to select.
TEST(SampleReader, RetunedPlansAreTheSelectedOnes)
{
    const auto withLevels = sineSource(48000, 0.01);
    auto withoutLevels = std::make_unique<Source>();
    withoutLevels->left = withLevels->left;
    struct Case
    {
        const char* name;
        const Source* source;
        double first, last, from, to;
        bool retuned;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case c : {Case{"below one", withLevels.get(), 0, -1, 0.7, 0.9, true},
                         Case{"through one", withLevels.get(), 0, -1, 0.99, 1.01, true},
                         Case{"through two (taps)", withLevels.get(), 0, -1, 1.99, 2.01, true},
                         Case{"up to the first level", withLevels.get(), 0, -1, 3.9, 4.0, false},
                         Case{"inside a level", withLevels.get(), 0, -1, 9.9, 10.1, true},
                         Case{"through two inside a level", withLevels.get(), 0, -1, 8.1, 8.0, true},
                         Case{"to the next level", withLevels.get(), 0, -1, 15.9, 16.0, false},
                         Case{"to the level above", withLevels.get(), 0, -1, 8.0, 7.99, false},
                         Case{"reversed", withLevels.get(), 0, -1, -9.9, -10.2, true},
                         Case{"without levels", withoutLevels.get(), 0, -1, 9.9, 10.1, true},
                         Case{"region", withLevels.get(), 10, 30000, 9.9, 10.1, true},
                         Case{"region through two", withLevels.get(), 10, 30000, 1.9, 2.1, true},
                         Case{"to zero", withLevels.get(), 0, -1, 1.1, 0.0, false},
                         Case{"to nan", withLevels.get(), 0, -1, 1.1, nan, false},
                         Case{"invalid window", withLevels.get(), 100, 50, 1.1, 1.2, false}})
    {
        SampleReader::Plan plan = SampleReader::select(*c.source, c.from, &kernel(), c.first, c.last);
        const SampleReader::Plan before = plan;
        const bool retuned = SampleReader::retune(*c.source, plan, c.to);
        EXPECT_EQ(retuned, c.retuned) << c.name;
        const SampleReader::Plan expected =
            retuned ? SampleReader::select(*c.source, c.to, &kernel(), c.first, c.last) : before;
        EXPECT_EQ(plan.level, expected.level) << c.name;
        EXPECT_EQ(plan.taps, expected.taps) << c.name;
        EXPECT_EQ(plan.sinc, expected.sinc) << c.name;
        EXPECT_EQ(plan.ratio, expected.ratio) << c.name;
        EXPECT_EQ(plan.cutoff, expected.cutoff) << c.name;
        EXPECT_EQ(plan.valid, expected.valid) << c.name;
        EXPECT_EQ(plan.first, expected.first) << c.name;
        EXPECT_EQ(plan.last, expected.last) << c.name;
    }
}

// The tone of a sine read at `ratio` must come out at ratio times its frequency, and everything
// else the read makes (interpolation images, aliases) must stay 85 dB below it. Ratios above 4
// read the mip levels. (Measured: -92 to -121 dB; the analysis window's sidelobes sit near -92.)
struct QualityCase
{
    double ratio;
    double frequency;   // cycles per source frame
    double spurFloorDb; // strongest spur allowed, relative to the tone
};

class SincReadQuality : public testing::TestWithParam<QualityCase>
{
};

TEST_P(SincReadQuality, KeepsImagesAndAliasesBelowTheFloor)
{
    const QualityCase c = GetParam();
    const test::FrequencyAnalysis spectrum = sineRead(c.ratio, c.frequency, &kernel());
    const double tone = c.frequency * c.ratio * 48000.0;
    EXPECT_NEAR(spectrum.peakFrequency(), tone, spectrum.binWidth());
    const double toneDb = spectrum.levelDb(tone);
    EXPECT_NEAR(toneDb, -6.02, 0.3) << "the tone keeps its level";
    const double spurDb = spurLevelDb(spectrum, {tone}) - toneDb;
    EXPECT_LT(spurDb, c.spurFloorDb) << "ratio " << c.ratio << " frequency " << c.frequency;
}

INSTANTIATE_TEST_SUITE_P(Ratios, SincReadQuality,
                         testing::Values(QualityCase{0.5, 0.31, -85.0}, QualityCase{0.75, 0.37, -85.0},
                                         QualityCase{1.0 / 3.0, 0.43, -85.0}, QualityCase{1.5, 0.21, -85.0},
                                         QualityCase{1.9, 0.17, -85.0}, QualityCase{2.5, 0.13, -85.0},
                                         QualityCase{3.7, 0.09, -85.0}, QualityCase{4.5, 0.07, -85.0},
                                         QualityCase{6.0, 0.05, -85.0}, QualityCase{11.3, 0.031, -85.0},
                                         QualityCase{17.0, 0.019, -85.0}));

// A tone that lands above the output's Nyquist frequency must be removed, not folded back:
// whatever is left stays 95 dB below the tone's level (measured: -103 to -118 dB).
class SincReadAliasing : public testing::TestWithParam<QualityCase>
{
};

TEST_P(SincReadAliasing, RemovesTonesAboveTheOutputNyquist)
{
    const QualityCase c = GetParam();
    const test::FrequencyAnalysis spectrum = sineRead(c.ratio, c.frequency, &kernel());
    EXPECT_LT(spurLevelDb(spectrum, {}) + 6.02, c.spurFloorDb) << "ratio " << c.ratio;
}

INSTANTIATE_TEST_SUITE_P(Ratios, SincReadAliasing,
                         testing::Values(QualityCase{1.5, 0.4, -95.0}, QualityCase{2.5, 0.3, -95.0},
                                         QualityCase{4.5, 0.15, -95.0}, QualityCase{6.0, 0.12, -95.0},
                                         QualityCase{11.3, 0.06, -95.0}, QualityCase{17.0, 0.04, -95.0}));

// Linear reads (no kernel) leave images within 30 dB of the tone (measured -1 to -14 dB), at
// least 60 dB worse than the sinc read of the same tone.
TEST(SampleReader, LinearReadsAreMeasurablyWorse)
{
    struct Case
    {
        double ratio;
        double frequency;
    };
    for (const Case c : {Case{0.75, 0.3}, Case{1.5, 0.2}, Case{6.0, 0.06}})
    {
        const double tone = c.ratio * c.frequency * 48000.0;
        const test::FrequencyAnalysis sinc = sineRead(c.ratio, c.frequency, &kernel());
        const test::FrequencyAnalysis linear = sineRead(c.ratio, c.frequency, nullptr);
        const double sincSpur = spurLevelDb(sinc, {tone}) - sinc.levelDb(tone);
        const double linearSpur = spurLevelDb(linear, {tone}) - linear.levelDb(tone);
        EXPECT_GT(linearSpur, sincSpur + 60.0) << c.ratio;
        EXPECT_GT(linearSpur, -30.0) << c.ratio;
    }
}

// Processors with AVX-512 or AVX2 compute the weights sixteen or eight at a time (the widest by
// angle addition, block by block); every way must follow the windowed sinc itself, to a few units
// in the last place of a float, at every cutoff a plan can choose (0.94 / ratio for ratios 1..4)
// and at fractions that fill the whole unit, including both of its ends.
TEST(SampleReader, EveryWayOfWeighingTapsFollowsTheWindowedSinc)
{
    std::vector<double> cutoffs{0.94, 0.376, 0.188, 0.5, 0.7123, 0.235, 0.94 / 1.0001, 0.94 / 3.9999};
    for (int i = 0; i < 24; ++i)
        cutoffs.push_back(0.94 / (1.0 + 3.0 * (i + 0.37) / 24.0));
    std::vector<double> fractions{0.0,      0.25,   0.5,  0.999,      0.0001,
                                  0.713877, 0.3333, 1e-9, 1.0 - 1e-9, 0.5 - 1e-9};
    for (int i = 0; i < 40; ++i)
        fractions.push_back((i + 0.618) / 40.0);
    for (const int lanes : {1, 8, 16})
    {
        double worst = 0.0;
        for (const int taps : {16, 32, 48, 64})
            for (const double cutoff : cutoffs)
                for (const double fraction : fractions)
                {
                    std::array<float, 128> weights{};
                    const double sum =
                        SampleReader::tapWeights(taps, cutoff, fraction, weights.data(), lanes);
                    double exactSum = 0.0;
                    for (int t = 0; t < 2 * taps; ++t)
                    {
                        const double d = std::abs(t - (taps - 1) - fraction);
                        const double x = std::numbers::pi * d * cutoff;
                        const double sinc = x == 0.0 ? 1.0 : std::sin(x) / x;
                        const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * d / taps) +
                                         0.08 * std::cos(2.0 * std::numbers::pi * d / taps);
                        exactSum += sinc * w;
                        const double error =
                            std::abs(static_cast<double>(weights[static_cast<std::size_t>(t)]) - sinc * w);
                        worst = std::max(worst, error);
                        ASSERT_LE(error, 4e-7)
                            << taps << " " << cutoff << " " << fraction << " " << lanes << " " << t;
                    }
                    ASSERT_NEAR(sum, exactSum, 1e-5)
                        << taps << " " << cutoff << " " << fraction << " " << lanes;
                }
        std::printf("%d lanes: largest weight error %.3g\n", lanes, worst);
    }
}

// A plan keeps its sinc's terms for its reads: every read must equal the windowed-sinc sum of
// the frames around it (normalised by the weights' sum), for each tap width and for cutoffs below
// and at the top (ratios under 1, between 1 and 2, and up to the first mip level), in both
// channels. Noise frames, so that no weight can be wrong unseen. Each read is made without and
// with terms kept between the reads (the second way, once they are made, weighs and sums in one
// pass); the kept terms also serve a plan of another cutoff after it, which must remake them.
// Read in runs of any length, the same positions give the same values, and to the bit the values
// the same reads give one at a time with the same terms (a held note reads ahead in runs; a
// note whose ratio moves reads one at a time). Under a vibrato every read has a plan of its own
// ratio, so the terms kept never serve and each read makes its weights.
TEST(SampleReader, ReadsAreTheNormalisedWindowedSincSum)
{
    const auto source = noiseSource(12345u, 6000, 0.37f);
    struct Case
    {
        double ratio;
        double first; // above 0: a region window, whose reads take 64 taps
        bool vibrato = false;
    };
    SampleReader::SincTerms kept;
    for (const Case c : {Case{0.75, 0.0}, Case{1.5, 0.0}, Case{1.9, 0.0}, Case{0.5, 10.0}, Case{1.3, 10.0},
                         Case{3.7, 10.0}, Case{1.5, 0.0, true}, Case{3.7, 10.0, true}})
    {
        const auto steady = SampleReader::select(*source, c.ratio, &kernel(), c.first, -1.0);
        ASSERT_TRUE(steady.valid);
        ASSERT_EQ(steady.level, 0);
        std::vector<double> positions{1500.0, 1501.0, 1502.0};
        for (double position = 1500.0; position < 1600.0; position += 0.7071)
            positions.push_back(position);
        std::vector<StereoFrame> exact;
        for (int k = 0; k < 2 * static_cast<int>(positions.size()); ++k)
        {
            const double position = positions[static_cast<std::size_t>(k / 2)];
            const bool keeping = k % 2 == 1;
            const auto plan = c.vibrato
                                  ? SampleReader::select(*source, c.ratio * (1.0 + 0.001 * std::sin(0.3 * k)),
                                                         &kernel(), c.first, -1.0)
                                  : steady;
            const StereoFrame read =
                SampleReader::readStereo(*source, position, plan, keeping ? &kept : nullptr);
            const auto [left, right] = windowedSincSum(*source, position, plan.taps, plan.cutoff);
            ASSERT_NEAR(read.left, left, 2e-6) << c.ratio << " " << position << " " << keeping;
            ASSERT_NEAR(read.right, right, 2e-6) << c.ratio << " " << position << " " << keeping;
            if (keeping)
                exact.push_back({static_cast<float>(left), static_cast<float>(right)});
        }
        // The same positions read in runs (of every length up to the longest) give the same values.
        if (c.vibrato)
            continue;
        const auto& plan = steady;
        std::size_t from = 0;
        for (int length = 1; from < positions.size(); length = length % SampleReader::maximumRun + 1)
        {
            const auto count = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(length), positions.size() - from));
            std::array<StereoFrame, SampleReader::maximumRun> run;
            SampleReader::readStereoRun(*source, positions.data() + from, count, plan, kept, run.data());
            for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k)
            {
                ASSERT_NEAR(run[k].left, exact[from + k].left, 2e-6) << c.ratio << " " << positions[from + k];
                ASSERT_NEAR(run[k].right, exact[from + k].right, 2e-6)
                    << c.ratio << " " << positions[from + k];
                const StereoFrame alone = SampleReader::readStereo(*source, positions[from + k], plan, &kept);
                ASSERT_EQ(run[k].left, alone.left) << c.ratio << " " << positions[from + k] << " " << count;
                ASSERT_EQ(run[k].right, alone.right) << c.ratio << " " << positions[from + k] << " " << count;
            }
            from += static_cast<std::size_t>(count);
        }
    }
}

// Reads under a ratio that moves read by read (a vibrato), made as runs with the plan retuned
// read by read, must be to the bit the reads readStereo makes one at a time with the same terms,
// and leave the terms as those leave them (what each takes and makes decides its arithmetic);
// `lastTurns` must give the terms' last turned cutoff before each read made. The reads a run
// leaves (one that would make or store terms) are read one at a time, up to the next run's start:
// every sixteenth read, or the read the last run stopped before (as a held voice reads ahead),
// which then leads its run with the terms it makes or stores. Ratios below 1, across 1, above it,
// across 2 (where the half-width changes) and up to the first mip level, standing now and then.
// Noise frames.
TEST(SampleReader, RunsUnderAMovingRatioAreTheReadsOneAtATime)
{
    const auto source = noiseSource(2468u, 20000, 0.41f);
    constexpr int reads = 4000, run = SampleReader::maximumRun;
    for (const bool resume : {false, true})
        for (const double centre : {0.7, 1.0, 1.5, 2.0, 3.3})
        {
            const auto plan = SampleReader::select(*source, centre, &kernel(), 0.0, -1.0);
            ASSERT_EQ(plan.level, 0);
            std::vector<double> positions(reads + run), ratios(reads + run);
            double position = 3000.0;
            for (std::size_t at = 0; at < ratios.size(); ++at)
            {
                ratios[at] = at > 0 && at % 23 == 0
                                 ? ratios[at - 1]
                                 : centre * std::exp2(0.4 * std::sin(0.004 * double(at)) / 12.0);
                positions[at] = position;
                position += ratios[at];
            }
            SampleReader::SincTerms runTerms, aloneTerms;
            int made = 0, led = 0;
            for (int i = 0; i < reads;)
            {
                const auto first = static_cast<std::size_t>(i);
                const SampleReader::SincTerms before = runTerms;
                std::array<double, run> lastTurns{};
                std::array<StereoFrame, run> frames;
                const int count = SampleReader::readStereoMovingRun(*source, positions.data() + first, plan,
                                                                    ratios.data() + first, run, runTerms,
                                                                    frames.data(), lastTurns.data());
                made += count;
                // Only a run's first read makes, stores or notes terms.
                if (count > 1 &&
                    (runTerms.cutoff != before.cutoff || runTerms.turnedCutoff != before.turnedCutoff ||
                     runTerms.pendingCutoff != before.pendingCutoff))
                    ++led;
                const int stop = resume ? std::max(count, 1) : run;
                for (int k = 0; k < stop; ++k)
                {
                    const auto j = static_cast<std::size_t>(k);
                    auto retuned = plan;
                    ASSERT_TRUE(SampleReader::retune(*source, retuned, ratios[first + j]));
                    if (k < count)
                    {
                        ASSERT_EQ(lastTurns[j], aloneTerms.lastTurn) << centre << " " << i + k;
                    }
                    else
                        frames[j] =
                            SampleReader::readStereo(*source, positions[first + j], retuned, &runTerms);
                    const StereoFrame alone =
                        SampleReader::readStereo(*source, positions[first + j], retuned, &aloneTerms);
                    ASSERT_EQ(frames[j].left, alone.left) << centre << " " << i + k << " " << count;
                    ASSERT_EQ(frames[j].right, alone.right) << centre << " " << i + k << " " << count;
                }
                ASSERT_EQ(runTerms.cutoff, aloneTerms.cutoff) << centre << " " << i;
                ASSERT_EQ(runTerms.taps, aloneTerms.taps) << centre << " " << i;
                ASSERT_EQ(runTerms.pendingCutoff, aloneTerms.pendingCutoff) << centre << " " << i;
                ASSERT_EQ(runTerms.pendingTaps, aloneTerms.pendingTaps) << centre << " " << i;
                ASSERT_EQ(runTerms.turnedCutoff, aloneTerms.turnedCutoff) << centre << " " << i;
                ASSERT_EQ(runTerms.lastTurn, aloneTerms.lastTurn) << centre << " " << i;
                i += stop;
            }
#if defined(__x86_64__)
            // Where the runs read at all (AVX-512), most reads are made in one (a run stops before a
            // standing ratio's read, which stores its turned terms), and a run that starts there
            // goes on past it.
            if (__builtin_cpu_supports("avx512f"))
            {
                EXPECT_GT(made, 1800) << centre;
                if (resume)
                {
                    EXPECT_GT(made, 3600) << centre;
                    EXPECT_GT(led, 0) << centre;
                }
            }
#endif
        }
}

// A cutoff that moves a little every read (a pitch LFO, a glide) reads with the kept terms turned
// to it by a short series: every read must still be the normalised windowed-sinc sum of the frames
// around it, for both tap widths, through turns up to the largest one taken and past it (where
// the terms are made anew). Noise frames. Largest error measured: 3.3e-7 (as with kept terms);
// turns ten times as far as the series serves fail here.
TEST(SampleReader, ReadsUnderASlowlyMovingCutoffAreTheWindowedSincSum)
{
    const auto source = noiseSource(4242u, 8000, 0.23f);
    double worst = 0.0;
    int turned = 0;
    for (const double first : {0.0, 10.0}) // 32 taps for the whole source, 64 for a window
    {
        SampleReader::SincTerms kept;
        double position = 1000.0;
        for (int k = 0; k < 3000; ++k)
        {
            // A glide from 1.2 to 1.9 under a vibrato: steps in the cutoff from none to about 1e-3.
            const double ratio = 1.2 + 0.7 * k / 3000.0 + 0.05 * std::sin(0.002 * k * k / 3000.0 * 30.0);
            const auto plan = SampleReader::select(*source, ratio, &kernel(), first, -1.0);
            const StereoFrame read = SampleReader::readStereo(*source, position, plan, &kept);
            const auto [left, right] = windowedSincSum(*source, position, plan.taps, plan.cutoff);
            worst = std::max({worst, std::abs(static_cast<double>(read.left) - left),
                              std::abs(static_cast<double>(read.right) - right)});
            ASSERT_NEAR(read.left, left, 1e-6) << first << " " << k;
            ASSERT_NEAR(read.right, right, 1e-6) << first << " " << k;
            // A read that turned the terms for itself (`lastTurn`) and a second read at the same
            // cutoff (a loop's seam reads twice), which stores them turned: the same to the bit.
            if (kept.lastTurn == plan.cutoff)
            {
                const StereoFrame again = SampleReader::readStereo(*source, position, plan, &kept);
                ASSERT_EQ(again.left, read.left) << first << " " << k;
                ASSERT_EQ(again.right, read.right) << first << " " << k;
                ++turned;
            }
            position += ratio;
        }
    }
#if defined(__x86_64__)
    // Terms are kept and turned only where the reader keeps them at all (AVX-512 with FMA).
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma"))
    {
        EXPECT_GT(turned, 2000); // of 6000 reads
    }
#endif
    std::printf("largest read error under a moving cutoff %.3g\n", worst);
}

TEST(SampleReader, OneShotReadsNeverReachFramesOutsideTheWindow)
{
    // Loud frames just outside the window must not leak in: missing taps count as silence while
    // their weights still normalise the sum, so a read fades near the window's edges.
    auto source = std::make_unique<Source>();
    source->left.assign(2000, 1000.0f);
    std::fill(source->left.begin() + 500, source->left.begin() + 1501, 1.0f);
    prepareSource(*source);
    const auto plan = SampleReader::select(*source, 1.0, &kernel(), 500.0, 1500.0);
    ASSERT_EQ(plan.taps, 64);
    EXPECT_NEAR(SampleReader::readStereo(*source, 1000.5, plan).left, 1.0f, 1e-4f);
    for (double position = 500.0; position < 1500.0; position += 0.25)
    {
        const float value = SampleReader::readStereo(*source, position, plan).left;
        ASSERT_GT(value, 0.4f) << position;
        ASSERT_LT(value, 1.2f) << position;
    }
    EXPECT_EQ(SampleReader::readStereo(*source, 499.5, plan).left, 0.0f);
    EXPECT_EQ(SampleReader::readStereo(*source, 1500.5, plan).left, 0.0f);
    EXPECT_EQ(SampleReader::readStereo(*source, std::nan(""), plan).left, 0.0f);
}

TEST(SampleReader, LoopReadsWrapPositionsAndTapsIntoTheWindow)
{
    // One period of a sine exactly fills the loop, so a loop read is a continuous sine.
    const std::size_t period = 100;
    auto source = std::make_unique<Source>();
    source->left.assign(1000, 0.0f);
    for (std::size_t i = 0; i < period; ++i)
        source->left[300 + i] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / period));
    prepareSource(*source);
    const auto plan = SampleReader::select(*source, 1.0, &kernel(), 300.0, 399.0);
    for (double position : {250.5, 299.75, 350.25, 399.5, 400.0, 423.125, 1234.5})
    {
        const double phase =
            std::fmod(position - 300.0 + 10.0 * period, static_cast<double>(period)) / period;
        const double expected = std::sin(2.0 * std::numbers::pi * phase);
        EXPECT_NEAR(SampleReader::readStereoLoop(*source, position, plan).left, expected, 2e-3) << position;
    }
    const auto linear = SampleReader::select(*source, 1.0, nullptr, 300.0, 399.0);
    EXPECT_NEAR(SampleReader::readStereoLoop(*source, 399.5, linear).left,
                0.5f * (source->left[399] + source->left[300]), 1e-6);
    EXPECT_NEAR(SampleReader::readStereoLoop(*source, 250.0, linear).left, source->left[350], 1e-6);
}

TEST(SampleReader, ReadsOutsideTheSourceAreSilent)
{
    const auto source = sineSource(1000, 0.05, true);
    for (const PreparedSampleReadKernel* k :
         {&kernel(), static_cast<const PreparedSampleReadKernel*>(nullptr)})
    {
        const auto plan = SampleReader::select(*source, 1.3, k, 0.0, -1.0);
        for (double position : {-0.5, -100.0, 999.0, 999.5, 5000.0, std::numeric_limits<double>::infinity()})
        {
            const StereoFrame frame = SampleReader::readStereo(*source, position, plan);
            EXPECT_EQ(frame.left, 0.0f) << position;
            EXPECT_EQ(frame.right, 0.0f) << position;
        }
    }
    // A plan made for a longer source must not read past the end of a shorter one.
    const auto shorter = sineSource(100, 0.05);
    const auto longPlan = SampleReader::select(*source, 1.3, &kernel(), 200.0, 900.0);
    for (double position : {50.5, 250.5, 850.5})
    {
        EXPECT_EQ(SampleReader::readStereoLoop(*shorter, position, longPlan).left, 0.0f) << position;
        EXPECT_EQ(SampleReader::readStereo(*shorter, position, longPlan).left, 0.0f) << position;
    }
    Source empty;
    const auto plan = SampleReader::select(empty, 1.0, &kernel(), 0.0, -1.0);
    EXPECT_FALSE(plan.valid);
    EXPECT_EQ(SampleReader::readStereo(empty, 0.0, SampleReader::select(empty, 1.0, nullptr, 0, -1)).left,
              0.0f);
}
} // namespace
} // namespace pomwick
