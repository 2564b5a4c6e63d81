/*
 * Paints the sunken chalk background for audio plots, in order from the fill through the inner
 * shadows to the light lower edge, so that each layer lies over the one before.
 */
#include "pomwick/soundeditor/EditorSurface.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <array>

namespace pomwick::ui
{
void EditorSurface::paintAudioRecess(juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const auto r = area.toFloat();
    g.setColour(PaperStyle::chalk);
    g.fillRoundedRectangle(r, 3.0f);
    // Darkest at the rim: each shadow one pixel further in is fainter.
    constexpr std::array<float, 5> alphas{0.035f, 0.07f, 0.105f, 0.14f, 0.175f};
    constexpr std::array<float, 5> insets{4.5f, 3.5f, 2.5f, 1.5f, 0.5f};
    // The loop runs from the inside out: inset 4.5 at alpha 0.035 first, inset 0.5 at 0.175 last.
    // The half-pixel insets put each 1 px stroke on its own ring of pixels.
    for (std::size_t i = 0; i < alphas.size(); ++i)
    {
        const float inset = insets[i];
        // The size stops at zero in small areas: a width of 6 with inset 4.5 would otherwise give
        // -3.
        const juce::Rectangle<float> shadow(r.getX() + inset, r.getY() + inset,
                                            std::max(0.0f, r.getWidth() - 2.0f * inset),
                                            std::max(0.0f, r.getHeight() - 2.0f * inset));
        g.setColour(PaperStyle::ink.withAlpha(alphas[i]));
        g.drawRoundedRectangle(shadow, 3.0f, 1.0f);
    }
    g.setColour(PaperStyle::frameLight.withAlpha(0.7f));
    g.drawLine(r.getX() + 2.0f, r.getBottom() - 0.5f, r.getRight() - 1.0f, r.getBottom() - 0.5f, 0.8f);
}
} // namespace pomwick::ui
