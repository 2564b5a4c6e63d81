#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// A page's section tab: its caption and component ID, with ink text whether lit or not.
void styleSection(juce::TextButton& button, const juce::String& caption, const juce::String& componentId);
} // namespace pomwick::ui
