/*
 * Checks the chain of ever shorter copies that prepareSource builds from a source's channels, each
 * made from the one before by a 63-tap half-band filter that keeps every second output. The tests
 * cover how many levels there are and how long, then compare each value with a plain reference
 * filter. Others check what the filter does to a constant and to tones, and that stereo channels
 * are filtered separately. The last one looks at defaults and at moving a source. Samples have to
 * be in place before prepareSource runs, since the levels are computed from them.
 */
#include "pomwick/sources/Source.h"
#include "pomwick_test/FrequencyAnalysis.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace pomwick
{
namespace
{
// The phase is computed afresh from the index in double precision, so no error builds up over long
// signals. The default amplitude of 0.5 is about -6.02 dB, the level the tone test expects.
std::vector<float> sineSamples(std::size_t frames, double cyclesPerSample, float amplitude = 0.5f)
{
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(
                                 std::sin(2.0 * std::numbers::pi * cyclesPerSample * static_cast<double>(i)));
    return out;
}

struct LevelCase
{
    std::size_t frames;
    std::size_t levels;
    std::size_t firstLevelSize;
    std::size_t lastLevelSize;
};

class MipLevelSizes : public testing::TestWithParam<LevelCase>
{
};

TEST_P(MipLevelSizes, HalveUntilFewerThan128Values)
{
    const LevelCase c = GetParam();
    Source source;
    source.left.assign(c.frames, 0.25f);
    prepareSource(source);
    EXPECT_EQ(source.mipLevels(), c.levels);
    if (c.levels > 0)
    {
        EXPECT_EQ(source.leftMips[0].size(), c.firstLevelSize);
        EXPECT_EQ(source.leftMips[c.levels - 1].size(), c.lastLevelSize);
    }
    // Runs over every slot, not just the filled ones, so a right level left behind in an unused
    // slot would show too.
    for (std::size_t level = 0; level < Source::mipLevelCount; ++level)
    {
        if (level > 0 && level < c.levels)
        {
            EXPECT_EQ(source.leftMips[level].size(), source.leftMips[level - 1].size() / 2);
        }
        EXPECT_TRUE(source.rightMips[level].empty()) << "a mono source has no right levels";
    }
}

// A level is made only from at least 128 values: 127 frames give none, and 255 give one of 127
// that is not halved again. 192000 frames pass through 187 to 93, the eleventh level. 1440000
// frames stop at 351, which could still be halved, so that case meets the limit of 12 levels.
INSTANTIATE_TEST_SUITE_P(Sizes, MipLevelSizes,
                         testing::Values(LevelCase{0, 0, 0, 0}, LevelCase{127, 0, 0, 0},
                                         LevelCase{128, 1, 64, 64}, LevelCase{255, 1, 127, 127},
                                         LevelCase{256, 2, 128, 64}, LevelCase{192000, 11, 96000, 93},
                                         LevelCase{1440000, 12, 720000, 351}));

// The half-band filter written plainly, one output at a time: every level must match it bit for bit
// (the filter works on several outputs at once, and the channel's edges take fewer taps).
std::vector<float> halvedOneAtATime(const std::vector<float>& input)
{
    constexpr int taps = 63;
    constexpr int centre = 31;
    std::array<double, taps> kernel{};
    double kernelSum = 0.0;
    for (int i = 0; i < taps; ++i)
    {
        const int c = i - centre;
        const double pi = std::numbers::pi;
        // Even offsets are set to zero outright because std::sin of a rounded multiple of pi gives
        // a tiny value instead of 0, which could change the result's last bits.
        const double ideal = c == 0 ? 0.5 : c % 2 == 0 ? 0.0 : std::sin(c * pi / 2.0) / (c * pi);
        const double window =
            0.42 - 0.5 * std::cos(2.0 * pi * i / (taps - 1)) + 0.08 * std::cos(4.0 * pi * i / (taps - 1));
        kernel[static_cast<std::size_t>(i)] = window * ideal;
        kernelSum += kernel[static_cast<std::size_t>(i)];
    }
    // An odd length rounds down: 129 values give 64 outputs, and the last input is reached only by
    // the taps of nearby outputs.
    std::vector<float> output(input.size() / 2);
    for (std::size_t k = 0; k < output.size(); ++k)
    {
        double sum = 0.0;
        for (int i = 0; i < taps; ++i)
        {
            // Output k is centred on input 2k. For k = 0 the first 31 taps fall before the start
            // and are skipped, which counts those samples as zero.
            const auto at = static_cast<std::ptrdiff_t>(2 * k) - centre + i;
            if (at >= 0 && at < static_cast<std::ptrdiff_t>(input.size()))
                sum += static_cast<double>(input[static_cast<std::size_t>(at)]) *
                       kernel[static_cast<std::size_t>(i)];
        }
        // Divides by the sum of all the taps even where some were skipped, so the edges are not
        // brought back to unit gain. Adding in another order or scaling the kernel beforehand can
        // round differently and break the bitwise comparison.
        output[k] = static_cast<float>(sum / kernelSum);
    }
    return output;
}

TEST(Source, EveryLevelIsBitForBitThePlainHalfBandFilter)
{
    // Lengths around the blocks and chunks of outputs filtered together (190, 2110 and 4158 end a
    // block or chunk on the last value) and the edges where taps fall outside.
    for (const std::size_t frames : {128u, 129u, 130u, 158u, 159u, 160u, 161u, 175u, 190u, 191u, 200u, 255u,
                                     2110u, 2111u, 4158u, 4097u, 9000u})
    {
        // Seeding with the length makes a failing case repeat with the same noise.
        std::mt19937 random(static_cast<unsigned>(frames));
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        Source source;
        source.left.resize(frames);
        for (float& v : source.left)
            v = noise(random);
        prepareSource(source);
        // The filter as wide as this processor runs it, and two lanes wide as where it lacks AVX2.
        pomwick::Source::MipLevels pairs;
        pomwick::buildMipLevels(source.left, pairs, pomwick::MipFilterWidth::pairs);
        // Each level is checked against the level before it as prepareSource built it, so a
        // mismatch is reported at the level where it arises.
        const std::vector<float>* previous = &source.left;
        for (std::size_t level = 0; level < source.mipLevels(); ++level)
        {
            const std::vector<float> expected = halvedOneAtATime(*previous);
            ASSERT_EQ(source.leftMips[level].size(), expected.size()) << frames << " level " << level;
            ASSERT_EQ(pairs[level].size(), expected.size()) << frames << " level " << level;
            for (std::size_t k = 0; k < expected.size(); ++k)
            {
                // Comparing bits also tells 0 from -0, which == treats as equal.
                ASSERT_EQ(std::bit_cast<std::uint32_t>(source.leftMips[level][k]),
                          std::bit_cast<std::uint32_t>(expected[k]))
                    << frames << " frames, level " << level << ", value " << k;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(pairs[level][k]),
                          std::bit_cast<std::uint32_t>(expected[k]))
                    << "two lanes: " << frames << " frames, level " << level << ", value " << k;
            }
            previous = &source.leftMips[level];
        }
    }
}

TEST(Source, StereoChannelsGetTheSameLevels)
{
    Source source;
    source.left = sineSamples(5000, 0.01);
    source.right = sineSamples(5000, 0.02);
    prepareSource(source);
    // 5000 halves to 2500, 1250, 625, 312, 156 and 78, where it stops.
    ASSERT_EQ(source.mipLevels(), 6u);
    for (std::size_t level = 0; level < Source::mipLevelCount; ++level)
        EXPECT_EQ(source.leftMips[level].size(), source.rightMips[level].size());
    EXPECT_NE(source.leftMips[0], source.rightMips[0]);
}

TEST(Source, ConstantChannelKeepsUnitGainAwayFromTheEdges)
{
    Source source;
    source.left.assign(4096, 1.0f);
    prepareSource(source);
    const auto& level = source.leftMips[0];
    // The first output lacks almost half of the kernel and comes to about 0.75.
    EXPECT_LT(level.front(), 0.99f) << "the missing samples before the start count as zero";
    // The last output is centred one value before the end. The taps it lacks sum to a negative
    // weight, so it lands above 1, at about 1.07; hence the absolute difference.
    EXPECT_GT(std::abs(level.back() - 1.0f), 0.01f);
    // Output 20 reaches back to input 40 - 31 = 9, so the whole kernel lies inside the channel
    // from there on, and likewise at the end.
    for (std::size_t k = 20; k + 20 < level.size(); ++k)
        ASSERT_NEAR(level[k], 1.0f, 1e-6f) << k;
}

TEST(Source, HalfBandLevelsPassLowTonesAndRemoveTonesThatWouldFold)
{
    // A tone at 0.05 cycles/sample must survive; one at 0.4 would fold to 0.2 in the halved
    // level and must be gone. Levels are measured on the first mip level.
    struct Case
    {
        double frequency;
        double minimumDb;
        double maximumDb;
    };
    for (const Case c : {Case{0.05, -6.1, -5.95}, Case{0.15, -6.3, -5.95}, Case{0.35, -200.0, -80.0},
                         Case{0.4, -200.0, -80.0}, Case{0.45, -200.0, -80.0}})
    {
        Source source;
        source.left = sineSamples(32768, c.frequency);
        prepareSource(source);
        const test::FrequencyAnalysis spectrum(source.leftMips[0], 1.0);
        // Halving the rate doubles a frequency counted in cycles per sample. Above 0.25 it
        // mirrors: 0.35 would show up at 2 * (0.5 - 0.35) = 0.3.
        const double folded = c.frequency < 0.25 ? 2.0 * c.frequency : 2.0 * (0.5 - c.frequency);
        const double level = spectrum.levelDb(folded);
        EXPECT_GE(level, c.minimumDb) << c.frequency;
        EXPECT_LE(level, c.maximumDb) << c.frequency;
    }
}

TEST(Source, DefaultsAndMoves)
{
    Source source;
    EXPECT_EQ(source.name, "Rubber Band");
    EXPECT_EQ(source.objectIndex, -1);
    EXPECT_EQ(source.sampleRate, 48000.0);

    source.left.assign(300, 0.5f);
    source.name = "Pen";
    source.objectIndex = 5;
    source.sampleRate = 44100.0;
    prepareSource(source);
    // Taken before the move, because the moved-from vector no longer owns this buffer.
    const float* data = source.left.data();
    Source moved(std::move(source));
    EXPECT_EQ(moved.left.data(), data) << "moving never copies the samples";
    EXPECT_EQ(moved.name, "Pen");
    EXPECT_EQ(moved.objectIndex, 5);
    EXPECT_EQ(moved.sampleRate, 44100.0);
    // The levels travel with the samples: 300 frames gave 150 and 75.
    EXPECT_EQ(moved.mipLevels(), 2u);
}
} // namespace
} // namespace pomwick
