/*
 * Paints a rounded, bordered sheet that fills the component's bounds.
 */
#include "pomwick/soundeditor/SoundPanelPlace.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/StripStrings.h"

namespace pomwick::ui
{
SoundPanelPlace::SoundPanelPlace()
{
    setComponentID(strip::panelId);
}

void SoundPanelPlace::paint(juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour(PaperStyle::workshopSurface);
    g.fillRoundedRectangle(r, 5.0f);
    // The stroke is centred on its outline, so the half-pixel inset keeps it inside the bounds.
    g.setColour(PaperStyle::frameWood);
    g.drawRoundedRectangle(r.reduced(0.5f), 5.0f, 1.0f);
}
} // namespace pomwick::ui
