/*
 * Draws a sample's fade or loop crossfade as gain curves over a time window, or its fine tuning as
 * a mark on a line, and lets one handle drag the parameter shown. The handle overlay gets its
 * positions, as fractions of the plot, from provide() and passes drags to move(), which previews
 * them in the edit it is handed. Painting reads the parameters from the processor each time, so no
 * value is cached here. The two combo boxes hold the seam kind's only view state, read through
 * view() and span(). A free function builds a similar overlay for a level parameter.
 */
#include "pomwick/controls/SampleShapeGraph.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pomwick::ui
{
namespace
{
using sound::Id;

const char* idOf(Id id)
{
    return sound::row(id).id;
}

// The rising or falling gain of a fade over `ratio` of the plot's width, flat after it.
juce::Path gainCurve(juce::Rectangle<float> plot, float ratio, bool rising, bool soft)
{
    juce::Path path;
    path.startNewSubPath(plot.getX(), rising ? plot.getBottom() : plot.getY());
    for (int i = 1; i <= 64; ++i)
    {
        const float t = static_cast<float>(i) / 64.0f;
        // Soft is half a cosine, flat at both ends: a quarter of the way along it gives about 0.15
        // where the straight fade gives 0.25, and both give 0.5 in the middle. With either shape
        // the rising and falling gains add up to 1.
        const float s = soft ? 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t) : t;
        path.lineTo(plot.getX() + ratio * plot.getWidth() * t,
                    rising ? plot.getBottom() - s * plot.getHeight() : plot.getY() + s * plot.getHeight());
    }
    // A fade shorter than the plot runs on level to the right edge. One longer than it (ratio
    // above 1) already ends past that edge, and the maximum keeps the path from turning back.
    path.lineTo(std::max(plot.getX() + ratio * plot.getWidth(), plot.getRight()),
                rising ? plot.getY() : plot.getBottom());
    return path;
}
} // namespace

SampleShapeGraph::SampleShapeGraph(PomwickProcessor& p, Kind graphKind)
    : handles(p),
      processor(p),
      kind(graphKind)
{
    const bool seam = kind == Kind::seam;
    setComponentID(seam ? "sample-seam-graph" : "sample-tuning-graph");
    addAndMakeVisible(handles);

    modeBox.setName("Fade or loop crossfade");
    modeBox.setComponentID("sample-seam-mode");
    modeBox.addItem("Fade in", 1);
    modeBox.addItem("Fade out", 2);
    modeBox.addItem("Loop crossfade", 3);
    // The notification is asynchronous, so it arrives after onChange is assigned below and runs it
    // once for this first selection.
    modeBox.setSelectedId(1, juce::sendNotificationAsync);
    modeBox.onChange = [this]
    {
        // move() looks up the current view's parameter at each step, so a drag carried over a view
        // change would go on with a different parameter.
        handles.cancel();
        repaint();
        handles.repaint();
        if (onModeChange)
            onModeChange();
    };
    addChildComponent(modeBox);
    modeBox.setVisible(seam);

    // The same 10 px by which resized() grows the overlay past the plot; change the two together.
    handles.plotInset = 10;

    windowBox.setName("Fade viewing window");
    windowBox.addItem("100 ms", 1);
    windowBox.addItem("500 ms", 2);
    windowBox.addItem("1 s", 3);
    windowBox.addItem("2 s", 4);
    windowBox.setSelectedId(1, juce::sendNotificationAsync);
    windowBox.onChange = [this]
    {
        repaint();
        handles.repaint();
    };
    addChildComponent(windowBox);
    windowBox.setVisible(seam);

    handles.onFocusParameter = [this](const char* parameterId, bool exact)
    {
        if (onFocusParameter)
            onFocusParameter(parameterId, exact);
    };
    handles.handleProvider = [this] { return provide(); };
    // The handle index is ignored because provide() returns a single handle.
    handles.onDrag = [this](std::size_t, juce::Point<float> delta, UiEditTransaction& edit)
    { move(delta, edit); };
}

SampleShapeGraph::~SampleShapeGraph()
{
    handles.cancel();
}

