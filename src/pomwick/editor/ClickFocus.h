#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// The component property an effect module card carries: the one kind of button that keeps taking
// keyboard focus when clicked.
inline constexpr const char* keepsClickFocusProperty = "keepsClickFocus";

// Every button in the tree stops taking keyboard focus when clicked (effect module cards excepted),
// so the computer keys keep playing after a click.
void releaseClickFocus(juce::Component& root);
} // namespace pomwick::ui
