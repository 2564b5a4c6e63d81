#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// A paper button as the chalkboard and header draw it (no component: a picture of one).
struct PaperButton
{
    juce::Rectangle<float> area;
    juce::String label;
    bool selected = false;
    bool plain = false;
    bool hovered = false;        // the pointer is over it
    bool pressed = false;        // hovered while the pointer is down
    bool cardboard = false;      // the editor's cardboard look
    float baseHeight = 646.0f;   // the editor's layout base height
    float usableHeight = 646.0f; // the editor's height above the keyboard row

    // Whether the pointer at `p` (left and top edges in) is over `area`.
    static bool over(juce::Rectangle<float> area, juce::Point<float> p);
    // The underline style: a flat label underlined when selected, boxed only when hovered.
    bool underlined() const;

    void paint(juce::Graphics& g) const;
};
} // namespace pomwick::ui
