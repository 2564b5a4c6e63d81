#pragma once

#include "pomwick/controls/FilterGraphControl.h"
#include "pomwick/controls/ParameterReadout.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PomwickProcessor;

namespace pomwick::ui
{
// The Wave filter's "Cutoff" and "Q" readouts sharing one place, one visible at a time: it follows
// the axis dragged on the graph, the page control under the pointer and the graph's requests for
// typed entry. A readout in use is never switched away. Destroy it before the graph and the two
// page components.
class BodyFilterReadout : public juce::Component
{
public:
    BodyFilterReadout(PomwickProcessor& processor, juce::Component& cutoffComponent,
                      juce::Component& resonanceComponent, FilterGraphControl& graph);
    ~BodyFilterReadout() override;

    void route(const juce::MouseEvent& e);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;

    ParameterReadout& cutoffReadout() { return cutoff; }
    ParameterReadout& resonanceReadout() { return resonance; }
    bool isBusy() const { return cutoff.isBusy() || resonance.isBusy(); }

private:
    void show(FilterGraphControl::Axis axis);

    juce::Component& cutoffComponent;
    juce::Component& resonanceComponent;
    FilterGraphControl& graph;
    ParameterReadout cutoff;
    ParameterReadout resonance;
};
} // namespace pomwick::ui
