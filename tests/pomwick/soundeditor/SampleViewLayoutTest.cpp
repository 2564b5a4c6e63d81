/*
 * Checks the arithmetic behind the sample view: where its handles lie, how far a drag may move
 * them, the gain curve of the region fades, and the caption of the audition button. The code under
 * test is called directly with a Model, a Source or plain numbers, so no component or processor is
 * needed. Layout values are percentages of the plot width for the region and loop points, while
 * the fades are given in milliseconds.
 */
#include "pomwick/soundeditor/SampleViewLayout.h"
#include "pomwick/soundeditor/AuditionStatus.h"
#include "pomwick/soundeditor/RegionFadeGains.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using juce::Rectangle;
using pomwick::RegionReadiness;
using pomwick::ui::Model;
using pomwick::ui::SampleViewLayout;

// A waveform area whose plot is (36, 77, 600 x 137).
const Rectangle<int> area(6, 38, 644, 200);

// For this area the plot begins 30 px from the left and 39 px from the top, and ends 14 px before
// the right and 24 px above the bottom: 644 - 44 = 600 wide, 200 - 63 = 137 high.
TEST(SampleViewLayout, HandlesSitOnThePlotAtTheirFractions)
{
    Model m;
    m.regionStart = 0;
    m.regionEnd = 100;
    m.loopIn = 50;
    m.loopOut = 25.05;
    const auto h = SampleViewLayout::handles(area, m);
    EXPECT_EQ(h[0], Rectangle<int>(36, 77, 28, 137));            // at the left edge, not 14 px before it
    EXPECT_EQ(h[1], Rectangle<int>(36 + 600 - 28, 77, 28, 137)); // at the right edge
    // Loop handles are 28 x 22, centred on their value and resting on the bottom edge of the plot:
    // 50 % of 600 is 300, less half a handle gives x 322, and 77 + 137 - 22 gives y 192.
    EXPECT_EQ(h[2], Rectangle<int>(36 + 300 - 14, 77 + 137 - 22, 28, 22));
    EXPECT_EQ(h[3], Rectangle<int>(36 + 150 - 14, 77 + 137 - 22, 28, 22)); // 150.3 truncated
}

TEST(SampleViewLayout, ShortPlotsGiveLoopHandlesTheirWholeHeightAndNarrowOnesNothing)
{
    Model m;
    // With 39 px above the plot and 24 below, only 20 px of height remain, less than the 22 a loop
    // handle normally takes.
    const auto low = SampleViewLayout::handles({0, 0, 300, 39 + 24 + 20}, m);
    EXPECT_EQ(low[2].getY(), 39);
    EXPECT_EQ(low[2].getHeight(), 20);
    // A width of 27 is one pixel less than a handle, so all four come back empty; 28 is just
    // enough.
    for (const auto& r : SampleViewLayout::handles({0, 0, 27, 200}, m))
        EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(SampleViewLayout::handles({0, 0, 28, 200}, m)[0].isEmpty());
}

TEST(SampleViewLayout, BoundariesKeepTheirOrder)
{
    Model m;
    m.regionStart = 20;
    m.regionEnd = 60;
    m.loopIn = 30;
    m.loopOut = 50;
    struct Case
    {
        std::size_t index;
        double asked, given;
    };
    // Indices 0 and 1 are the region's start and end, which stay at least 0.1 apart: a start asked
    // for at 75 stops at 60 - 0.1, an end asked for at 5 stops at 20 + 0.1. Indices 2 and 3 are
    // held within 0 to 1000 whatever the region is.
    for (const auto& c : std::initializer_list<Case>{{0, 75.0, 59.9},
                                                     {0, -3.0, 0.0},
                                                     {0, 40.0, 40.0},
                                                     {1, 5.0, 20.1},
                                                     {1, 130.0, 100.0},
                                                     {2, -1.0, 0.0},
                                                     {2, 1200.0, 1000.0},
                                                     {3, 250.0, 250.0}})
        EXPECT_NEAR(SampleViewLayout::clampBoundary(c.index, c.asked, m), c.given, 1e-9)
            << c.index << " " << c.asked;
    // Here index 2 is the loop's start, kept between the region start 20 and the loop end 50, and
    // index 3 the loop's end, kept between 30 and 60. Unlike the region boundaries, the two loop
    // points may meet.
    for (const auto& c : std::initializer_list<Case>{
             {2, 10.0, 20.0}, {2, 55.0, 50.0}, {2, 40.0, 40.0}, {3, 25.0, 30.0}, {3, 90.0, 60.0}})
        EXPECT_NEAR(SampleViewLayout::clampLoop(c.index, c.asked, m), c.given, 1e-9)
            << c.index << " " << c.asked;
}

TEST(SampleViewLayout, ADragFollowsThePointerOverThePlot)
{
    // The result is the starting value plus the travel as a percentage of the plot width. It is
    // not limited to 0 to 100, as the -10 below shows; keeping the order and range is left to the
    // clamp functions.
    EXPECT_EQ(SampleViewLayout::dragValue(37.3, 0.0f, area), 37.3);
    EXPECT_NEAR(SampleViewLayout::dragValue(10.0, 60.0f, area), 20.0, 1e-9); // 60 of 600 px
    EXPECT_NEAR(SampleViewLayout::dragValue(10.0, -120.0f, area), -10.0, 1e-9);
}

