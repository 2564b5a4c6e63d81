#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// The help text for the component under the pointer, empty when there is none. Walks up from it:
// a tooltip set on a component wins, then its ID's help; the keyboard row has its own sentence; the
// starting component alone may be known by its button text or name.
juce::String helpFor(juce::Component& component);
} // namespace pomwick::ui
