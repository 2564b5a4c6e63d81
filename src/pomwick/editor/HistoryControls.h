#pragma once

#include "pomwick/controls/PollingTimer.h"
#include "pomwick/editor/ChipButton.h"
#include "pomwick/editor/HeaderChipLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PomwickProcessor;

namespace pomwick::ui
{
// The undo and redo chips in the header's preset row, following the processor's history 15 times a
// second while it changes (a few times a second while it does not).
class HistoryControls : public juce::Component, private PollingTimer
{
public:
    explicit HistoryControls(PomwickProcessor& processor);
    ~HistoryControls() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refresh();
    void setScale(float s);
    // A change is likely (the user acted): follow at the full rate again.
    using PollingTimer::wake;

    ChipButton undo, redo;
    HeaderChipLook look;
    float scale = 1.0f;

private:
    bool poll() override;

    PomwickProcessor& processor;
};
} // namespace pomwick::ui
