#pragma once

#include "pomwick/editor/ChipButton.h"
#include "pomwick/editor/HeaderChipLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PomwickProcessor;

namespace pomwick::ui
{
// The undo and redo chips in the header's preset row, following the processor's history 15 times a
// second.
class HistoryControls : public juce::Component, private juce::Timer
{
public:
    explicit HistoryControls(PomwickProcessor& processor);
    ~HistoryControls() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refresh();
    void setScale(float s);

    ChipButton undo, redo;
    HeaderChipLook look;
    float scale = 1.0f;

private:
    void timerCallback() override { refresh(); }

    PomwickProcessor& processor;
};
} // namespace pomwick::ui