std::shared_ptr<pomwick::Source> silence(std::size_t frames)
{
    auto s = std::make_shared<pomwick::Source>();
    s->left.assign(frames, 0.0f);
    s->sampleRate = 48000.0;
    return s;
}

TEST(RegionFadeGains, ASimpleFadeIsALinearRamp)
{
    // 48001 frames: the whole region is 48000 frame steps, exactly one second of fade-in.
    const auto source = silence(48001);
    const auto in = pomwick::ui::regionFadeGains(*source, 0.0f, 1.0f, 1000.0f, 0.0f, 96);
    ASSERT_EQ(in.size(), 96u);
    // With 96 points there are 95 gaps, so point i lies at i / 95 of the region and the last one
    // exactly at its end.
    for (std::size_t i = 0; i + 1 < in.size(); ++i)
        EXPECT_NEAR(in[i], static_cast<float>(i) / 95.0f, 1e-6f) << i;
    EXPECT_NEAR(in.back(), 1.0f, 1e-6f);

    const auto out = pomwick::ui::regionFadeGains(*source, 0.0f, 1.0f, 0.0f, 500.0f, 96);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[47], 1.0f);
    EXPECT_NEAR(out[95], 0.0f, 1e-6f);
    // The 500 ms fade-out covers the second half of the one-second region, hence the factor 2:
    // point 80 is 15 / 95 from the end, which gives a gain of about 0.316. Point 47 lies just
    // before the middle and is still at 1.
    EXPECT_NEAR(out[80], (95.0f - 80.0f) / 95.0f * 2.0f, 1e-5f);
}

TEST(RegionFadeGains, NothingForFewPointsOrARegionTheWindowRefuses)
{
    const auto source = silence(1000);
    EXPECT_TRUE(pomwick::ui::regionFadeGains(*source, 0.0f, 1.0f, 10.0f, 0.0f, 1).empty());
    EXPECT_TRUE(pomwick::ui::regionFadeGains(*source, 0.6f, 0.2f, 10.0f, 0.0f, 96).empty());
    // At 48 kHz, 1000 frames last about 21 ms, so a 2000 ms fade cannot fit, whereas the 10 ms
    // used in the other rows can.
    EXPECT_TRUE(pomwick::ui::regionFadeGains(*source, 0.0f, 1.0f, 2000.0f, 0.0f, 96).empty());
    EXPECT_TRUE(pomwick::ui::regionFadeGains(*silence(1), 0.0f, 1.0f, 10.0f, 0.0f, 96).empty());
    EXPECT_TRUE(pomwick::ui::regionFadeGains(*source, NAN, 1.0f, 10.0f, 0.0f, 96).empty());
    // A region narrower than a frame step is widened, not refused.
    EXPECT_EQ(pomwick::ui::regionFadeGains(*source, 0.5f, 0.5001f, 1.0f, 1.0f, 96).size(), 96u);
}

TEST(AuditionStatus, CaptionsFollowTheWidthAndTheRegionsReadiness)
{
    struct Case
    {
        int width;
        RegionReadiness readiness;
        bool flex;
        const char* caption;
        bool enabled;
    };
    // The longer captions need 60 and 90 px of text plus 12.
    for (const auto& c :
         std::initializer_list<Case>{{71, RegionReadiness::none, false, "Play", true},
                                     {72, RegionReadiness::ready, false, "Play region", true},
                                     {102, RegionReadiness::none, false, "Play region once", true},
                                     {102, RegionReadiness::preparing, false, "Preparing...", false},
                                     {102, RegionReadiness::failed, true, "Flex unavailable", false},
                                     {102, RegionReadiness::failed, false, "Region unavailable", false},
                                     {102, RegionReadiness::waitingForMemory, true, "Flex waiting", false},
                                     {50, RegionReadiness::waitingForMemory, false, "Release notes", false}})
    {
        // At 71 px "Play region" misses its 60 + 12 by one pixel, so the shortest caption is used.
        // In the rows that are not ready, the readiness decides the caption and disables the
        // button.
        const auto s = pomwick::ui::AuditionStatus::of(c.width, 60, 90, c.readiness, c.flex);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.enabled, c.enabled) << c.caption;
    }
    EXPECT_TRUE(pomwick::ui::AuditionStatus::of(50, 60, 90, RegionReadiness::waitingForMemory, false)
                    .tooltip.startsWith("Region preparation is waiting"));
    EXPECT_TRUE(pomwick::ui::AuditionStatus::of(50, 60, 90, RegionReadiness::waitingForMemory, true)
                    .tooltip.startsWith("Flex is waiting"));
    EXPECT_EQ(pomwick::ui::AuditionStatus::of(50, 60, 90, RegionReadiness::ready, true).tooltip,
              "Play the selected Object region once, without Wave or sketch");
}
} // namespace
