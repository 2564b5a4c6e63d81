/*
 * Draws the sound panel's widgets in the paper style and decides where a slider's text box and
 * track go. Button variants and the toggle's ink are picked from the component ID, or from
 * properties set on the widget, so the drawing code needs no special widget classes. The slider
 * geometry rests on sliderTextWidth(), which other controls can call to keep clear of the text
 * box.
 */
#include "pomwick/controls/Look.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// Tabs are known by component ID alone; a button whose ID matches none of these gets the section
// or plain style.
bool isTabButton(const juce::Button& button)
{
    const auto id = button.getComponentID();
    return id.startsWith("sound-tab-") || id == "sound-placement" || id == "sound-close";
}

bool hasFocus(const juce::Component& c)
{
    // True also when a child of the component holds the focus.
    return c.hasKeyboardFocus(true);
}
} // namespace

Look::Look()
{
    setColour(juce::Slider::textBoxTextColourId, PaperStyle::muted);
    setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour(juce::ComboBox::backgroundColourId, PaperStyle::paper.brighter(0.08f));
    setColour(juce::ComboBox::outlineColourId, PaperStyle::line);
    setColour(juce::ComboBox::textColourId, PaperStyle::ink);
    setColour(juce::ComboBox::arrowColourId, PaperStyle::muted);
    setColour(juce::ToggleButton::textColourId, PaperStyle::ink);
    setColour(juce::ToggleButton::tickColourId, PaperStyle::muted);
    setColour(juce::PopupMenu::backgroundColourId, PaperStyle::paper);
    setColour(juce::PopupMenu::textColourId, PaperStyle::ink);
}

// Tries the tab style first, then the section style, and falls through to the plain button. The
// first two return early, so just one style is drawn.
void Look::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                bool highlighted, bool down)
{
    const bool on = button.getToggleState();
    if (isTabButton(button))
    {
        const auto rect = button.getLocalBounds().toFloat().reduced(1.0f);
        if (down || highlighted || on)
        {
            // Pressed outranks selected, and selected outranks hovered, from the strongest tint to
            // the faintest.
            g.setColour(PaperStyle::ink.withAlpha(down ? 0.12f : on ? 0.07f : 0.035f));
            g.fillRect(rect);
        }
        if (on)
        {
            g.setColour(PaperStyle::controlAction.darker(0.35f));
            g.fillRect(rect.getX() + 6.0f, rect.getBottom() - 2.0f, rect.getWidth() - 12.0f, 2.0f);
        }
        if (hasFocus(button))
        {
            g.setColour(PaperStyle::ink.withAlpha(0.6f));
            g.drawRect(rect, 1.0f);
        }
        return;
    }

    // A button without the property counts as not being a section. An idle section button draws no
    // background at all.
    if (static_cast<bool>(button.getProperties().getWithDefault("paperSection", false)))
    {
        if (down || highlighted || on)
        {
            g.setColour(sectionHighlight.withAlpha(on ? 0.44f : 0.25f));
            g.fillRoundedRectangle(button.getLocalBounds().toFloat().reduced(1.0f), 3.0f);
        }
        return;
    }

    // A button that cannot act is faded, its text too (LookAndFeel_V4 halves it).
    const float alpha = button.isEnabled() ? 1.0f : 0.45f;
    const auto rect = button.getLocalBounds().toFloat().reduced(0.5f);
    // The selected fill wins over hover and press, so a button that is on keeps its colour under
    // the mouse.
    g.setColour((on                      ? PaperStyle::selected
                 : (highlighted || down) ? PaperStyle::paper
                                         : PaperStyle::sage)
                    .withMultipliedAlpha(alpha));
    g.fillRoundedRectangle(rect, 4.0f);
    g.setColour(PaperStyle::line.withMultipliedAlpha(alpha));
    g.drawRoundedRectangle(rect, 4.0f, 0.7f);
}

juce::Font Look::getTextButtonFont(juce::TextButton&, int)
{
    return PaperStyle::font(16.0f);
}

void Look::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const bool chalk = static_cast<bool>(button.getProperties().getWithDefault("chalkSurface", false));
    const auto ink = chalk ? PaperStyle::chalkInk : PaperStyle::ink;
    const bool enabled = button.isEnabled();

    // Centres the 12 pixel box vertically: at height 24 it runs from 6 to 18, and the mark from 9
    // to 15.
    const float boxTop = static_cast<float>(button.getHeight()) * 0.5f - 6.0f;
    const juce::Rectangle<float> box(2.0f, boxTop, 12.0f, 12.0f);
    auto colour = ink.withAlpha(!enabled ? 0.3f : (highlighted || down) ? 1.0f : 0.7f);
    g.setColour(colour);
    g.drawRect(box, 1.0f);
    if (button.getToggleState())
    {
        // This colour stays set for the caption below too, so a ticked, enabled button has its
        // text at 0.85, hovered or not.
        colour = ink.withAlpha(enabled ? 0.85f : 0.3f);
        g.setColour(colour);
        g.fillRect(5.0f, boxTop + 3.0f, 6.0f, 6.0f);
    }

    const auto bounds = button.getLocalBounds();
    g.setFont(PaperStyle::font(16.0f));
    g.drawText(button.getButtonText(), bounds.getX() + 20, bounds.getY(), std::max(0, bounds.getWidth() - 20),
               bounds.getHeight(), juce::Justification::centredLeft, true);

    if (hasFocus(button))
    {
        g.setColour(ink.withAlpha(0.5f));
        g.drawRect(button.getLocalBounds().toFloat().reduced(1.0f), 1.0f);
    }
}

