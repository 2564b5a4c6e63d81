/*
 * Checks how SampleWindow::configure turns parameters, a frame count, a rate and a note into a
 * window, and how widenToTwoFrames repairs a region too narrow for it. Refused inputs run as a
 * table against a window filled with marker values, which must survive the call. Accepted inputs
 * are checked field by field, first with a region and then with the whole source. The widening
 * table feeds its results back into configure, so both functions must agree on the frame a bound
 * falls on: the bound times (frames - 1), with the fraction dropped.
 */
#include "pomwick/sources/SampleWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace pomwick
{
namespace
{
// Setting sampleRegion is what makes configure look at the bounds, root, fine tuning and gain;
// without it they are ignored, as the whole-source test shows. Every other parameter keeps its
// default.
SampleParameters region(float start = 0.0f, float end = 1.0f)
{
    SampleParameters p;
    p.sampleRegion = true;
    p.sampleStart = start;
    p.sampleEnd = end;
    return p;
}

// A window that no successful configure could produce, to see that a refusal leaves it alone.
SampleWindow marked()
{
    // These values are exact in binary, so same() can compare them with ==. 7 and 9 also differ
    // from the 0 and 1 that the tests expect configure to write.
    SampleWindow w;
    w.region = 7;
    w.tracking = 9;
    w.first = 3.0;
    w.length = 5.0;
    w.ratio = 0.125;
    w.fineRatio = 0.25;
    w.fadeInSamples = 11.0;
    w.fadeOutSamples = 13.0;
    w.gain = 0.5f;
    return w;
}

// Compares exactly, field by field. A NaN would make a window unequal to itself, so marked() must
// not hold one. A field added to SampleWindow belongs here and in marked() too, or a refusal that
// changes it goes unnoticed.
bool same(const SampleWindow& a, const SampleWindow& b)
{
    return a.region == b.region && a.tracking == b.tracking && a.first == b.first && a.length == b.length &&
           a.ratio == b.ratio && a.fineRatio == b.fineRatio && a.fadeInSamples == b.fadeInSamples &&
           a.fadeOutSamples == b.fadeOutSamples && a.gain == b.gain;
}

// Each ordered comparison with a NaN is false, so a check such as "below minimum or above maximum"
// lets it through. That is why NaN has cases of its own beside the range cases.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

struct Refusal
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    SampleParameters parameters;
    std::size_t frames;
    double rate;
};

// Starts from a region that configure accepts with 1000 frames at 48000, so the single edit is
// what causes the refusal. The edit is a plain function pointer, so the lambdas passed in cannot
// capture anything.
SampleParameters with(void (*edit)(SampleParameters&))
{
    SampleParameters p = region(0.25f, 0.75f);
    edit(p);
    return p;
}

class SampleWindowRefusals : public testing::TestWithParam<Refusal>
{
};

TEST_P(SampleWindowRefusals, LeaveTheWindowUnchanged)
{
    const Refusal c = GetParam();
    SampleWindow w = marked();
    // The frames, rate and parameters vary by case; the note stays at 60, so it never causes a
    // refusal by itself.
    EXPECT_FALSE(w.configure(c.parameters, c.frames, c.rate, 60));
    EXPECT_TRUE(same(w, marked()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleWindowRefusals,
    testing::Values(
        Refusal{"oneFrame", region(), 1, 48000.0}, Refusal{"noFrames", region(), 0, 48000.0},
        Refusal{"rootBelow", with([](SampleParameters& p) { p.sampleRoot = -1; }), 1000, 48000.0},
        Refusal{"rootAbove", with([](SampleParameters& p) { p.sampleRoot = 128; }), 1000, 48000.0},
        Refusal{"fineNan", with([](SampleParameters& p) { p.sampleFine = nan; }), 1000, 48000.0},
        Refusal{"startNan", with([](SampleParameters& p) { p.sampleStart = nan; }), 1000, 48000.0},
        Refusal{"endInfinite", with([](SampleParameters& p) { p.sampleEnd = inf; }), 1000, 48000.0},
        Refusal{"fadeInNan", with([](SampleParameters& p) { p.sampleFadeIn = nan; }), 1000, 48000.0},
        Refusal{"fadeOutInfinite", with([](SampleParameters& p) { p.sampleFadeOut = inf; }), 1000, 48000.0},
        Refusal{"gainNan", with([](SampleParameters& p) { p.sampleGain = nan; }), 1000, 48000.0},
        Refusal{"fineAbove", with([](SampleParameters& p) { p.sampleFine = 100.01f; }), 1000, 48000.0},
        Refusal{"fineBelow", with([](SampleParameters& p) { p.sampleFine = -100.01f; }), 1000, 48000.0},
        Refusal{"startNegative", with([](SampleParameters& p) { p.sampleStart = -0.01f; }), 1000, 48000.0},
        Refusal{"endAboveOne", with([](SampleParameters& p) { p.sampleEnd = 1.01f; }), 1000, 48000.0},
        Refusal{"endAtStart", with([](SampleParameters& p) { p.sampleEnd = p.sampleStart; }), 1000, 48000.0},
        Refusal{"endBeforeStart", with([](SampleParameters& p) { p.sampleEnd = 0.1f; }), 1000, 48000.0},
        Refusal{"sameFrame", region(0.2f, 0.4f), 2, 48000.0},
        Refusal{"sameFrameLong", region(0.5f, 0.5001f), 1000, 48000.0},
        Refusal{"fadeInAbove", with([](SampleParameters& p) { p.sampleFadeIn = 1000.5f; }), 1000, 48000.0},
        Refusal{"fadeOutNegative", with([](SampleParameters& p) { p.sampleFadeOut = -0.5f; }), 1000, 48000.0},
        Refusal{"gainBelow", with([](SampleParameters& p) { p.sampleGain = -24.1f; }), 1000, 48000.0},
        Refusal{"gainAbove", with([](SampleParameters& p) { p.sampleGain = 12.1f; }), 1000, 48000.0},
        Refusal{"rateZero", region(), 1000, 0.0}, Refusal{"rateNegative", region(), 1000, -48000.0},
        Refusal{"rateNan", region(), 1000, std::nan("")},
        Refusal{"wholeRateInfinite", SampleParameters{}, 1000, std::numeric_limits<double>::infinity()}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SampleWindow, RegionModeFillsFramesRatiosFadesAndGain)
{
    // Fine tuning, fade-in and gain sit exactly on their limits here, which must be accepted.
    SampleParameters p = region(0.0f, 1.0f);
    p.sampleRoot = 60;
    p.sampleFine = 100.0f;
    p.sampleFadeIn = 1000.0f;
    p.sampleFadeOut = 10.0f;
    p.sampleGain = -24.0f;
    p.sampleTracking = false;
    SampleWindow w;
    ASSERT_TRUE(w.configure(p, 48000, 48000.0, 72));
    EXPECT_EQ(w.region, 1);
    EXPECT_EQ(w.tracking, 0);
    EXPECT_EQ(w.first, 0.0);
    EXPECT_EQ(w.length, 48000.0);
    EXPECT_NEAR(w.fineRatio, std::pow(2.0, 1.0 / 12.0), 1e-12);
    // Note 72 is 12 semitones above root 60, which doubles the ratio, and 100 cents of fine tuning
    // add one semitone. The octave is included although tracking is off; tracking is only reported
    // in its own field.
    EXPECT_NEAR(w.ratio, 2.0 * std::pow(2.0, 1.0 / 12.0), 1e-12);
    // Fades are given in milliseconds: 1000 ms at 48000 is 48000 samples and 10 ms is 480.
    EXPECT_NEAR(w.fadeInSamples, 48000.0, 1e-9);
    EXPECT_NEAR(w.fadeOutSamples, 480.0, 1e-9);
    // Gain is given in decibels: 10^(-24 / 20) is about 0.0631.
    EXPECT_NEAR(w.gain, 0.0630957f, 1e-6f);

    p.sampleGain = 12.0f;
    // Two frames are the shortest region that configure accepts.
    ASSERT_TRUE(w.configure(p, 2, 48000.0, 60));
    EXPECT_EQ(w.first, 0.0);
    EXPECT_EQ(w.length, 2.0);
    EXPECT_NEAR(w.gain, 3.98107f, 1e-5f);

    ASSERT_TRUE(w.configure(region(0.25f, 0.5f), 1001, 44100.0, 48));
    // 0.25 and 0.5 of the last frame index, 1000, give frames 250 and 500. The end frame is
    // included, so the length is 500 - 250 + 1 = 251.
    EXPECT_EQ(w.first, 250.0);
    EXPECT_EQ(w.length, 251.0);
    EXPECT_EQ(w.ratio, 1.0);
}

TEST(SampleWindow, WholeSourceModeLooksOnlyAtTheRate)
{
    SampleParameters p;
    // Each value set here would be refused in region mode, or makes a pair that would.
    p.sampleRoot = 200;
    p.sampleFine = 5000.0f;
    p.sampleGain = nan;
    p.sampleStart = 0.9f;
    p.sampleEnd = 0.1f;
    for (std::size_t frames : {std::size_t{0}, std::size_t{1}, std::size_t{48000}})
    {
        // Starting from the marker values shows that configure writes the neutral values itself
        // instead of relying on a fresh window's defaults.
        SampleWindow w = marked();
        ASSERT_TRUE(w.configure(p, frames, 48000.0, 90));
        EXPECT_EQ(w.region, 0);
        EXPECT_EQ(w.tracking, 1);
        EXPECT_EQ(w.first, 0.0);
        EXPECT_EQ(w.length, static_cast<double>(frames));
        EXPECT_EQ(w.ratio, 1.0);
        EXPECT_EQ(w.fineRatio, 1.0);
        EXPECT_EQ(w.fadeInSamples, 0.0);
        EXPECT_EQ(w.gain, 1.0f);
    }
}

struct Widening
{
    const char* name;
    std::size_t frames;
    float start;
    float end;
    // What widenToTwoFrames must return: true when it moved a bound, false when the region already
    // covered two frames.
    bool changes;
};

class SampleWindowWidening : public testing::TestWithParam<Widening>
{
};

// Every widened region must configure, cover at least two frames and keep 0 <= start < end <= 1.
TEST_P(SampleWindowWidening, GivesAValidTwoFrameRegion)
{
    const Widening c = GetParam();
    float start = c.start;
    float end = c.end;
    EXPECT_EQ(SampleWindow::widenToTwoFrames(start, end, c.frames), c.changes);
    EXPECT_GE(start, 0.0f);
    // Negative zero passes the comparison with 0 above, so its sign needs a separate check.
    EXPECT_FALSE(std::signbit(start));
    EXPECT_LE(end, 1.0f);
    EXPECT_LT(start, end);
    SampleWindow w;
    ASSERT_TRUE(w.configure(region(start, end), c.frames, 48000.0, 48)) << start << " " << end;
    EXPECT_GE(w.length, 2.0);
    if (!c.changes)
    {
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

// "twoFrameSource" ends at 0.5 * 1, which drops to frame 0, so it must widen; "lastTwoFrames"
// spans frames 99 and 100 and must stay as it is.
INSTANTIATE_TEST_SUITE_P(Cases, SampleWindowWidening,
                         testing::Values(Widening{"tinyStartOfLongSource", 48000, 0.0f, 0.00001f, true},
                                         Widening{"twoFrameSource", 2, 0.0f, 0.5f, true},
                                         Widening{"twoFrameSourceWhole", 2, 0.0f, 1.0f, false},
                                         Widening{"threeFrameSource", 3, 0.1f, 0.2f, true},
                                         Widening{"sameFrameMidSource", 1000, 0.5f, 0.5001f, true},
                                         Widening{"sameFrameNearEnd", 1000, 0.9985f, 0.9989f, true},
                                         Widening{"endBeforeFrameOne", 100000, 0.000001f, 0.000005f, true},
                                         Widening{"regionAtFrameOne", 3, 0.5f, 0.50001f, true},
                                         Widening{"regionAtFrameOneLong", 1001, 0.001f, 0.0015f, true},
                                         Widening{"alreadyWide", 1000, 0.25f, 0.75f, false},
                                         Widening{"lastTwoFrames", 101, 0.99f, 1.0f, false},
                                         // Equal frames only in single precision: 0.7f * 10 rounds to 7.
                                         Widening{"sameFrameInFloat", 11, 0.7f, 0.701f, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(SampleWindow, WideningLeavesBoundsItCannotJudge)
{
    struct Case
    {
        std::size_t frames;
        float start;
        float end;
    };
    // In turn: a source without two frames, a NaN, reversed bounds, a start below 0 and an end
    // above 1.
    for (const Case c : {Case{1, 0.0f, 0.5f}, Case{1000, nan, 0.5f}, Case{1000, 0.6f, 0.5f},
                         Case{1000, -0.1f, 0.5f}, Case{1000, 0.1f, 1.5f}})
    {
        float start = c.start;
        float end = c.end;
        EXPECT_FALSE(SampleWindow::widenToTwoFrames(start, end, c.frames));
        // Compared by bytes because the NaN start would not equal itself.
        EXPECT_EQ(std::memcmp(&start, &c.start, sizeof start), 0);
        EXPECT_EQ(end, c.end);
    }
}
} // namespace
} // namespace pomwick
