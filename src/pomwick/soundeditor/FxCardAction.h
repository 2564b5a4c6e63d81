#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace pomwick::ui
{
// A small button on an effect card: the enable switch (a toggle) or the disclosure (a chevron).
// Its text names it for tooltips and accessibility and is never painted.
class FxCardAction : public juce::Button
{
public:
    FxCardAction(const juce::String& text, bool switchStyle);
    ~FxCardAction() override;

    // Run on a click, before any click handler a binding set on the button.
    std::function<void()> onClick;
    // When set, the mark is drawn faded while it answers false.
    std::function<bool()> isActive;
    bool material = false;
    int kind = 0;
    bool isSwitch = false;

    bool keyPressed(const juce::KeyPress& key) override;

protected:
    void clicked() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void buttonStateChanged() override;
};
} // namespace pomwick::ui
