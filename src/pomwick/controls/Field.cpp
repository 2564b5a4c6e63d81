/*
 * Builds a labelled slider that writes straight into a number its owner holds, and lays it out in
 * one of three ways. A slider move stores the value first and then calls onChange, while a click
 * on the attached readout goes out through onSelect. attachReadout() and setInline() change what
 * resized() takes into account, so both end by calling it. The compact layout with a readout wins
 * over the inline one, and the plain layout is the fallback.
 */
#include "pomwick/controls/Field.h"

#include "pomwick/controls/Look.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
int textWidth(const juce::String& text)
{
    return static_cast<int>(std::ceil(PaperStyle::font(13.0f).getStringWidthFloat(text)));
}
} // namespace

Field::Field(const juce::String& label, double minimum, double maximum, double step, double& value,
             const juce::String& suffix)
{
    nameLabel.setText(label, juce::dontSendNotification);
    nameLabel.setColour(juce::Label::textColourId, PaperStyle::ink);
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    nameLabel.setBorderSize(juce::BorderSize<int>(0));

    valueSlider.setName(label);
    valueSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    valueSlider.setRange(minimum, maximum, step);
    // Set after the range, so the slider can fit it to the limits and step, and silently, so the
    // owner's number stays untouched until the slider moves.
    valueSlider.setValue(value, juce::dontSendNotification);
    valueSlider.setColour(juce::Slider::textBoxTextColourId, PaperStyle::muted);
    valueSlider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    valueSlider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    valueSlider.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 70, 14);
    valueSlider.setTextValueSuffix(suffix);
    valueSlider.onValueChange = [this, &value]
    {
        value = valueSlider.getValue();
        if (onChange)
            onChange();
    };
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueSlider);
}

Field::~Field()
{
    valueSlider.onValueChange = nullptr;
    onSelect = nullptr;
}

void Field::attachReadout(PomwickProcessor& processor, const char* parameterId)
{
    // The old readout leaves the child list before the assignment below destroys it.
    if (valueReadout != nullptr)
        removeChildComponent(valueReadout.get());
    valueReadout = std::make_unique<ParameterReadout>(processor, parameterId, nameLabel.getText(),
                                                      valueSlider.getTextValueSuffix(), 1.0);
    valueReadout->onClick = [this]
    {
        if (onSelect)
            onSelect(this);
    };
    addChildComponent(*valueReadout);
    resized();
}

void Field::setInline(std::initializer_list<juce::String> captions)
{
    int widest = 0;
    for (const auto& caption : captions)
        widest = std::max(widest, textWidth(caption));
    captionWidthPixels = widest + 4;
    valueSlider.getProperties().set("valueWidth", captionWidthPixels);
    resized();
}

void Field::paint(juce::Graphics& g)
{
    if (!compact || !open)
        return;
    const juce::Rectangle<float> frame(0.0f, 0.0f, static_cast<float>(getWidth()),
                                       static_cast<float>(std::max(0, getHeight() - readoutStrip)));
    g.setColour(PaperStyle::selected);
    g.fillRoundedRectangle(frame, 5.0f);
    g.setColour(PaperStyle::frameWood);
    g.drawRoundedRectangle({0.5f, 0.5f, frame.getWidth() - 1.0f, frame.getHeight() - 1.0f}, 5.0f, 0.7f);
}

void Field::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    if (compact && valueReadout != nullptr)
    {
        // At a height of 65 the readout takes the bottom 26 and the slider the top 36, the same
        // height paint() gives the frame (65 - 29).
        const int rh = std::min(height, 26);
        valueReadout->setBounds(0, height - rh, width, rh);
        valueSlider.setBounds(0, 0, width, std::min(std::max(0, height - rh), 36));
        return;
    }
    if (captionWidthPixels > 0)
    {
        const int tw = textWidth(nameLabel.getText());
        nameLabel.setBounds(0, 0, tw + 2, 14);
        valueSlider.getProperties().set("valueLeft", tw + 8);
        valueSlider.setBounds(getLocalBounds());
        // A changed property does not lay the slider out again, and setBounds() skips resized()
        // when the size is the same, hence the explicit call.
        valueSlider.resized();
        return;
    }
    // The label gets what the text box leaves free: at width 100 the box takes 45 and the label
    // 55.
    nameLabel.setBounds(0, 0, std::max(0, width - Look::sliderTextWidth(width)), 14);
    valueSlider.setBounds(getLocalBounds());
}
} // namespace pomwick::ui
