#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// The main window's sizes: 960 x 640 to 1888 x 1392, and never more than twice as wide as high.
// The edge being dragged decides which side gives way.
class MainResizePolicy : public juce::ComponentBoundsConstrainer
{
public:
    MainResizePolicy();

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                     const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                     bool stretchingBottom, bool stretchingRight) override;
};
} // namespace pomwick::ui
