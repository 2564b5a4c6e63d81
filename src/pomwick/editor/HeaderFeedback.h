#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The artwork notice line under the header's title: a text and the seconds it has left.
struct HeaderFeedback
{
    static inline const juce::Rectangle<float> area{370.0f, 76.0f, 430.0f, 18.0f}; // scene layout

    juce::String text;
    float secondsLeft = 0.0f;

    void paint(juce::Graphics& g) const;
};
} // namespace pomwick::ui
