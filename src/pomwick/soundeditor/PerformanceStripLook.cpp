/*
 * Paints the strip's controls from what each component reports at that moment: toggle state,
 * focus, enabled state, component ID and, for sliders, two optional properties. Component IDs
 * single out the edit button, whose text is swapped for a short label, and the chooser, which gets
 * a chevron. For sliders, getSliderLayout sets the value box and track areas, and JUCE hands the
 * track area on to drawLinearSlider.
 */
#include "pomwick/soundeditor/PerformanceStripLook.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/StripLayout.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
constexpr int valueRowHeight = 14;
// Leaves room at both ends of the track for the 3 px wide thumb, which reaches 1.5 px beyond the
// slider position.
constexpr int trackInset = 5;

bool hasFocusWithin(const juce::Button& button)
{
    // Passing true also counts focus held by a child of the button.
    return button.hasKeyboardFocus(true);
}
} // namespace

void PerformanceStripLook::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    const auto b = button.getLocalBounds().toFloat();
    const juce::Rectangle<float> r(b.getX() + 1.0f, b.getY() + 1.0f, std::max(0.0f, b.getWidth() - 2.0f),
                                   std::max(0.0f, b.getHeight() - 2.0f));
    const bool on = button.getToggleState();
    if (highlighted || down || on)
    {
        // Pressed wins over on, and on over hovered, so a button that is on keeps its 8% wash
        // while hovered and darkens to 13% when pressed.
        g.setColour(PaperStyle::ink.withAlpha(down ? 0.13f : on ? 0.08f : 0.04f));
        g.fillRect(r);
    }
    if (on)
    {
        g.setColour(PaperStyle::controlAction.darker(0.35f));
        // On a 60 by 20 button, r runs from 1 to 59 across and 1 to 19 down, so the bar covers x 6
        // to 54 and y 16 to 18.
        g.fillRect(r.getX() + 5.0f, r.getBottom() - 3.0f, r.getWidth() - 10.0f, 2.0f);
    }
    if (hasFocusWithin(button))
    {
        g.setColour(PaperStyle::ink.withAlpha(0.7f));
        g.drawRect(r, 1.0f);
    }
}

juce::Font PerformanceStripLook::getTextButtonFont(juce::TextButton&, int)
{
    return PaperStyle::font(strip::buttonFontHeight);
}

// Any text other than the three tested gets the canvas label, so this suits the edit button's
// texts and no others.
juce::String PerformanceStripLook::shortEditLabel(const juce::String& text)
{
    using namespace strip;
    if (text == editWindowText)
        return editWindowLabel;
    if (text == editSoundText)
        return editSoundLabel;
    if (text == editXyText)
        return editXyLabel;
    return editCanvasLabel;
}

juce::String PerformanceStripLook::shownText(const juce::Button& button)
{
    // The swap happens while drawing; the button itself keeps its full text.
    if (button.getComponentID() == strip::editButtonId)
        return shortEditLabel(button.getButtonText());
    return button.getButtonText();
}

void PerformanceStripLook::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto b = button.getLocalBounds();
    g.setColour(PaperStyle::ink.withAlpha(button.isEnabled() ? 1.0f : 0.28f));
    // The chooser returns early, so its button text is never drawn. Its chevron is 6 px wide and 3
    // px high around the centre, and dims with the button when disabled.
    if (button.getComponentID() == strip::chooserId)
    {
        const auto c = b.toFloat().getCentre();
        juce::Path chevron;
        chevron.startNewSubPath(c.x - 3.0f, c.y - 2.0f);
        chevron.lineTo(c.x, c.y + 1.0f);
        chevron.lineTo(c.x + 3.0f, c.y - 2.0f);
        g.strokePath(chevron, juce::PathStrokeType(1.2f));
        return;
    }
    g.setFont(PaperStyle::font(strip::buttonFontHeight));
    g.drawText(shownText(button),
               juce::Rectangle<int>(b.getX() + 3, b.getY(), std::max(0, b.getWidth() - 6), b.getHeight()),
               juce::Justification::centred, true);
}

void PerformanceStripLook::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                    juce::TextEditor&)
{
    g.setColour(PaperStyle::controlFace);
    g.fillRect(0, 0, width, height);
}

void PerformanceStripLook::drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // A line along the bottom replaces a frame, and it looks the same with or without focus.
    g.setColour(PaperStyle::ink);
    g.drawLine(0.0f, static_cast<float>(height - 1), static_cast<float>(width),
               static_cast<float>(height - 1), 1.0f);
}

void PerformanceStripLook::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // The open text editor shows the text during editing; drawing it here too would put the old
    // value behind it.
    if (label.isBeingEdited())
        return;
    g.setColour(PaperStyle::ink.withAlpha(label.isEnabled() ? 0.8f : 0.3f));
    g.setFont(PaperStyle::font(strip::labelFontHeight));
    g.drawText(label.getText(), label.getLocalBounds().reduced(1), label.getJustificationType(), false);
}

void PerformanceStripLook::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float, float, juce::Slider::SliderStyle,
                                            juce::Slider& slider)
{
    const float cy = static_cast<float>(y) + static_cast<float>(height) / 2.0f;
    const float left = static_cast<float>(x);
    g.setColour(PaperStyle::ink.withAlpha(0.18f));
    g.drawLine(left, cy, left + static_cast<float>(width), cy, 1.0f);
    const auto value = PaperStyle::ink.withAlpha(slider.isEnabled() ? 0.85f : 0.3f);
    g.setColour(value);
    // The heavier line runs from the left end to the thumb whatever the slider's range, so a range
    // with negative values is not drawn from its zero.
    g.drawLine(left, cy, sliderPos, cy, 1.5f);
    g.fillRect(sliderPos - 1.5f, cy - 4.0f, 3.0f, 8.0f);
}

juce::Label* PerformanceStripLook::createSliderTextBox(juce::Slider& slider)
{
    auto* box = LookAndFeel_V4::createSliderTextBox(slider);
    box->setBorderSize(juce::BorderSize<int>(0));
    // drawLabel reads the justification from the label, so this is what moves the painted value to
    // the left.
    box->setJustificationType(juce::Justification::centredLeft);
    return box;
}

juce::Slider::SliderLayout PerformanceStripLook::getSliderLayout(juce::Slider& slider)
{
    const auto b = slider.getLocalBounds();
    const auto& properties = slider.getProperties();
    // A slider can shift or narrow its value box through these properties; without them the box
    // spans the full width. At 80 by 30 with valueLeft 30, the box is 50 by 14 at x 30, and the
    // track is 70 by 14 at x 5, y 14.
    const int valueLeft = properties.getWithDefault("valueLeft", 0);
    const int valueWidth = properties.getWithDefault("valueWidth", b.getWidth() - valueLeft);
    const int h14 = std::min(b.getHeight(), valueRowHeight);
    juce::Slider::SliderLayout layout;
    layout.textBoxBounds = {b.getX() + valueLeft, b.getY(), std::max(0, valueWidth), h14};
    // The track gets the height left under the value row, at most 14 px: a slider 20 px high
    // leaves 6, and one of 14 or less leaves none.
    layout.sliderBounds = {b.getX() + trackInset, b.getY() + h14, std::max(0, b.getWidth() - 2 * trackInset),
                           std::min(std::max(0, b.getHeight() - h14), valueRowHeight)};
    return layout;
}
} // namespace pomwick::ui
