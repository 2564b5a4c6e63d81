/*
 * Draws an attack, decay, sustain and release curve from live parameter values and lays draggable
 * handles over it. paint() and provide() share duration() and holdFor(), which keeps handles and
 * curve on the same time axis. A drag runs from onDragStart, which stores the starting values,
 * through move(), which writes to the parameters, to onDragEnd, which drops the stored values. In
 * the Fit setting the window follows the envelope, but it cannot shrink while a drag is under way.
 */
#include "pomwick/controls/EnvelopeGraph.h"

#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// These values index ids directly, so the constructor's array must come in this order.
enum Stage : std::size_t
{
    attackStage,
    decayStage,
    sustainStage,
    releaseStage
};

// The length the sustain segment is drawn with.
float holdFor(float window)
{
    // A window of 1000 gives 150, one of 2000 gives 250 instead of 300. fit() reserves the full
    // 250, so the drawn hold never outgrows it.
    return std::min(0.15f * window, 250.0f);
}

float easeOut(float u)
{
    // Rises fast and then flattens: u = 0.5 already gives 0.875.
    return 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
}

juce::String withArrow(const char* label, float time, float window)
{
    return time > window ? juce::String(label) + " >" : juce::String(label);
}
} // namespace

EnvelopeGraph::EnvelopeGraph(PomwickProcessor& p, std::array<const char*, 4> parameterIds)
    : handles(p),
      processor(p),
      ids(parameterIds)
{
    setComponentID("workshop-envelope");
    windowBox.setName("Envelope viewing window");
    windowBox.setComponentID("envelope-window");
    const char* items[] = {"Fit", "250 ms", "500 ms", "1 s", "2 s", "5 s", "10 s"};
    for (int i = 0; i < 7; ++i)
        windowBox.addItem(items[i], i + 1);
    windowBox.setTooltip(
        "Viewing window only. Fit shows the complete envelope; edge arrows mark values beyond a "
        "fixed window.");
    // The notification is asynchronous, so it arrives after onChange has been set below.
    windowBox.setSelectedId(1, juce::sendNotificationAsync);
    windowBox.onChange = [this]
    {
        repaint();
        handles.repaint();
    };
    addAndMakeVisible(windowBox);
    addAndMakeVisible(handles);
    // Must equal the 10 by which resized() expands the overlay, so that handle positions line up
    // with the plot.
    handles.plotInset = 10;

    handles.onFocusParameter = [this](const char* parameterId, bool exact)
    {
        if (onFocusParameter)
            onFocusParameter(parameterId, exact);
    };
    handles.onDragStart = [this]
    {
        // The span is stored twice: once as the fixed scale of the drag, once as the starting
        // floor of the Fit window.
        const float span = duration();
        dragAnchor = DragAnchor{
            value(attackStage), value(decayStage), value(sustainStage), value(releaseStage), span, span, {}};
    };
    handles.onDragEnd = [this]
    {
        // Without the anchor, duration() returns to the plain fit, so the window may shrink at
        // this repaint.
        dragAnchor.reset();
        repaint();
    };
    handles.handleProvider = [this] { return provide(); };
    handles.onDrag = [this](std::size_t index, juce::Point<float> delta, UiEditTransaction& edit)
    { move(index, delta, edit); };
}

EnvelopeGraph::~EnvelopeGraph()
{
    // The overlay's own cancel reaches back into this graph: end the drag while all is in place.
    handles.cancel();
}

float EnvelopeGraph::value(std::size_t index) const
{
    return processor.parameter(ids[index]);
}

float EnvelopeGraph::fit() const
{
    // Times of 200, 300 and 500 give (1000 + 250) * 1.1 = 1375; short envelopes still get 1000.
    return std::max(1000.0f, (value(attackStage) + value(decayStage) + 250.0f + value(releaseStage)) * 1.1f);
}

float EnvelopeGraph::duration() const
{
    const int id = windowBox.getSelectedId();
    // Ids 2 to 7 read windows[1] to windows[6]; Fit, or no selection, goes on to the computed
    // length.
    if (id >= 2)
        return windows[static_cast<std::size_t>(std::min(id, 7) - 1)];
    const float fitted = fit();
    return dragAnchor ? std::max(fitted, dragAnchor->fitFloor) : fitted;
}

std::vector<WorkshopHandles::Handle> EnvelopeGraph::provide() const
{
    const float t = duration();
    const float a = value(attackStage), d = value(decayStage), s = value(sustainStage),
                r = value(releaseStage);
    const float release = a + d + holdFor(t) + r;
    // A time beyond the window pins its handle to the right edge, where withArrow() marks it.
    const auto x = [t](float time) { return std::clamp(time / t, 0.0f, 1.0f); };
    // move() relies on this order of handles. Heights run from 0 at the top to 1 at the bottom, so
    // a sustain of 75 sits at 0.25.
    return {{ids[attackStage], nullptr, {x(a), 0.0f}, withArrow("A", a, t)},
            {ids[decayStage], ids[sustainStage], {x(a + d), 1.0f - s / 100.0f}, withArrow("D/S", a + d, t)},
            {ids[releaseStage], nullptr, {x(release), 1.0f}, withArrow("R", release, t)}};
}

