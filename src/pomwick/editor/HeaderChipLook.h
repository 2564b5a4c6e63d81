#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// The look of the header's chips. A button chooses its style by its properties: "glyph" ("undo" or
// "redo") draws an arrow on a chip, "pill" a chip with text, "chip" true fills it with the control
// surface instead of paper; any other button is a plain toggle.
class HeaderChipLook : public juce::LookAndFeel_V4
{
public:
    ~HeaderChipLook() override;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    static void paintArrow(juce::Graphics& g, juce::Rectangle<float> area, bool mirrored);
    // The text's alpha: 1 on, 0.68 off, 0.28 disabled.
    static float textAlpha(bool enabled, bool on);

    float scale = 1.0f;

private:
    // The chip or toggle without the focus ring.
    void paintFace(juce::Graphics& g, juce::Button& button, juce::Rectangle<float> r, float corner,
                   bool enabled, bool hover, bool down);
};
} // namespace pomwick::ui
