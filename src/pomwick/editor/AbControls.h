#pragma once

#include "pomwick/controls/PollingTimer.h"
#include "pomwick/editor/ChipButton.h"
#include "pomwick/editor/HeaderChipLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

class PomwickProcessor;

namespace pomwick::ui
{
// The A/B sound-slot chips in the header's preset row, following the processor's slots 15 times a
// second while they change (a few times a second while they do not).
class AbControls : public juce::Component, private PollingTimer
{
public:
    explicit AbControls(PomwickProcessor& processor);
    ~AbControls() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refresh();
    void setScale(float s);
    // A change is likely (the user acted): follow at the full rate again.
    using PollingTimer::wake;

    ChipButton slotA, slotB, copy;
    HeaderChipLook look;
    std::array<std::uint8_t, 2> lastState{};
    bool refreshed = false;
    bool copyShown = false;
    float scale = 1.0f;

private:
    bool poll() override;

    PomwickProcessor& processor;
};
} // namespace pomwick::ui
