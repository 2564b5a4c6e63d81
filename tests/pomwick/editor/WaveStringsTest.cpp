// The chalk wave model: basic shapes, voices, the 128-column trace and the joined string.
#include "pomwick/editor/WaveStrings.h"
#include "pomwick/editor/WaveVoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace pomwick::strings;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(WaveAt, BasicShapesAtKnownPhases)
{
    struct Case
    {
        Wave wave;
        float phase, width, expected;
    };
    const Case cases[] = {
        {Wave::sine, 0.25f, 0.25f, 1.0f},
        {Wave::sine, 1.75f, 0.25f, -1.0f},
        {Wave::triangle, 0.125f, 0.25f, 0.5f},
        {Wave::triangle, 0.5f, 0.25f, 0.0f},
        {Wave::triangle, 0.875f, 0.25f, -0.5f},
        {Wave::saw, 0.0f, 0.25f, -1.0f},
        {Wave::saw, 0.75f, 0.25f, 0.5f},
        {Wave::saw, -0.25f, 0.25f, 0.5f},
        {Wave::square, 0.49f, 0.25f, 1.0f},
        {Wave::square, 0.5f, 0.25f, -1.0f},
        {Wave::pulse, 0.2f, 0.25f, 1.0f},
        {Wave::pulse, 0.3f, 0.25f, -1.0f},
        // Widths outside 0.05..0.95 and non-finite widths are held inside it.
        {Wave::pulse, 0.04f, 0.02f, 1.0f},
        {Wave::pulse, 0.06f, 0.02f, -1.0f},
        {Wave::pulse, 0.04f, nan, 1.0f},
        {Wave::pulse, 0.06f, inf, -1.0f},
        {Wave::pulse, 0.94f, 0.99f, 1.0f},
        {Wave::pulse, 0.96f, 0.99f, -1.0f},
        // A non-finite phase counts as 0; a shape number past the noises gives 0.
        {Wave::saw, nan, 0.25f, -1.0f},
        {Wave::sine, inf, 0.25f, 0.0f},
        {static_cast<Wave>(8), 0.3f, 0.25f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(waveAt(c.wave, c.phase, c.width), c.expected, 1.0e-5f)
            << "shape " << static_cast<int>(c.wave) << " phase " << c.phase << " width " << c.width;
}

TEST(WaveAt, NoisesFollowTheUnwrappedPhaseAndStayInRange)
{
    for (const auto wave : {Wave::whiteNoise, Wave::pinkNoise, Wave::brownNoise})
    {
        float difference = 0.0f;
        for (int i = 0; i < 96; ++i)
        {
            const float phase = static_cast<float>(i) / 96.0f;
            const float first = waveAt(wave, phase, 0.25f);
            const float second = waveAt(wave, phase + 1.0f, 0.25f);
            ASSERT_TRUE(std::isfinite(first));
            EXPECT_LE(std::abs(first), 1.0f);
            difference = std::max(difference, std::abs(first - second));
        }
        // Two cycles of a noise are not the same drawing twice.
        EXPECT_GT(difference, 0.1f) << static_cast<int>(wave);
        // Negative phases read as 0.
        EXPECT_EQ(waveAt(wave, -3.0f, 0.25f), waveAt(wave, 0.0f, 0.25f));
    }
}

TEST(WaveVoices, RecipesPeakAtOneAndTheKindPicksFollowPreset)
{
    using pomwick::BodyKind;
    using pomwick::ui::voiceFor;
    for (const int id : {1, 2, 6, 7, 8})
    {
        const auto v = voiceFor(id, BodyKind::hybrid);
        EXPECT_EQ(v.wave, Wave::saw);
        float largest = 0.0f;
        for (int i = 0; i < 256; ++i)
            largest = std::max(largest, std::abs(valueAt(v, static_cast<float>(i) / 256.0f)));
        EXPECT_NEAR(largest, 1.0f, 1.0e-4f) << id;
    }
    EXPECT_EQ(voiceFor(1, BodyKind::hybrid).count, 3u);
    EXPECT_EQ(voiceFor(1, BodyKind::harmonic).count, 12u);
    EXPECT_EQ(voiceFor(7, BodyKind::hybrid).count, 8u);
    struct Shape
    {
        int id;
        Wave wave;
    };
    const Shape shapes[] = {{3, Wave::sine},        {5, Wave::square},     {10, Wave::square},
                            {12, Wave::square},     {13, Wave::triangle},  {14, Wave::pulse},
                            {15, Wave::whiteNoise}, {16, Wave::pinkNoise}, {17, Wave::brownNoise},
                            {4, Wave::saw},         {9, Wave::saw},        {11, Wave::saw},
                            {0, Wave::saw},         {99, Wave::saw}};
    for (const auto& s : shapes)
    {
        const auto v = voiceFor(s.id, BodyKind::hybrid);
        EXPECT_EQ(v.count, 0u) << s.id;
        EXPECT_EQ(v.wave, s.wave) << s.id;
    }
    // A recipe with no peak is silent, not a division by zero.
    Voice flat;
    flat.count = 2;
    flat.peak = 0.0f;
    EXPECT_EQ(valueAt(flat, 0.25f), 0.0f);
}

TEST(Trace, ColumnsKeepTheLargestPeakAndNormalise)
{
    std::vector<float> left(1280, 0.0f), right(1280, 0.0f);
    left[5] = 0.25f;   // column 0
    left[15] = -0.5f;  // column 1
    right[15] = 0.4f;  // smaller than the left: the left one stays
    right[25] = -1.0f; // column 2: the right channel is larger
    left[35] = 0.3f;   // column 3: a tie, the earlier sample wins
    left[36] = -0.3f;
    left[45] = nan; // non-finite counts as 0
    const auto t = trace(left, right, 0, left.size());
    EXPECT_FLOAT_EQ(t[0], 0.25f);
    EXPECT_FLOAT_EQ(t[1], -0.5f);
    EXPECT_FLOAT_EQ(t[2], -1.0f);
    EXPECT_FLOAT_EQ(t[3], 0.3f);
    EXPECT_FLOAT_EQ(t[4], 0.0f);

    // A stretch of 4 samples repeats each over 32 columns.
    const std::vector<float> four{0.1f, -0.2f, 0.4f, -0.8f};
    const auto repeated = trace(four, {}, 0, 4);
    EXPECT_FLOAT_EQ(repeated[0], 0.125f);
    EXPECT_FLOAT_EQ(repeated[31], 0.125f);
    EXPECT_FLOAT_EQ(repeated[32], -0.25f);
    EXPECT_FLOAT_EQ(repeated[127], -1.0f);

    // The count is cut at the end; a start outside, an empty count or silence give zeros.
    const auto tail = trace(four, {}, 2, 100);
    EXPECT_FLOAT_EQ(tail[0], 0.5f);
    EXPECT_FLOAT_EQ(tail[127], -1.0f);
    const Trace zeros{};
    EXPECT_EQ(trace(four, {}, 4, 10), zeros);
    EXPECT_EQ(trace(four, {}, 0, 0), zeros);
    EXPECT_EQ(trace(std::vector<float>(300, 0.0f), {}, 0, 300), zeros);
}

TEST(Join, KnobPlacesAmplitudesAndWeights)
{
    Trace ramp{};
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = i % 2 == 0 ? 1.0f : -1.0f;
    const Track track;
    Voice square;
    square.wave = Wave::square;

    struct Case
    {
        float blend, knobX, leftWeight, rightWeight;
    };
    const Case cases[] = {{0.0f, 557.0f, 0.0f, 0.0f},  {1.0f, 737.0f, 1.0f, 1.0f},
                          {0.5f, 647.0f, 0.2f, 0.8f},  {nan, 557.0f, 0.0f, 0.0f},
                          {-2.0f, 557.0f, 0.0f, 0.0f}, {7.0f, 737.0f, 1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        const auto j = join(ramp, square, 0.25f, c.blend, track);
        EXPECT_EQ(j.count, 256u);
        EXPECT_FLOAT_EQ(j.knobX, c.knobX) << c.blend;
        EXPECT_NEAR(j.weights[0], c.leftWeight, 1.0e-5f) << c.blend;
        EXPECT_NEAR(j.weights[j.count - 1], c.rightWeight, 1.0e-5f) << c.blend;
        EXPECT_FLOAT_EQ(j.points[0][0], 497.0f);
        EXPECT_FLOAT_EQ(j.points[j.count - 1][0], 797.0f);
    }

    // The object alone at full amplitude: the trace's first and last entries at 10 from the rest line.
    const auto object = join(ramp, square, 0.25f, 0.0f, track);
    EXPECT_FLOAT_EQ(object.points[0][1], 111.0f - 10.0f);
    EXPECT_FLOAT_EQ(object.points[255][1], 111.0f + 10.0f);
    // The wave alone: the square at +-10, period 24 units from the string's start.
    const auto wave = join(ramp, square, 0.25f, 1.0f, track);
    EXPECT_FLOAT_EQ(wave.points[0][1], 101.0f);
    float lowest = 0.0f;
    for (std::size_t i = 0; i < wave.count; ++i)
        lowest = std::max(lowest, wave.points[i][1]);
    EXPECT_FLOAT_EQ(lowest, 121.0f);
}

TEST(Join, DegenerateTracksStayFinite)
{
    const Trace flat{};
    const Voice sine;
    Track tracks[4];
    tracks[0].endX = tracks[0].startX; // no length
    tracks[1].endX = tracks[1].startX - 50.0f;
    tracks[2].period = 0.0f;
    tracks[3].endX = inf;
    for (const auto& track : tracks)
    {
        const auto j = join(flat, sine, nan, 0.5f, track);
        ASSERT_GE(j.count, 2u);
        EXPECT_TRUE(std::isfinite(j.knobX));
        for (std::size_t i = 0; i < j.count; ++i)
        {
            EXPECT_TRUE(std::isfinite(j.points[i][0]) && std::isfinite(j.points[i][1]));
            EXPECT_TRUE(std::isfinite(j.weights[i]));
        }
    }
}
} // namespace
