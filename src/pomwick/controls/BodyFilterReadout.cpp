/*
 * Two readouts fill the same bounds, and show() decides which one is visible. Mouse events from
 * the two page components arrive through route(), drags on the graph through onAxis, and requests
 * for typed entry through onExactEntry. The first two are dropped while either readout is busy;
 * the third cancels both readouts before it tries to switch. The constructor hooks into objects it
 * does not own, so the destructor unhooks from the same ones.
 */
#include "pomwick/controls/BodyFilterReadout.h"

#include "pomwick/model/ParameterTables.h"

namespace pomwick::ui
{
BodyFilterReadout::BodyFilterReadout(PomwickProcessor& processor, juce::Component& cutoffPageComponent,
                                     juce::Component& resonancePageComponent, FilterGraphControl& filterGraph)
    : cutoffComponent(cutoffPageComponent),
      resonanceComponent(resonancePageComponent),
      graph(filterGraph),
      cutoff(processor, sound::row(sound::Id::bodyCutoff).id, "Cutoff", " Hz", 1.0),
      resonance(processor, sound::row(sound::Id::bodyResonance).id, "Q", {}, 1.0)
{
    setComponentID("body-filter-readout");
    addAndMakeVisible(cutoff);
    addChildComponent(resonance);
    // The true also delivers events of nested children, with the child as eventComponent; that is
    // why route() tests isParentOf() too.
    cutoffComponent.addMouseListener(this, true);
    resonanceComponent.addMouseListener(this, true);
    graph.onAxis = [this](FilterGraphControl::Axis axis)
    {
        if (!isBusy())
            show(axis);
    };
    graph.onExactEntry = [this](FilterGraphControl::Axis axis)
    {
        // Cancelling comes before the isBusy() test, so that an entry open in the other readout
        // can end and no longer block the switch.
        cutoff.cancel();
        resonance.cancel();
        if (!isBusy())
            show(axis);
        auto& readout = axis == FilterGraphControl::Axis::cutoff ? cutoff : resonance;
        readout.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    };
}

BodyFilterReadout::~BodyFilterReadout()
{
    // Both callbacks capture this, so the graph must not keep them beyond this object.
    graph.onAxis = nullptr;
    graph.onExactEntry = nullptr;
    cutoffComponent.removeMouseListener(this);
    resonanceComponent.removeMouseListener(this);
}

void BodyFilterReadout::show(FilterGraphControl::Axis axis)
{
    const bool onCutoff = axis == FilterGraphControl::Axis::cutoff;
    cutoff.setVisible(onCutoff);
    resonance.setVisible(!onCutoff);
}

void BodyFilterReadout::route(const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;
    if (c == nullptr || isBusy())
        return;
    if (c == &cutoffComponent || cutoffComponent.isParentOf(c))
        show(FilterGraphControl::Axis::cutoff);
    else if (c == &resonanceComponent || resonanceComponent.isParentOf(c))
        show(FilterGraphControl::Axis::resonance);
}

void BodyFilterReadout::mouseEnter(const juce::MouseEvent& e)
{
    route(e);
}

void BodyFilterReadout::mouseDown(const juce::MouseEvent& e)
{
    route(e);
}

void BodyFilterReadout::resized()
{
    cutoff.setBounds(getLocalBounds());
    resonance.setBounds(getLocalBounds());
}
} // namespace pomwick::ui
