/*
 * Sets a tab's text, ID and colours in one place; both toggle states get the same ink, so
 * switching never recolours the caption.
 */
#include "pomwick/soundeditor/SectionButton.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
void styleSection(juce::TextButton& button, const juce::String& caption, const juce::String& componentId)
{
    button.setButtonText(caption);
    button.setComponentID(componentId);
    button.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
    button.setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
}
} // namespace pomwick::ui
