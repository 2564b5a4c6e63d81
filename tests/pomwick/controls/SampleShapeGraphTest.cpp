/*
 * Tests the draggable handles of the sample graphs and of the level overlay. A handle's place is a
 * fraction of the plot worked out from the parameter, so each case sets a value, checks the place,
 * drags from there and reads the value back. In the seam graph the mode box picks which parameter
 * the handle stands for and the window box how many milliseconds the plot's width covers.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/SampleShapeGraph.h"

using namespace pomwick;
using pomwick::sound::Id;
using Kind = ui::SampleShapeGraph::Kind;

namespace
{
// Sample shape graphs of 464 x 263: a plot of 420 x 200.
class SampleShape : public ControlsFixture
{
protected:
    SampleShape()
    {
        seam.setBounds(0, 0, 464, 263);
        tuning.setBounds(0, 0, 464, 263);
    }

    // Asks the provider anew at each call, so the handle reflects the parameters and boxes as they
    // are now. The index must exist.
    static ui::WorkshopHandles::Handle handle(ui::WorkshopHandles& overlay, std::size_t i = 0)
    {
        return overlay.handleProvider()[i];
    }

    // Turns the first handle's fractional place into overlay pixels, where a press will hit it.
    static juce::Point<float> centre(ui::WorkshopHandles& overlay)
    {
        const auto plot = overlay.plotBounds();
        const auto p = handle(overlay).position;
        return {plot.getX() + p.x * plot.getWidth(), plot.getY() + p.y * plot.getHeight()};
    }

    ui::SampleShapeGraph seam{*processor, Kind::seam};
    ui::SampleShapeGraph tuning{*processor, Kind::tuning};
};
} // namespace

TEST_F(SampleShape, TuningSitsOnTheCentreLineAndSpansTheWidth)
{
    EXPECT_EQ(tuning.getComponentID(), "sample-tuning-graph");
    EXPECT_FALSE(tuning.mode().isVisible());
    EXPECT_FALSE(tuning.window().isVisible());
    EXPECT_TRUE(seam.mode().isVisible());

    struct Case
    {
        float fine;
        float x;
        float dragged; // after a drag right by a tenth of the plot
    };
    // The width covers -100 to 100, so 90 sits at 190 / 200 = 0.95. A drag of 42 of the 420 pixels
    // adds 20: from -100 to -80, while 90 stops at 100.
    const Case cases[] = {{0, 0.5f, 20}, {-100, 0.0f, -80}, {100, 1.0f, 100}, {90, 0.95f, 100}};
    for (const auto& c : cases)
    {
        set(Id::sampleFine, c.fine);
        EXPECT_FLOAT_EQ(handle(tuning.overlay()).position.x, c.x) << c.fine;
        EXPECT_FLOAT_EQ(handle(tuning.overlay()).position.y, 0.5f);
        drag(tuning.overlay(), centre(tuning.overlay()), {{42, 0}});
        EXPECT_NEAR(value(Id::sampleFine), c.dragged, 1e-3f) << c.fine;
    }
}

TEST_F(SampleShape, SeamViewsWindowsAndTheirEdges)
{
    struct Case
    {
        const char* name;
        int mode, window;
        Id parameter;
        float v;
        juce::Point<float> position;
        const char* label;
        const char* caption;
        float dx;      // a drag across, in plot widths
        float dragged; // the value after it
    };
    // Window ids 1, 2 and 4 span 100, 500 and 2000 ms. A value past the window is pinned to the
    // right edge and marked ">": dragging right keeps its 1000, dragging left counts from the
    // edge, 500 - 50 = 450. Inside, the travel is added and kept within 0 and the window: 40 - 50
    // gives 0, and 500 stays 500.
    const Case cases[] = {
        {"beyond view, dragged right",
         1,
         2,
         Id::sampleFadeIn,
         1000,
         {1, 0},
         ">",
         "1000.0 ms / beyond view",
         0.2f,
         1000},
        {"beyond view, dragged left",
         1,
         2,
         Id::sampleFadeIn,
         1000,
         {1, 0},
         ">",
         "1000.0 ms / beyond view",
         -0.1f,
         450},
        {"exactly the window", 2, 2, Id::sampleFadeOut, 500, {1, 1}, "", "500.0 ms", 0.1f, 500},
        {"inside, dragged left past 0", 2, 1, Id::sampleFadeOut, 40, {0.4f, 1}, "", "40.0 ms", -0.5f, 0},
        {"inside the 2 s window", 1, 4, Id::sampleFadeIn, 250, {0.125f, 0}, "", "250.0 ms", 0.1f, 450},
        {"crossfade, loop off",
         3,
         1,
         Id::objectLoopSeam,
         5,
         {0.05f, 0.5f},
         "",
         "5.0 ms / loop off",
         0.1f,
         15},
    };
    for (const auto& c : cases)
    {
        set(c.parameter, c.v);
        seam.mode().setSelectedId(c.mode, juce::sendNotificationSync);
        // No notification is sent for the window: the handle and caption read the box when asked.
        seam.window().setSelectedId(c.window, juce::dontSendNotification);
        const auto h = handle(seam.overlay());
        EXPECT_STREQ(h.parameterId, id(c.parameter)) << c.name;
        EXPECT_NEAR(h.position.x, c.position.x, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(h.position.y, c.position.y) << c.name;
        EXPECT_EQ(h.label, c.label) << c.name;
        EXPECT_EQ(seam.caption(), c.caption) << c.name;
        drag(seam.overlay(), centre(seam.overlay()), {{c.dx * 420.0f, 0}});
        EXPECT_NEAR(value(c.parameter), c.dragged, 0.051f) << c.name;
    }
    set(Id::objectLoop, 1);
    // Builds on the last case, which left the crossfade view at 15 ms; with the loop on, the
    // caption loses its note.
    EXPECT_EQ(seam.caption(), "15.0 ms");
}

TEST_F(SampleShape, ChangingTheViewDuringADragRestoresTheValue)
{
    set(Id::sampleFadeIn, 20);
    seam.mode().setSelectedId(1, juce::sendNotificationSync);
    int changes = 0;
    seam.onModeChange = [&] { ++changes; };
    // 84 of 420 pixels is a fifth of the 100 ms window, so 20 becomes 40. The button stays down.
    drag(seam.overlay(), centre(seam.overlay()), {{84, 0}}, juce::ModifierKeys::leftButtonModifier, false);
    EXPECT_NEAR(value(Id::sampleFadeIn), 40.0f, 1e-3f);
    // The handle would now stand for another parameter, so the open drag is cancelled before it
    // can write to the wrong one.
    seam.mode().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(Id::sampleFadeIn), 20.0f);
    EXPECT_FALSE(seam.overlay().isDragging());
    // The callback was attached after the first selection, so only the second is counted.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(SampleShape, LevelHandleSpansTheRangeInFortyFiveHundredths)
{
    auto level = ui::makeLevelHandle(*processor, id(Id::bodyLevel));
    level->setBounds(0, 0, 100, 200);
    struct Case
    {
        float level;
        float y;
        float up; // pixels dragged up
        float dragged;
    };
    // The place is y = 0.5 - 0.45 * level / 100, so 50 sits at 0.275. On a plot 200 pixels high
    // the whole range takes 90 pixels: 45 up from 0 gives 50, and the longer drags stop at 100 and
    // 0.
    const Case cases[] = {{100, 0.05f, 20, 100}, {0, 0.5f, 45, 50}, {50, 0.275f, -200, 0}};
    for (const auto& c : cases)
    {
        set(Id::bodyLevel, c.level);
        EXPECT_NEAR(handle(*level).position.y, c.y, 1e-6f);
        EXPECT_FLOAT_EQ(handle(*level).position.x, 0.2f);
        drag(*level, centre(*level), {{0, -c.up}});
        EXPECT_NEAR(value(Id::bodyLevel), c.dragged, 1e-3f) << c.level;
    }
}
