#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// The editor's dialogs: an alert window that says when it was moved, so that the editor can keep the
// stage's control overlays over it, and that keeps the keyboard to itself while it shows: its text
// field (the first, when it has one) takes the focus with a caret, Return and Escape answer through
// its buttons' keys, Tab and Shift+Tab move between the field and the buttons, and no key reaches
// the editor behind it.
class PresetQuestion : public juce::AlertWindow
{
public:
    PresetQuestion(const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon);

    void moved() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Gives the keyboard focus to the first text field (its text selected, the caret shown), or, in a
    // question without a field, to its last button (Cancel in the editor's questions, so that Return
    // never replaces anything by itself). Fields come before the buttons in the Tab order.
    void takeFocus();
    // While it shows, takes the focus back when it went to another component (the window got the
    // focus back from a menu and gave it to the control that had it before).
    void keepFocus();

    std::function<void()> onMoved;
};
} // namespace pomwick::ui
