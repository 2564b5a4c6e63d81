#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The notice line under the header's title: a text and the seconds it has left. It is printed on a
// soft paper backing, so that it reads over any artwork; a text too long for the line is cut with an
// ellipsis there and shown whole in the line's tooltip.
struct HeaderFeedback
{
    static inline const juce::Rectangle<float> area{370.0f, 76.0f, 430.0f, 18.0f}; // scene layout

    juce::String text;
    float secondsLeft = 0.0f;

    void paint(juce::Graphics& g) const;

    // Whether `text` is too long for the line.
    static bool cut(const juce::String& text);
    // The paper behind `text` (scene layout): as wide as the printed text and a margin, the line's
    // height; empty for an empty text.
    static juce::Rectangle<float> backing(const juce::String& text);
};
} // namespace pomwick::ui
