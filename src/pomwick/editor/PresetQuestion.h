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

    // Gives the keyboard focus to the first text field (its text selected, the caret shown), or to the
    // first button when there is none. Fields come before the buttons in the Tab order.
    void takeFocus();

    std::function<void()> onMoved;
};
} // namespace pomwick::ui
