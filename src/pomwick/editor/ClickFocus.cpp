/*
 * Walks a component tree from the given root downwards and turns off click focus on buttons not
 * marked to keep it.
 */
#include "pomwick/editor/ClickFocus.h"

namespace pomwick::ui
{
void releaseClickFocus(juce::Component& root)
{
    if (auto* button = dynamic_cast<juce::Button*>(&root))
        if (!static_cast<bool>(button->getProperties().getWithDefault(keepsClickFocusProperty, false)))
            button->setMouseClickGrabsKeyboardFocus(false);
    for (auto* child : root.getChildren())
        releaseClickFocus(*child);
}
} // namespace pomwick::ui
