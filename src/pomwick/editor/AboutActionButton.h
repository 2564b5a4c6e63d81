#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// A paper button of the About card: Space clicks it, a focus ring shows where Tab is.
class AboutActionButton : public juce::TextButton
{
public:
    explicit AboutActionButton(const juce::String& caption);
    ~AboutActionButton() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace pomwick::ui
