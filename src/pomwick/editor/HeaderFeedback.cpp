#include "pomwick/editor/HeaderFeedback.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
void HeaderFeedback::paint(juce::Graphics& g) const
{
    if (text.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.toNearestInt());
    g.setColour(PaperStyle::muted);
    g.setFont(PaperStyle::font(PaperMetrics::Text::notePrint));
    g.drawText(text, area, juce::Justification::centredLeft, true);
}
} // namespace pomwick::ui
