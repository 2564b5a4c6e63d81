/*
 * Computes the About card's layout as plain integer arithmetic with no component state. The card
 * is sized and centred first, then the Close button hangs from the card's bottom edge, and the
 * panel takes the room left above the button. The cutout and the support button are worked out
 * separately, from a finished card and a panel width.
 */
#include "pomwick/editor/AboutCardGeometry.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
constexpr int margin = 48;
constexpr int cardWidthLimit = 388;
constexpr int closeWidth = 120;
constexpr int closeHeight = 32;
constexpr int closeFromBottom = 52;
constexpr int panelInset = 20;
constexpr int panelGapAboveClose = 32;
constexpr int supportWidthLimit = 200;
constexpr int supportHeight = 32;
} // namespace

AboutCardGeometry aboutCardGeometry(int width, int height, bool hasDetail)
{
    // Clamping before subtracting the margin keeps the width from 0 to 340: an overlay 300 wide
    // gives 252, one of 48 or less gives 0.
    const int cardWidth = std::min(std::max(width, margin), cardWidthLimit) - margin;
    const int cardHeight = std::min(std::max(height - margin, 0), hasDetail ? 310 : 276);
    const juce::Rectangle<int> card{(width - cardWidth) / 2, (height - cardHeight) / 2, cardWidth,
                                    cardHeight};

    const juce::Rectangle<int> close{card.getX() + cardWidth / 2 - closeWidth / 2,
                                     card.getY() + cardHeight - closeFromBottom, closeWidth, closeHeight};
    // At full height the two limits agree: 310 - 52 - 32 = 226 with a detail, 276 - 84 = 192
    // without. A lower card shrinks the panel, down to 0.
    const int panelHeight =
        std::max(0, std::min(close.getY() - card.getY() - panelGapAboveClose, hasDetail ? 226 : 192));
    const juce::Rectangle<int> panel{card.getX() + panelInset, card.getY() + panelInset,
                                     std::max(0, cardWidth - 2 * panelInset), panelHeight};
    return {card, close, panel};
}

juce::RectangleList<int> aboutCardCutout(juce::Rectangle<int> card, int overlayWidth)
{
    juce::RectangleList<int> rows;
    const int w = card.getWidth();
    const int h = card.getHeight();
    const int r = std::min({w / 2, h / 2, 10});
    for (int i = 0; i < r; ++i)
    {
        const double rise = static_cast<double>(r - i);
        // The inset is rounded up, so a row stays inside the curve. With r = 10 the outermost row
        // is inset by 10 and the one next to the middle block by 1.
        const int inset =
            static_cast<int>(std::ceil(r - std::sqrt(static_cast<double>(r * r) - rise * rise)));
        if (w - 2 * inset > 0)
        {
            rows.addWithoutMerging({card.getX() + inset, card.getY() + i, w - 2 * inset, 1});
            rows.addWithoutMerging({card.getX() + inset, card.getY() + h - 1 - i, w - 2 * inset, 1});
        }
    }
    if (overlayWidth > margin && h - 2 * r > 0)
        rows.addWithoutMerging({card.getX(), card.getY() + r, w, h - 2 * r});
    return rows;
}

juce::Rectangle<int> aboutSupportButtonBounds(int panelWidth, bool hasDetail)
{
    const int width = std::min(std::max(panelWidth, 0), supportWidthLimit);
    return {(panelWidth - width) / 2, hasDetail ? 168 : 134, width, supportHeight};
}
} // namespace pomwick::ui
