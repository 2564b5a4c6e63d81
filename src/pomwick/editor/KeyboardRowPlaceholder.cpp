/*
 * Paints a cardboard strip along the bottom edge with a one-pixel line on top and lets the mouse
 * through.
 */
#include "pomwick/editor/KeyboardRowPlaceholder.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
KeyboardRowPlaceholder::KeyboardRowPlaceholder()
{
    setInterceptsMouseClicks(false, false);
}

void KeyboardRowPlaceholder::paint(juce::Graphics& g)
{
    // A component lower than the strip is filled whole.
    auto row = getLocalBounds().removeFromBottom(stripHeight);
    g.setColour(PaperStyle::cardboardStrip);
    g.fillRect(row);
    g.setColour(PaperStyle::line);
    g.fillRect(row.removeFromTop(1));
}
} // namespace pomwick::ui
