#pragma once

#include "pomwick/controls/ParameterReadout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class PomwickProcessor;

namespace pomwick::ui
{
// The sound editor's active-parameter area: it shows a readout of the sound parameter last pointed
// at, pressed or dragged anywhere in the host (and of graph handles, through `select`), so its exact
// value can be read, dragged, typed or reset in one place. A readout in use is never replaced.
class EditorParameterFocus : public juce::Component
{
public:
    EditorParameterFocus(PomwickProcessor& processor, juce::Component& host);
    ~EditorParameterFocus() override;

    // Shows a parameter's readout; `unit` replaces the one derived from the ID when not empty.
    void select(const char* parameterId, bool exactEntry, const juce::String& unit = {});
    void clear();
    // Selects the parameter a component (or one of its parents) edits.
    void route(juce::Component* component);

    ParameterReadout* shown() const { return current; }
    std::size_t cached() const { return readouts.size(); }

    // The title and the unit a readout of this parameter gets.
    static juce::String titleFor(const char* parameterId, const juce::String& name);
    static juce::String unitFor(const char* parameterId);

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;

private:
    PomwickProcessor& processor;
    juce::Component& host;
    std::vector<std::unique_ptr<ParameterReadout>> readouts;
    ParameterReadout* current = nullptr;
};
} // namespace pomwick::ui
