#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovk::ui::adapters
{
// Keeps Tab inside a modal overlay: true for Tab (with any modifiers), which then moves the focus
// among the overlay's own focusable components only; false for every other key.
inline bool handleModalTab(juce::Component& overlay, const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::tabKey)
        return false;

    const bool backwards = key.getModifiers().isShiftDown();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && overlay.isParentOf(focused))
    {
        focused->moveKeyboardFocusToSibling(!backwards);
        return true;
    }

    if (const auto traverser = overlay.createKeyboardFocusTraverser())
    {
        const auto all = traverser->getAllComponents(&overlay);
        if (!all.empty())
            (backwards ? all.back() : all.front())->grabKeyboardFocus();
    }
    return true;
}
} // namespace ovk::ui::adapters