void EnvelopeGraph::move(std::size_t index, juce::Point<float> delta, UiEditTransaction& edit)
{
    // The middle handle stands for decay here; its sustain part is written separately below.
    const std::size_t k = index == 0 ? attackStage : index == 1 ? decayStage : releaseStage;
    float time = 0.0f, sustainBase = 0.0f, vertical = 0.0f;
    if (dragAnchor)
    {
        // Total travel is added to the starting values, so movement past a limit is not lost: the
        // pointer has to come back before the value does. The fixed span keeps the scale steady
        // while the window grows; with span 1000, travel 0.1 and attack 200 the result is 300.
        dragAnchor->travel += delta;
        const float anchored[] = {dragAnchor->attack, dragAnchor->decay, dragAnchor->sustain,
                                  dragAnchor->release};
        time = anchored[k] + dragAnchor->span * dragAnchor->travel.x;
        sustainBase = dragAnchor->sustain;
        vertical = dragAnchor->travel.y;
    }
    else
    {
        time = value(k) + duration() * delta.x;
        sustainBase = value(sustainStage);
        vertical = delta.y;
    }

    if (delta.x != 0.0f && edit.active)
    {
        const auto* parameter = processor.parameters().getParameter(ids[k]);
        const float maximum = parameter != nullptr ? parameter->getNormalisableRange().end : 0.0f;
        edit.preview(ids[k], std::clamp(time, 0.0f, maximum));
    }
    // Downward movement is positive, hence the minus: 0.25 of the height lowers sustain by 25.
    if (index == 1 && edit.active)
        edit.preview(ids[sustainStage], std::clamp(sustainBase - 100.0f * vertical, 0.0f, 100.0f));
    // Raised after the writes, so the floor takes in the values just set.
    if (dragAnchor)
        dragAnchor->fitFloor = std::max(dragAnchor->fitFloor, fit());
}

void EnvelopeGraph::paint(juce::Graphics& g)
{
    const auto plot = WorkshopSurface::plot(getLocalBounds());
    const float t = duration();
    WorkshopSurface::grid(g, plot, 0.0f, 100.0f, "0 ms", juce::String(t, 0) + " ms",
                          "Amplitude / viewing window");

    const float a = value(attackStage), d = value(decayStage), s = value(sustainStage) / 100.0f,
                r = value(releaseStage);
    const float hold = holdFor(t);
    const auto at = [&](float time, float level)
    {
        // Unlike the handles, the curve is not clamped; the clip region below cuts off what lies
        // outside the window.
        return juce::Point<float>(plot.getX() + time / t * plot.getWidth(),
                                  plot.getBottom() - level * plot.getHeight());
    };

    juce::Path path;
    path.startNewSubPath(plot.getX(), plot.getBottom());
    for (int i = 1; i <= 64; ++i)
    {
        const float u = static_cast<float>(i) / 64.0f;
        // The attack eases in and out, passing 0.5 at half its time.
        path.lineTo(at(u * a, (3.0f - 2.0f * u) * u * u));
    }
    for (int i = 1; i <= 64; ++i)
    {
        const float u = static_cast<float>(i) / 64.0f;
        // Falls from 1 to the sustain level: with s = 0.4, u = 0.5 gives 1 - 0.6 * 0.875 = 0.475.
        path.lineTo(at(a + u * d, 1.0f + (s - 1.0f) * easeOut(u)));
    }
    path.lineTo(at(a + d + hold, s));
    for (int i = 1; i <= 64; ++i)
    {
        const float u = static_cast<float>(i) / 64.0f;
        path.lineTo(at(a + d + hold + u * r, s - s * easeOut(u)));
    }

    juce::Graphics::ScopedSaveState state(g);
    // The margin of 2 leaves room for the line's thickness at the plot's edges.
    g.reduceClipRegion(plot.expanded(2.0f).toNearestInt());
    WorkshopSurface::twine(g, path, 1.0f);
}

void EnvelopeGraph::resized()
{
    const auto plot = WorkshopSurface::plot(getLocalBounds()).expanded(10.0f);
    // A very small component can give a negative plot size, so both sides are held at 0 or more.
    handles.setBounds(
        plot.withSize(std::max(0.0f, plot.getWidth()), std::max(0.0f, plot.getHeight())).toNearestInt());
    windowBox.setBounds(getWidth() - 88, 0, 82, 26);
}
} // namespace pomwick::ui
