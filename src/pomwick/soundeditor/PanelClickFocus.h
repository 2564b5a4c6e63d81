#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// Where the keyboard focus goes after a press inside the sound panel. A control that takes the focus
// for keys of its own (a handle, a readout or its typed entry, the XY pad, a module card) keeps it;
// otherwise the panel takes it, so the arrow keys step its pages whatever was pressed last. A box never
// keeps the focus from a press, nor does a box that JUCE hands the focus to when an empty part of its
// graph or page is pressed: a box's list opens by the pointer, and its own keys serve only when Tab
// reached it.
class PanelClickFocus : private juce::MouseListener
{
public:
    explicit PanelClickFocus(juce::Component& panel);
    ~PanelClickFocus() override;

    // Whether the focus that a press on `pressed` left on `focused` stays there.
    static bool keeps(const juce::Component& pressed, const juce::Component* focused,
                      const juce::Component& panel);

private:
    void mouseDown(const juce::MouseEvent& e) override;

    juce::Component& panel;

    JUCE_DECLARE_NON_COPYABLE(PanelClickFocus)
};
} // namespace pomwick::ui
