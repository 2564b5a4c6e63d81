#pragma once

#include "pomwick/controls/PaperLook.h"

namespace pomwick::ui
{
// The flat paper-and-ink look of the performance strip's buttons, fields and sliders: text on the
// paper, a light ink wash when hovered, pressed or on, a coloured bar under a button that is on, and
// hairline sliders with their value box in a row above the track. No state of its own.
class PerformanceStripLook : public PaperLook
{
public:
    PerformanceStripLook() = default;
    ~PerformanceStripLook() override = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    // What the strip shows for a button: the edit button's short label, any other button's text.
    static juce::String shownText(const juce::Button& button);
    // The edit button's short label for one of its full texts.
    static juce::String shortEditLabel(const juce::String& text);
};
} // namespace pomwick::ui
