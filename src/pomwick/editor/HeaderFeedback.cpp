/*
 * Paints a one-line notice on a translucent paper backing that fits the printed text. Measuring
 * and painting share one font, so the backing and the `cut` test agree with what is drawn.
 */
#include "pomwick/editor/HeaderFeedback.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
constexpr float noticeMargin = 5.0f;
constexpr float noticeCorner = 4.0f;
constexpr float noticePaperAlpha = 0.88f;
constexpr float noticeEdgeAlpha = 0.35f;

juce::Font noticeFont()
{
    return PaperStyle::font(PaperMetrics::Text::notePrint);
}

float noticePrintedWidth(const juce::String& text)
{
    // Capped at the area's width, so long text widens the backing no further than the margins.
    return std::min(noticeFont().getStringWidthFloat(text), HeaderFeedback::area.getWidth());
}
} // namespace

bool HeaderFeedback::cut(const juce::String& text)
{
    return noticeFont().getStringWidthFloat(text) > area.getWidth();
}

juce::Rectangle<float> HeaderFeedback::backing(const juce::String& text)
{
    if (text.isEmpty())
        return {};
    // Text 80 wide, in an area at least that wide, gets a backing 90 wide.
    return {area.getX() - noticeMargin, area.getY(), noticePrintedWidth(text) + 2.0f * noticeMargin,
            area.getHeight()};
}

void HeaderFeedback::paint(juce::Graphics& g) const
{
    if (text.isEmpty())
        return;
    juce::Graphics::ScopedSaveState state(g);
    const auto paper = backing(text);
    g.reduceClipRegion(paper.getSmallestIntegerContainer());
    g.setColour(PaperStyle::paper.withAlpha(noticePaperAlpha));
    g.fillRoundedRectangle(paper, noticeCorner);
    g.setColour(PaperStyle::line.withAlpha(noticeEdgeAlpha));
    // The half-pixel inset keeps the whole outline inside the paper.
    g.drawRoundedRectangle(paper.reduced(0.5f), noticeCorner, 1.0f);
    g.setColour(PaperStyle::muted);
    g.setFont(noticeFont());
    // The last argument ends text that is too long with an ellipsis.
    g.drawText(text, area, juce::Justification::centredLeft, true);
}
} // namespace pomwick::ui