void Look::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                        juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    const juce::Rectangle<float> rect(0.5f, 0.5f, static_cast<float>(width) - 1.0f,
                                      static_cast<float>(height) - 1.0f);
    g.setColour(PaperStyle::selected.withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    g.fillRoundedRectangle(rect, 3.0f);
    g.setColour(PaperStyle::frameWood);
    g.drawRoundedRectangle(rect, 3.0f, 0.7f);

    // The arrow is placed from the width, not from the button rectangle passed in. At width 120 it
    // spans 104 to 110, clear of the text, which positionComboBoxText() ends at 96.
    const float ax = static_cast<float>(width - 13);
    const float cy = static_cast<float>(height / 2);
    juce::Path arrow;
    arrow.startNewSubPath(ax - 3.0f, cy - 2.0f);
    arrow.lineTo(ax, cy + 1.0f);
    arrow.lineTo(ax + 3.0f, cy - 2.0f);
    g.setColour(PaperStyle::ink.withAlpha(enabled ? 0.8f : 0.3f));
    g.strokePath(arrow, juce::PathStrokeType(1.0f));
}

juce::Font Look::getComboBoxFont(juce::ComboBox&)
{
    return PaperStyle::font(15.0f);
}

void Look::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    label.setBounds(8, 0, std::max(0, box.getWidth() - 32), box.getHeight());
    label.setFont(PaperStyle::font(15.0f));
}

juce::Font Look::getLabelFont(juce::Label& label)
{
    // A label without a parent gives a null cast and so takes the ordinary label size.
    const bool inSlider = dynamic_cast<juce::Slider*>(label.getParentComponent()) != nullptr;
    return PaperStyle::font(inSlider ? PaperMetrics::Text::caption : PaperMetrics::Text::label);
}

// Fills the track from the left edge up to the thumb. The style and the minimum and maximum
// positions are ignored, so a vertical or two-value slider would not be drawn correctly by this.
void Look::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                            float, juce::Slider::SliderStyle, juce::Slider&)
{
    const float left = static_cast<float>(x);
    const float cy = static_cast<float>(y) + static_cast<float>(height) * 0.5f;
    g.setColour(PaperStyle::line);
    g.drawLine(left, cy, left + static_cast<float>(width), cy, 3.0f);
    g.setColour(PaperStyle::muted);
    g.drawLine(left, cy, sliderPos, cy, 3.0f);

    const juce::Rectangle<float> thumb(sliderPos - 4.0f, cy - 7.0f, 8.0f, 14.0f);
    g.setColour(PaperStyle::selected);
    g.fillRoundedRectangle(thumb, 2.0f);
    g.setColour(PaperStyle::muted);
    g.drawRoundedRectangle(thumb, 2.0f, 0.8f);
}

juce::Label* Look::createSliderTextBox(juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox(slider);
    label->setBorderSize(juce::BorderSize<int>(0));
    // Lets long values be squeezed to 70 % of their width before they are cut short, since the box
    // can be as narrow as 25 pixels.
    label->setMinimumHorizontalScale(0.7f);
    label->setColour(juce::Label::textColourId, PaperStyle::muted);
    label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}

int Look::sliderTextWidth(int sliderWidth)
{
    // The two rules nearly meet: width 57 gives 25 and width 58 gives 26. The cap of 70 is reached
    // at width 156.
    return sliderWidth < 58 ? 25 : std::min(sliderWidth * 45 / 100, 70);
}

juce::Slider::SliderLayout Look::getSliderLayout(juce::Slider& slider)
{
    const auto bounds = slider.getLocalBounds();
    const int th = std::min(bounds.getHeight(), 14);
    // Width and height are both capped by the slider's own bounds, so the box cannot stick out of
    // a very small slider.
    const int tw = std::min(sliderTextWidth(slider.getWidth()), bounds.getWidth());
    juce::Slider::SliderLayout layout;
    // The text box sits at the top right with the track below it. A slider of 100 by 36 gets its
    // box at x = 55, 45 by 14, and its track at x = 5, y = 14, 90 by 22.
    layout.textBoxBounds = {bounds.getX() + bounds.getWidth() - tw, bounds.getY(), tw, th};
    // The 5 pixels at each side leave room for the thumb, which reaches 4 pixels past its centre
    // at either end of the track.
    layout.sliderBounds = {bounds.getX() + 5, bounds.getY() + th, std::max(0, bounds.getWidth() - 10),
                           std::max(0, bounds.getHeight() - th)};
    return layout;
}
} // namespace pomwick::ui
