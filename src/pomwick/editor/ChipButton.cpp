#include "pomwick/editor/ChipButton.h"

namespace pomwick::ui
{
ChipButton::ChipButton()
{
    setWantsKeyboardFocus(true);
    // A click leaves the keyboard focus where it was, so the computer keys keep playing.
    setMouseClickGrabsKeyboardFocus(false);
}

ChipButton::~ChipButton() = default;

bool ChipButton::keyPressed(const juce::KeyPress& key)
{
    const bool press =
        key.getModifiers().withoutMouseButtons() == juce::ModifierKeys() &&
        (key.getKeyCode() == juce::KeyPress::spaceKey || key.getKeyCode() == juce::KeyPress::returnKey);
    if (!press)
        return juce::TextButton::keyPressed(key);
    if (isEnabled())
        triggerClick();
    return true;
}
} // namespace pomwick::ui
