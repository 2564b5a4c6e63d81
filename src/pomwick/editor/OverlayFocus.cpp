/*
 * Runs a callback whenever the keyboard focus lands on the editor or inside it.
 */
#include "pomwick/editor/OverlayFocus.h"

namespace pomwick::ui
{
OverlayFocus::OverlayFocus(juce::Component& owner, std::function<void()> onFocus)
    : editor(owner),
      keep(std::move(onFocus))
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

OverlayFocus::~OverlayFocus()
{
    // The desktop keeps a plain pointer to this listener, so it has to go before the object does.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void OverlayFocus::globalFocusChanged(juce::Component* focused)
{
    if (focused != nullptr && (focused == &editor || editor.isParentOf(focused)) && keep)
        keep();
}
} // namespace pomwick::ui
