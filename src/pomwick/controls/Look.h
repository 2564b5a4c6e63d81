#pragma once

#include "pomwick/controls/PaperLook.h"

namespace pomwick::ui
{
// The sound panel's look: buttons (plain, tab and section styles), toggles, combo boxes, labels and
// horizontal sliders with their text boxes. No state of its own.
class Look : public PaperLook
{
public:
    Look();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                              bool highlighted, bool down) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                          bool down) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    juce::Font getLabelFont(juce::Label& label) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                          juce::Slider& slider) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;

    // The width of a slider's text box: 25 below 58 pixels, else 45 % of the width up to 70.
    static int sliderTextWidth(int sliderWidth);

    // The paper-section highlight, the one colour not in the palette.
    static inline const juce::Colour sectionHighlight{0xffe6d4ab};
};
} // namespace pomwick::ui
