#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// Holds the sound editor layer's place until it comes: the paper row along the bottom where the
// performance strip and the on-screen keyboard go. It takes no clicks and covers no control.
class KeyboardRowPlaceholder : public juce::Component
{
public:
    static constexpr int stripHeight = 72;

    KeyboardRowPlaceholder();

    // The rectangles, in the editor's coordinates, that the layer's controls cover.
    juce::Array<juce::Rectangle<int>> coveredAreas() const { return {}; }

    void paint(juce::Graphics& g) override;
};
} // namespace pomwick::ui
