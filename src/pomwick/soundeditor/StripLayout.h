#pragma once

#include "pomwick/soundeditor/StripStrings.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::ui
{
namespace strip
{
// The strip's faces: buttons and key labels, and the fields' labels and values.
inline constexpr float buttonFontHeight = 14.0f;
inline constexpr float labelFontHeight = 13.0f;
} // namespace strip

// The strip's text widths: each sketch tool's text (at least 16 px) and the widest short label of
// the edit button (0 when below 1 px).
struct StripMeasures
{
    std::array<int, strip::toolCount> tools{};
    int editLabel = 0;
};

// Where everything of the strip and the keyboard row goes in a layer of the given size.
struct StripLayout
{
    static constexpr int keyboardHeight = 72;
    static constexpr int stripHeight = 44;
    // The editor window's resize grip, a square at its bottom-right corner (JUCE's editor corner).
    static constexpr int resizeGrip = 18;

    juce::Rectangle<int> strip;
    juce::Rectangle<int> keyboard;
    std::array<juce::Rectangle<int>, strip::toolCount> tools;
    juce::Rectangle<int> chooser, sketchField, masterField, editButton, keysButton;
    std::array<int, 4> separators{};
    int bottom = 0; // the strip's bottom edge
};

// The measures in the strip's button face.
StripMeasures measureStrip();

StripLayout layoutStrip(int width, int height, bool keyboardVisible, const StripMeasures& measures);

// The docked panel's place: the chalkboard (layer coordinates) moved in by 5 px, within the layer and
// above the line 40 px over the strip's bottom; (0, 0, 0, 0) when nothing of it is left.
juce::Rectangle<int> dockedPanelArea(juce::Rectangle<int> chalkboard, juce::Rectangle<int> layer,
                                     int stripBottom);
} // namespace pomwick::ui
