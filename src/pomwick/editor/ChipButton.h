#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// A chip of the header's preset row: a Tab stop that Space and Return press.
class ChipButton : public juce::TextButton
{
public:
    ChipButton();
    ~ChipButton() override;

    bool keyPressed(const juce::KeyPress& key) override;
};
} // namespace pomwick::ui