int SampleShapeGraph::view() const
{
    // Item IDs 1 to 3 become 0 to 2, and no selection (ID 0) counts as the first view. The result
    // indexes three-entry arrays without further checks, so a new mode needs an entry in each of
    // them.
    const int id = modeBox.getSelectedId();
    return id <= 0 ? 0 : std::min(id, 3) - 1;
}

float SampleShapeGraph::span() const
{
    // ID 3 gives windows[2], 1000 ms; with nothing selected the shortest window applies.
    const int id = windowBox.getSelectedId();
    return windows[static_cast<std::size_t>(id <= 0 ? 0 : std::min(id, 4) - 1)];
}

const char* SampleShapeGraph::viewParameter() const
{
    // In the order of the mode box's items, as are the handle heights in provide() and the titles
    // in paint().
    const Id ids[] = {Id::sampleFadeIn, Id::sampleFadeOut, Id::objectLoopSeam};
    return idOf(ids[view()]);
}

std::vector<WorkshopHandles::Handle> SampleShapeGraph::provide() const
{
    if (kind == Kind::tuning)
    {
        // Maps -100..100 cents to 0..1 across the plot: 25 cents sits at 0.625.
        const float fine = processor.parameter(idOf(Id::sampleFine));
        return {{idOf(Id::sampleFine), nullptr, {(fine + 100.0f) / 200.0f, 0.5f}, {}}};
    }
    const float v = processor.parameter(viewParameter());
    const float w = span();
    // The handle sits where the curve ends: at the top for a fade-in, at the bottom for a
    // fade-out, and halfway for the crossfade, where two curves end. A value of 450 in a 500 ms
    // window lies at 0.9; one of 1000 stays at the right edge, marked ">".
    const float ys[] = {0.0f, 1.0f, 0.5f};
    return {{viewParameter(), nullptr, {std::clamp(v / w, 0.0f, 1.0f), ys[view()]}, v > w ? ">" : ""}};
}

void SampleShapeGraph::move(juce::Point<float> delta, UiEditTransaction& edit)
{
    if (kind == Kind::tuning)
    {
        // The step is added to the parameter's present value, so delta is taken as the movement
        // since the last call; 0.1 of the width is 20 cents.
        const float fine = processor.parameter(idOf(Id::sampleFine));
        if (edit.active)
            edit.preview(idOf(Id::sampleFine), std::clamp(fine + 200.0f * delta.x, -100.0f, 100.0f));
    }
    else if (delta.x != 0.0f)
    {
        // A purely vertical step must not get here: with 1000 ms in a 500 ms window, the minimum
        // below would cut the value to 500. A step of -0.1 there gives 500 - 50 = 450 ms. The
        // upper limit w means a drag cannot push a value past the window.
        const float v = processor.parameter(viewParameter());
        const float w = span();
        // A value beyond the window stays put when dragged further out; dragged back it starts
        // from the window's end.
        if (!(v > w && delta.x > 0.0f) && edit.active)
            edit.preview(viewParameter(), std::clamp(std::min(w, v) + delta.x * w, 0.0f, w));
    }
    repaint();
}

juce::String SampleShapeGraph::caption() const
{
    const float v = processor.parameter(viewParameter());
    auto text = juce::String(v, 1) + " ms";
    // Both notes can follow the value, as in "1000.0 ms / beyond view / loop off".
    if (v > span())
        text += " / beyond view";
    if (view() == 2 && processor.parameter(idOf(Id::objectLoop)) <= 0.5f)
        text += " / loop off";
    return text;
}

