#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// Where the About card and its two parts sit in an overlay of width x height pixels.
struct AboutCardGeometry
{
    juce::Rectangle<int> card;
    juce::Rectangle<int> close;
    juce::Rectangle<int> panel;
};

AboutCardGeometry aboutCardGeometry(int width, int height, bool hasDetail);

// The card's rounded outline as one-pixel rows at the corners and a middle block, so that the stage
// leaves exactly the card to the ordinary components.
juce::RectangleList<int> aboutCardCutout(juce::Rectangle<int> card, int overlayWidth);

// The support button's place in a panel of this width.
juce::Rectangle<int> aboutSupportButtonBounds(int panelWidth, bool hasDetail);
} // namespace pomwick::ui
