#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::gallery
{
// The paper look: the 30 palette colours by name and the 21 text roles.
class PaperPage : public juce::Component
{
public:
    void paint(juce::Graphics& g) override;
};
} // namespace pomwick::gallery