void SampleShapeGraph::paint(juce::Graphics& g)
{
    const auto plot = WorkshopSurface::plot(getLocalBounds());
    if (kind == Kind::tuning)
    {
        WorkshopSurface::grid(g, plot, 0.0f, 0.0f, "-100 cents", "+100 cents",
                              "Fine tuning / gain in header");
        const float fine = processor.parameter(idOf(Id::sampleFine));
        const float x = plot.getX() + (fine + 100.0f) / 200.0f * plot.getWidth();
        juce::Path path;
        path.startNewSubPath(plot.getX(), plot.getCentreY());
        path.lineTo(plot.getRight(), plot.getCentreY());
        path.startNewSubPath(x, plot.getY() + 10.0f);
        path.lineTo(x, plot.getBottom() - 10.0f);
        juce::Graphics::ScopedSaveState state(g);
        // The 2 px margin keeps the mark from being cut in half at -100 or +100 cents, where it
        // lies on the plot's edge.
        g.reduceClipRegion(plot.expanded(2.0f).toNearestInt());
        WorkshopSurface::twine(g, path, 1.0f);
        return;
    }

    const int m = view();
    const float w = span();
    const char* titles[] = {"Gain / fade-in duration", "Gain / fade-out duration",
                            "Loop boundary / overlapping gains"};
    WorkshopSurface::grid(g, plot, 0.0f, 100.0f, "0 ms", juce::String(w, 0) + " ms", titles[m]);

    const float v = processor.parameter(viewParameter());
    const bool loopOn = processor.parameter(idOf(Id::objectLoop)) > 0.5f;
    // Only the loop crossfade can be soft; the two fades are drawn straight.
    const bool soft = m == 2 && processor.parameter(idOf(Id::objectLoopSoft)) > 0.5f;
    const auto draw = [&](bool rising)
    {
        const auto path = gainCurve(plot, v / w, rising, soft);
        juce::Graphics::ScopedSaveState state(g);
        // A value beyond the window gives a ratio above 1, and its curve would otherwise be drawn
        // past the plot.
        g.reduceClipRegion(plot.toNearestInt());
        if (m == 2)
        {
            g.setColour(PaperStyle::muted.withAlpha(loopOn ? 0.8f : 0.4f));
            g.strokePath(path, juce::PathStrokeType(1.4f));
        }
        else
            WorkshopSurface::twine(g, path, 1.0f);
    };
    // The fade-in and the crossfade draw a rising curve, the fade-out a falling one; the crossfade
    // adds its falling half below.
    draw(m != 1);
    if (m == 2)
    {
        draw(false);
        // Limited to the right edge just as the handle is, so line and handle stay together.
        const float x = std::round(plot.getX() + std::min(1.0f, v / w) * plot.getWidth());
        g.setColour(PaperStyle::muted.withAlpha(0.4f));
        g.drawLine(x, plot.getY(), x, plot.getBottom());
    }

    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(10.0f));
    g.drawText(caption(),
               juce::Rectangle<float>(plot.getX() + 12.0f, plot.getY() + 4.0f,
                                      std::max(0.0f, plot.getWidth() - 24.0f), 16.0f),
               juce::Justification::centredLeft, true);
}

void SampleShapeGraph::resized()
{
    const auto plot = WorkshopSurface::plot(getLocalBounds()).expanded(10.0f);
    // Negative sizes become 0 when the component is too small to hold a plot.
    handles.setBounds(
        plot.withSize(std::max(0.0f, plot.getWidth()), std::max(0.0f, plot.getHeight())).toNearestInt());
    modeBox.setBounds(0, 0, 132, 26);
    windowBox.setBounds(getWidth() - 180, 0, 82, 26);
}

std::unique_ptr<WorkshopHandles> makeLevelHandle(PomwickProcessor& processor, const char* parameterId)
{
    auto handles = std::make_unique<WorkshopHandles>(processor);
    // The processor is captured by reference and the ID as a bare pointer, so both must outlive
    // the returned overlay.
    handles->handleProvider = [&processor, parameterId]
    {
        const float level = processor.parameter(parameterId);
        return std::vector<WorkshopHandles::Handle>{
            {parameterId, nullptr, {0.2f, 0.5f - 0.45f * level / 100.0f}, {}}};
    };
    handles->onDrag =
        [&processor, parameterId](std::size_t, juce::Point<float> delta, UiEditTransaction& edit)
    {
        // The inverse of the position above, negated because y grows downwards: a step of -0.09
        // raises the level by 20.
        if (edit.active)
            edit.preview(parameterId, std::clamp(processor.parameter(parameterId) - delta.y * 100.0f / 0.45f,
                                                 0.0f, 100.0f));
    };
    return handles;
}
} // namespace pomwick::ui
