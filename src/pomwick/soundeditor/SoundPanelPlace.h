#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// Holds the sound panel's place over the chalkboard until the panel itself takes it: a sheet of paper
// in a wooden frame that the edit button shows and hides.
class SoundPanelPlace : public juce::Component
{
public:
    SoundPanelPlace();
    void paint(juce::Graphics& g) override;
};
} // namespace pomwick::ui
