#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// Watches where the keyboard focus goes inside the editor, so that an overlay that keeps the keys to
// itself (the About card, a dialog) can take it back. The window, given the focus back by the menu
// that opened the overlay, hands it to the control that had it before the menu: `keep` runs then,
// and after every other move of the focus to a component of the editor (never for another window).
class OverlayFocus : private juce::FocusChangeListener
{
public:
    OverlayFocus(juce::Component& editor, std::function<void()> keep);
    ~OverlayFocus() override;

private:
    void globalFocusChanged(juce::Component* focused) override;

    juce::Component& editor;
    std::function<void()> keep;
};
} // namespace pomwick::ui
