/*
 * Checks the body filter's graph from three sides: the control that edits cutoff and resonance,
 * the plot that draws the response, and the readout that shows one of the two values. Mouse and
 * key events go straight to the control, which writes to the processor's parameters, and the tests
 * read back values, reported axes and undo steps. The drawn curve is compared with levels measured
 * by playing the real voice, and the painting by searching the pixels of an image. The readout
 * tests build on the control's fixture, because the readout follows the axis that the graph
 * reports.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/controls/BodyFilterReadout.h"
#include "pomwick/controls/FilterGraphControl.h"
#include "pomwick/voice/BodyVoice.h"
#include "pomwick/voice/PreparedBodyBank.h"
#include "pomwick_test/SignalMeasures.h"

#include <cmath>

using namespace pomwick;
using pomwick::sound::Id;
using Axis = ui::FilterGraphControl::Axis;
using ui::BodyFilterPlot;

namespace
{
// The filter control over a plot of 420 x 200.
class FilterGraph : public ControlsFixture
{
protected:
    // Tests start from 1000 Hz and Q 1. At this size 42 pixels across are a tenth of the cutoff
    // range and 20 pixels down are 6 dB of Q, which gives the drag distances used below.
    FilterGraph()
    {
        graph.setBounds(0, 0, 420, 200);
        graph.onAxis = [this](Axis a) { axes.push_back(a); };
        graph.onChange = [this] { ++changes; };
        set(Id::bodyCutoff, 1000.0f);
        set(Id::bodyResonance, 1.0f);
    }

    bool key(int code, juce::ModifierKeys mods = {})
    {
        return graph.keyPressed(juce::KeyPress(code, mods, 0));
    }

    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;

    ui::FilterGraphControl graph{*processor};
    // One entry for each report, in order, so a test can check both how often the control reported
    // an axis and which came last.
    std::vector<Axis> axes;
    int changes = 0;
};
} // namespace

// Across, the position is log(cutoff / 20) / log(1000), covering 20 Hz to 20 kHz. Down, it is (12
// - Q in dB) / 60, a share of the plot's height.
TEST_F(FilterGraph, TheHandleSitsAtTheCutoffAndTheResonancePeak)
{
    struct Case
    {
        float cutoff, q;
        double x, y;
    };
    // Q 0.71 is -2.9748 dB, which gives 14.9748 / 60. 632.456 Hz is 20 times the root of 1000,
    // hence the exact middle. Q 1 is 0 dB, which gives 12 / 60 = 0.2.
    const Case cases[] = {
        {20000, 0.71f, 1.0, (12.0 + 2.9748) / 60.0},
        {20, 0.5f, 0.0, BodyFilterPlot::bottomY},
        {632.456f, 4.0f, 0.5, BodyFilterPlot::topY},
        {1000, 1.0f, std::log(50.0) / std::log(1000.0), 0.2},
    };
    for (const auto& c : cases)
    {
        set(Id::bodyCutoff, c.cutoff);
        set(Id::bodyResonance, c.q);
        EXPECT_NEAR(graph.position().x, c.x, 1e-3) << c.cutoff;
        EXPECT_NEAR(graph.position().y, c.y, 1e-4) << c.q;
    }
    // Q 4 is 12.04 dB, slightly more than the 12 dB at the top edge, so the position comes out
    // near -0.0007.
    EXPECT_LT(BodyFilterPlot::topY, 0.0) << "Q = 4 lies just above the top edge";
}

TEST_F(FilterGraph, DraggingAcrossTheWidthSpansTheRange)
{
    set(Id::bodyCutoff, 20.0f);
    // The press is 5 pixels away from the handle, which sits at x = 0 for 20 Hz. Only travel from
    // the press may count, not the pointer's own position.
    const juce::Point<float> from{5, 100};
    graph.mouseDown(event(graph, from, from));
    EXPECT_FLOAT_EQ(value(Id::bodyCutoff), 20.0f) << "the handle does not jump to the press";
    graph.mouseDrag(event(graph, from + juce::Point<float>(210, 0), from, left, 1, true));
    EXPECT_NEAR(value(Id::bodyCutoff), 632.5f, 1.0f) << "half the width is the geometric middle";
    graph.mouseDrag(event(graph, from + juce::Point<float>(420, 0), from, left, 1, true));
    EXPECT_FLOAT_EQ(value(Id::bodyCutoff), 20000.0f);
    graph.mouseDrag(event(graph, from + juce::Point<float>(500, 0), from, left, 1, true));
    EXPECT_FLOAT_EQ(value(Id::bodyCutoff), 20000.0f);
    // Coming back from 500 to 458 is 42 pixels, a tenth of the width, so the cutoff falls at once
    // to about 10024 Hz. If the overshoot were kept, 458 would still lie beyond the edge and give
    // 20000.
    graph.mouseDrag(event(graph, from + juce::Point<float>(458, 0), from, left, 1, true));
    EXPECT_NEAR(value(Id::bodyCutoff), 20000.0f / std::pow(1000.0f, 0.1f), 5.0f)
        << "the travel beyond the edge is not stored";
    graph.mouseUp(event(graph, from, from, {}));
    EXPECT_FALSE(graph.isDragging());
    // One report for each of the four drag events, and a single undo step for the whole gesture
    // from press to release.
    EXPECT_EQ(axes, std::vector<Axis>(4, Axis::cutoff));
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(FilterGraph, ResonanceStopsAtTheTopAndShiftDragsATenth)
{
    // 400 pixels are twice the height, or 120 dB, far past either limit, so both drags must end
    // exactly on the limits 4 and 0.5.
    drag(graph, {100, 100}, {{0, -400}});
    EXPECT_FLOAT_EQ(value(Id::bodyResonance), 4.0f);
    EXPECT_NEAR(graph.position().y, BodyFilterPlot::topY, 1e-6);
    drag(graph, {100, 100}, {{0, 400}});
    EXPECT_FLOAT_EQ(value(Id::bodyResonance), 0.5f);

    set(Id::bodyResonance, 1.0f);
    // 0.1 of the height is 6 dB of Q; with Shift 0.6 dB.
    drag(graph, {100, 100}, {{0, -20}}, juce::ModifierKeys(left | juce::ModifierKeys::shiftModifier));
    // The expected value is about 1.072; without Shift the same travel would roughly double Q.
    EXPECT_NEAR(value(Id::bodyResonance), std::pow(10.0f, 0.6f / 20.0f), 0.01f);
    EXPECT_FLOAT_EQ(value(Id::bodyCutoff), 1000.0f);
    EXPECT_EQ(axes.back(), Axis::resonance);
}

TEST_F(FilterGraph, ArrowsStepASemitoneOrHalfADecibel)
{
    struct Case
    {
        int code;
        juce::ModifierKeys mods;
        float cutoff, q;
        Axis axis;
    };
    // The step is 1/120 of the logarithmic range, a factor of about 1.0593, so the right arrow
    // takes 1000 Hz to about 1059.3 Hz. Shift uses a tenth of the exponent: the left arrow then
    // gives about 994.3 Hz.
    const float semitone = std::pow(1000.0f, 1.0f / 120.0f);
    const float halfDb = std::pow(10.0f, 0.5f / 20.0f);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const Case cases[] = {
        {juce::KeyPress::rightKey, {}, 1000 * semitone, 1, Axis::cutoff},
        {juce::KeyPress::leftKey, shift, 1000 / std::pow(semitone, 0.1f), 1, Axis::cutoff},
        {juce::KeyPress::upKey, {}, 1000, halfDb, Axis::resonance},
        {juce::KeyPress::downKey, shift, 1000, 1 / std::pow(halfDb, 0.1f), Axis::resonance},
    };
    for (const auto& c : cases)
    {
        set(Id::bodyCutoff, 1000.0f);
        set(Id::bodyResonance, 1.0f);
        EXPECT_TRUE(key(c.code, c.mods));
        // The tolerance leaves room for a cutoff rounded to whole hertz, which can be off by half
        // a hertz.
        EXPECT_NEAR(value(Id::bodyCutoff), c.cutoff, 0.51f) << c.code;
        EXPECT_NEAR(value(Id::bodyResonance), c.q, 0.006f) << c.code;
        EXPECT_EQ(axes.back(), c.axis);
    }
    EXPECT_FALSE(key('x'));
    graph.setEnabled(false);
    EXPECT_FALSE(key(juce::KeyPress::rightKey));
    // One step for each of the four arrow presses; the unknown key and the press on the disabled
    // control add none.
    EXPECT_EQ(undoSteps(), 4);
}

TEST_F(FilterGraph, EscapeRestoresAndAltClickResetsBothAsOneStep)
{
    EXPECT_FALSE(key(juce::KeyPress::escapeKey)) << "left to others without a drag";
    // The last argument leaves the button down, so that Escape arrives in the middle of the drag.
    drag(graph, {100, 100}, {{40, -30}}, juce::ModifierKeys(left), false);
    EXPECT_NE(value(Id::bodyCutoff), 1000.0f);
    EXPECT_TRUE(key(juce::KeyPress::escapeKey));
    EXPECT_FLOAT_EQ(value(Id::bodyCutoff), 1000.0f);
    EXPECT_FLOAT_EQ(value(Id::bodyResonance), 1.0f);
    // The button is released only after the cancelled drag; this late release must not turn it
    // into an undo step.
    graph.mouseUp(event(graph, {140, 70}, {100, 100}, {}));
    EXPECT_EQ(undoSteps(), 0);

    set(Id::bodyCutoff, 300.0f);
    set(Id::bodyResonance, 3.0f);
    // Counts from here so that only the Alt-click's own notification is seen: two parameters
    // change, but listeners hear of it once.
    changes = 0;
    graph.mouseDown(
        event(graph, {10, 10}, {10, 10}, juce::ModifierKeys(left | juce::ModifierKeys::altModifier)));
    EXPECT_FLOAT_EQ(value(Id::bodyCutoff), sound::row(Id::bodyCutoff).defaultValue);
    EXPECT_FLOAT_EQ(value(Id::bodyResonance), sound::row(Id::bodyResonance).defaultValue);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(undoSteps(), 1);
}

namespace
{
// The Wave voice playing a sine at `hz`, filtered and unfiltered: the level ratio in dB over the
// last 8192 of 16384 samples at 48 kHz (the same window for both, so leakage cancels).
double measuredDb(double cutoff, double q, double hz)
{
    // Static so that the bank is prepared once for all measurements, and so that it outlives each
    // design, which holds only a pointer to it.
    static const PreparedBodyBank bank;
    BodyDesignParameters design;
    design.bodyWave = 2; // the sine
    design.bodyLevel = 1.0f;
    design.bodyPulseWidth = 50.0f;
    design.bank = &bank;
    design.bodyCutoff = static_cast<float>(cutoff);
    design.bodyResonance = static_cast<float>(q);
    const auto play = [&](bool filtered)
    {
        // Both runs use a fresh voice and differ in this flag alone, so dividing them leaves only
        // the filter's effect; the voice's own level drops out.
        auto d = design;
        d.bodyFilter = filtered;
        BodyVoice voice;
        voice.start(48000.0, 1.0f, BodyKind::hybrid, d, {1});
        std::vector<float> out(16384);
        for (float& x : out)
            x = voice.next(hz);
        // The first 8192 samples, about 171 ms, are left out of the measurement to keep the onset
        // of the voice and filter out of the result.
        return test::dftMagnitude(out, hz, 48000.0, 8192, 8192);
    };
    return 20.0 * std::log10(play(true) / play(false));
}
} // namespace

TEST(BodyFilterPlot, TheDrawnResponseMatchesTheVoicesFilter)
{
    struct Case
    {
        double cutoff, q;
    };
    const Case cases[] = {{200, 0.71}, {1000, 4.0}, {5000, 0.5}, {12000, 0.71}, {2500, 2.0}};
    for (const auto& c : cases)
    {
        // The response holds a level in dB for each index, and frequency() gives the frequency
        // that belongs to an index. The indices below sample both the passband and the slope.
        const auto drawn = BodyFilterPlot::idealResponse(c.cutoff, c.q);
        for (const int i : {10, 40, 64, 75, 90, 110})
        {
            const double hz = BodyFilterPlot::frequency(i);
            const double measured = measuredDb(c.cutoff, c.q, hz);
            if (measured < -48.0)
                continue; // below the plot: drawn on its bottom edge either way
            EXPECT_NEAR(drawn[static_cast<std::size_t>(i)], measured, 1.0)
                << c.cutoff << " Hz, Q " << c.q << " at " << hz << " Hz";
        }
    }
}

namespace
{
// Where a flat response at `db` is drawn: the mean row of the cord's pixels in a 464 x 263 plot
// (plot rows 39 to 239), and the painted image.
juce::Image paintPlot(const BodyFilterPlot::Response& response, bool enabled, std::optional<float> cutoff)
{
    // The image starts out fully transparent, which is why cordRow() can use alpha to tell the
    // opaque cord from a faded one.
    juce::Image image(juce::Image::ARGB, 464, 263, true);
    juce::Graphics g(image);
    BodyFilterPlot::paint(g, {0, 0, 464, 263}, response, enabled, 1.0, cutoff);
    return image;
}

double cordRow(const juce::Image& image)
{
    double sum = 0, count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 100; x < 400; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The cord's opaque brown, not its highlight, the grid or the ink.
            const auto near = [](juce::uint8 v, int target)
            { return std::abs(static_cast<int>(v) - target) < 30; };
            // Each colour channel may differ by up to 29 from the target, so red passes from 131
            // to 189; this admits shading without matching everything drawn.
            if (c.getAlpha() > 200 && near(c.getRed(), 0xa0) && near(c.getGreen(), 0x78) &&
                near(c.getBlue(), 0x45))
            {
                sum += y;
                ++count;
            }
        }
    // -1 cannot be a row, so a caller can tell that no opaque cord was found.
    return count > 0 ? sum / count : -1.0;
}

bool same(const juce::Image& a, const juce::Image& b)
{
    // Both images must have the same size, since only the bounds of `a` are used; paintPlot()
    // always makes them alike.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

TEST(BodyFilterPlot, LevelsBeyondThePlotStayOnItsEdges)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        float db;
        double row;
    };
    // 60 dB cover the 200 rows from 39 to 239, so 0 dB lies 12 dB, or 40 rows, below the top. -60
    // dB and 20 dB lie outside and must land on the same rows as -48 and 12.
    const Case cases[] = {{-60, 239}, {-48, 239}, {20, 39}, {12, 39}, {0, 39 + 40}};
    for (const auto& c : cases)
    {
        BodyFilterPlot::Response flat;
        flat.fill(c.db);
        EXPECT_NEAR(cordRow(paintPlot(flat, true, std::nullopt)), c.row, 1.5) << c.db;
    }
}

TEST(BodyFilterPlot, BypassedDrawsNoOverlay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto response = BodyFilterPlot::idealResponse(1000, 1);
    EXPECT_TRUE(same(paintPlot(response, false, 1000.0f), paintPlot(response, false, std::nullopt)));
    // The counterpart for an enabled filter shows that the cutoff does draw something, without
    // which the equality above would prove nothing.
    EXPECT_FALSE(same(paintPlot(response, true, 1000.0f), paintPlot(response, true, std::nullopt)));
    EXPECT_LT(cordRow(paintPlot(response, false, std::nullopt)), 0) << "the faded cord is not opaque";
}

namespace
{
class FilterReadout : public FilterGraph
{
protected:
    FilterReadout() { readout.setBounds(0, 0, 160, 26); }

    // Declared before the readout, which takes references to the knobs in its constructor, so they
    // exist before it and are destroyed after it.
    juce::Component cutoffKnob, resonanceKnob, knobFace;
    ui::BodyFilterReadout readout{*processor, cutoffKnob, resonanceKnob, graph};
};
} // namespace

TEST_F(FilterReadout, FollowsTheDraggedAxisAndThePagesControls)
{
    auto& cutoff = readout.cutoffReadout();
    auto& q = readout.resonanceReadout();
    EXPECT_TRUE(cutoff.isVisible());
    EXPECT_FALSE(q.isVisible());
    // A purely vertical drag makes the graph report resonance, and the horizontal one below brings
    // the cutoff back.
    drag(graph, {100, 100}, {{0, -10}});
    EXPECT_TRUE(q.isVisible());
    EXPECT_FALSE(cutoff.isVisible());
    drag(graph, {100, 100}, {{10, 0}});
    EXPECT_TRUE(cutoff.isVisible());

    resonanceKnob.addAndMakeVisible(knobFace);
    // The event comes from the face inside the knob, not from the knob itself, so the readout has
    // to recognise a control by its descendants too.
    readout.mouseEnter(event(knobFace, {1, 1}, {1, 1}));
    EXPECT_TRUE(q.isVisible()) << "a child of the resonance control";
    readout.mouseDown(event(cutoffKnob, {1, 1}, {1, 1}));
    EXPECT_TRUE(cutoff.isVisible());

    // A busy readout stays.
    drag(cutoff, {80, 13}, {{0, -5}, {0, -10}}, juce::ModifierKeys(left), false);
    // Without a busy readout the checks below would prove nothing, so the test stops here. After
    // it, neither the pointer over the other knob nor a report from the graph may switch the
    // display.
    ASSERT_TRUE(cutoff.isBusy());
    readout.mouseEnter(event(resonanceKnob, {1, 1}, {1, 1}));
    graph.onAxis(Axis::resonance);
    EXPECT_TRUE(cutoff.isVisible());
    EXPECT_FALSE(q.isVisible());
}

TEST_F(FilterReadout, ResonanceEntryOpensTheQReadoutsTypedEntry)
{
    ASSERT_TRUE(readout.cutoffReadout().isVisible());
    // Called directly, as the graph would to ask for typed entry. It has to switch the visible
    // readout as well as open the editor, because the cutoff was showing.
    graph.onExactEntry(Axis::resonance);
    EXPECT_TRUE(readout.resonanceReadout().isVisible());
    EXPECT_FALSE(readout.cutoffReadout().isVisible());
    EXPECT_TRUE(readout.resonanceReadout().exactEditor().isVisible());
    // A double click on the graph asks for the cutoff instead, and the editor already open for Q
    // has to close.
    graph.mouseDoubleClick(event(graph, {10, 10}, {10, 10}, juce::ModifierKeys(left), 2));
    EXPECT_TRUE(readout.cutoffReadout().exactEditor().isVisible());
    EXPECT_FALSE(readout.resonanceReadout().exactEditor().isVisible());
}
