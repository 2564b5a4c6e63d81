/*
 * Checks how an envelope graph turns attack, decay, sustain and release into three handles, and
 * turns drags and arrow keys back into parameter values. Handle 0 is the attack, 1 sets decay
 * across and sustain upwards, and 2 is the release. The time window sets the scale: Fit follows
 * the envelope, fixed windows do not, and both dragging and key steps are measured against it. The
 * tests set values as a host would, then work the overlay directly.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/EnvelopeGraph.h"

using namespace pomwick;
using pomwick::sound::Id;

namespace
{
// The Wave envelope on a graph of 464 x 263: a plot of 420 x 200.
class Envelope : public ControlsFixture
{
protected:
    Envelope()
    {
        graph.setBounds(0, 0, 464, 263);
        shape(5, 300, 70, 180);
    }

    void shape(float a, float d, float s, float r)
    {
        set(Id::bodyAttack, a);
        set(Id::bodyDecay, d);
        set(Id::bodySustain, s);
        set(Id::bodyRelease, r);
    }

    // No notification is sent, so the graph has to read the chosen item when asked for its
    // duration.
    void window(int item) { graph.window().setSelectedId(item, juce::dontSendNotification); }

    ui::WorkshopHandles::Handle handle(std::size_t i) { return graph.overlay().handleProvider()[i]; }

    // Handle positions are proportions of the plot with y running downwards; this turns one into
    // the pixel to press.
    juce::Point<float> centre(std::size_t i)
    {
        const auto plot = graph.overlay().plotBounds();
        const auto p = handle(i).position;
        return {plot.getX() + p.x * plot.getWidth(), plot.getY() + p.y * plot.getHeight()};
    }

    bool key(int code, juce::ModifierKeys mods = {})
    {
        return graph.overlay().keyPressed(juce::KeyPress(code, mods, 0));
    }

    // Arrow keys act on the selected handle, so it is clicked first. The pointer does not move, so
    // the click adds no undo step.
    void select(std::size_t i)
    {
        auto& overlay = graph.overlay();
        overlay.mouseDown(event(overlay, centre(i), centre(i)));
        overlay.mouseUp(event(overlay, centre(i), centre(i), {}));
    }

    ui::EnvelopeGraph graph{
        *processor, {id(Id::bodyAttack), id(Id::bodyDecay), id(Id::bodySustain), id(Id::bodyRelease)}};
};
} // namespace

TEST_F(Envelope, WindowsAndHandlesInFitAndFixedModes)
{
    struct Case
    {
        const char* name;
        float a, d, s, r;
        int item;
        float duration;
        float rx;
        const char* labels[3];
    };
    // Fit is the whole length plus a tenth, but at least 1000 ms: (6000 + 250) * 1.1 = 6875. The
    // sustain takes 150 ms in the first case, which puts R at 305 + 150 + 180 = 635, and 250 ms in
    // the longer windows. Handles past the end stop at 1 and their label gets a ">".
    const Case cases[] = {
        {"fit's minimum", 5, 300, 70, 180, 1, 1000, 635.0f / 1000.0f, {"A", "D/S", "R"}},
        {"fit grows", 1000, 2000, 50, 3000, 1, 6875, (6000 + 250) / 6875.0f, {"A", "D/S", "R"}},
        {"fixed 250 ms, long release", 5, 100, 70, 2000, 2, 250, 1.0f, {"A", "D/S", "R >"}},
        {"fixed 250 ms, long decay", 5, 300, 70, 10, 2, 250, 1.0f, {"A", "D/S >", "R >"}},
        {"fixed 10 s", 2000, 100, 0, 100, 7, 10000, (2100 + 250 + 100) / 10000.0f, {"A", "D/S", "R"}},
        {"nothing selected is Fit", 5, 300, 70, 180, 0, 1000, 0.635f, {"A", "D/S", "R"}},
    };
    for (const auto& c : cases)
    {
        shape(c.a, c.d, c.s, c.r);
        window(c.item);
        EXPECT_FLOAT_EQ(graph.duration(), c.duration) << c.name;
        EXPECT_NEAR(handle(2).position.x, c.rx, 1e-5f) << c.name;
        EXPECT_NEAR(handle(1).position.y, 1.0f - c.s / 100.0f, 1e-6f) << c.name;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(handle(i).label, c.labels[i]) << c.name << " " << i;
    }
    // Compares the text and not the pointers.
    EXPECT_STREQ(handle(1).secondParameterId, id(Id::bodySustain));
}

TEST_F(Envelope, FitGrowsDuringADragAndRefitsAfterIt)
{
    auto& overlay = graph.overlay();
    const auto from = centre(2);
    overlay.mouseDown(event(overlay, from, from));
    // A plot width at the press is 1000 ms.
    overlay.mouseDrag(event(overlay, from + juce::Point<float>(840, 0), from,
                            juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_NEAR(value(Id::bodyRelease), 2180.0f, 1.0f);
    const float grown = graph.duration();
    EXPECT_NEAR(grown, (5 + 300 + 250 + 2180) * 1.1f, 2.0f);
    // Offsets count from the press and keep its scale: 420 pixels add 1000 ms to the first 180,
    // although the window is now about 3000 ms wide.
    overlay.mouseDrag(event(overlay, from + juce::Point<float>(420, 0), from,
                            juce::ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_NEAR(value(Id::bodyRelease), 1180.0f, 1.0f) << "still a plot width per 1000 ms";
    EXPECT_FLOAT_EQ(graph.duration(), grown) << "no shrinking while held";
    overlay.mouseUp(event(overlay, from, from, {}));
    // The release lets the window shrink to the shorter envelope: 1735 * 1.1 = 1908.5.
    EXPECT_NEAR(graph.duration(), (5 + 300 + 250 + 1180) * 1.1f, 2.0f);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(Envelope, SustainFollowsTheDSHandleUpAndDown)
{
    struct Case
    {
        const char* name;
        float up;
        float sustain;
    };
    // 200 px is the plot's height: 100 per plot height.
    const Case cases[] = {
        {"up a fifth", 40, 90}, {"down below the bottom", -300, 0}, {"above the top", 200, 100}};
    for (const auto& c : cases)
    {
        // Each case starts again from a sustain of 70. Up 40 pixels adds 40 / 200 * 100 = 20,
        // giving 90; down 300 would give -80 and stops at 0.
        shape(5, 300, 70, 180);
        drag(graph.overlay(), centre(1), {{0, -c.up}});
        EXPECT_NEAR(value(Id::bodySustain), c.sustain, 1e-3f) << c.name;
        // The drag is purely vertical, so the handle's other parameter must not move.
        EXPECT_FLOAT_EQ(value(Id::bodyDecay), 300.0f) << c.name;
    }
}

TEST_F(Envelope, ArrowStepsScaleWithTheWindow)
{
    select(0);
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ(value(Id::bodyAttack), 15.0f) << "0.01 of 1000 ms";
    window(7);
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ(value(Id::bodyAttack), 115.0f) << "0.01 of 10 s";
    // The key is reported as handled although it changes nothing, so it adds no undo step to the
    // two from the right arrow.
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ(value(Id::bodyAttack), 115.0f) << "the A handle has no vertical axis";
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(Envelope, TimesStopAtZeroAndTheRangeMaximum)
{
    // At 1000 ms per 420 pixels this asks for about -950 ms, which stops at 0.
    drag(graph.overlay(), centre(0), {{-400, 0}});
    EXPECT_FLOAT_EQ(value(Id::bodyAttack), 0.0f);
    window(7);
    // In the 10 s window a full plot width asks for 10000 ms, well over the attack's maximum.
    drag(graph.overlay(), centre(0), {{420, 0}});
    EXPECT_FLOAT_EQ(value(Id::bodyAttack), sound::row(Id::bodyAttack).maximum);
}
