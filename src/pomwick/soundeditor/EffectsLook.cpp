/*
 * Draws the page's stock controls in flat paper colours and places the text of combo boxes and
 * slider value boxes. JUCE calls these overrides when a control with this look is painted or laid
 * out; they work from the arguments and the control's current state and keep nothing between
 * calls. A button takes two passes, background then text. A combo box spreads its measures over
 * three methods, so its arrow, label and empty text have to be changed together.
 */
#include "pomwick/soundeditor/EffectsLook.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
namespace
{
// Holds the face one pixel inside the component, so the antialiased rounded edge is not cut off at
// the bounds.
juce::Rectangle<float> inner(const juce::Component& c)
{
    return c.getLocalBounds().toFloat().reduced(1.0f);
}
} // namespace

EffectsLook::~EffectsLook() = default;

void EffectsLook::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool highlighted, bool down)
{
    const bool on = button.getToggleState();
    const bool live = button.isEnabled();
    // Being on wins over hover, and a disabled button gets no hover tint, so it does not look
    // clickable.
    const auto face = on ? PaperStyle::selected
                         : (live && (highlighted || down) ? PaperStyle::hoverTint : PaperStyle::sage);
    g.setColour(face.withMultipliedAlpha(live ? 1.0f : bypassedAlpha));
    g.fillRoundedRectangle(inner(button), 4.0f);
    if (on)
    {
        g.setColour(PaperStyle::accent);
        // The bar marks the on state: 2 px high, ending 1 px above the bottom edge and inset 5 px
        // at each side. On a button narrower than 10 px the width stops at zero instead of going
        // negative.
        g.fillRect(5.0f, static_cast<float>(button.getHeight()) - 3.0f,
                   std::max(0.0f, static_cast<float>(button.getWidth()) - 10.0f), 2.0f);
    }
}

void EffectsLook::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The two chain buttons are recognised by component ID, so renaming an ID brings back the
    // plain "<" or ">" text.
    const auto id = button.getComponentID();
    if (id == "fx-chain-previous" || id == "fx-chain-next")
    {
        // The sign mirrors one chevron. With s = 1 the tip lies 3 px right of the centre and
        // points right; with s = -1 it lies 3 px left and points left.
        const float s = id == "fx-chain-previous" ? -1.0f : 1.0f;
        const auto c = button.getLocalBounds().toFloat().getCentre();
        juce::Path chevron;
        chevron.startNewSubPath(c.x - 3.0f * s, c.y - 5.0f);
        chevron.lineTo(c.x + 3.0f * s, c.y);
        chevron.lineTo(c.x - 3.0f * s, c.y + 5.0f);
        g.setColour(PaperStyle::ink.withAlpha(button.isEnabled() ? 1.0f : 0.3f));
        g.strokePath(chevron,
                     juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }
    // A button without this property yields a void value, which converts to false, so it gets the
    // larger font and the 14 px inset.
    const bool compact = static_cast<bool>(button.getProperties()["fxCompact"]);
    g.setColour(PaperStyle::ink.withAlpha(button.isEnabled() ? 1.0f : bypassedAlpha));
    g.setFont(PaperStyle::font(compact ? PaperMetrics::Text::value : PaperMetrics::Text::subheading));
    const int inset = compact ? 3 : 14;
    g.drawFittedText(button.getButtonText(), button.getLocalBounds().reduced(inset, 0),
                     juce::Justification::centred, 1);
}

void EffectsLook::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto r = inner(button);
    const bool on = button.getToggleState();
    g.setColour(on ? PaperStyle::chalk : (highlighted || down ? PaperStyle::hoverTint : PaperStyle::sage));
    g.fillRoundedRectangle(r, 5.0f);
    const auto text = on ? PaperStyle::chalkInk : PaperStyle::ink;
    g.setColour(text);
    // The dot is centred 9 px from the component's left edge, and the label starts 24 px into the
    // face, clear of it. The dot is drawn in both states; on and off differ in the face and text
    // colours.
    g.fillEllipse(9.0f - 3.0f, r.getCentreY() - 3.0f, 6.0f, 6.0f);
    g.setFont(PaperStyle::font(18.0f));
    g.drawText(button.getButtonText(),
               juce::Rectangle<float>(r.getX() + 24.0f, r.getY(), std::max(0.0f, r.getWidth() - 24.0f),
                                      r.getHeight()),
               juce::Justification::centredLeft, true);
}

void EffectsLook::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(PaperStyle::paper);
    g.setColour(PaperStyle::line);
    g.drawRect(0, 0, width, height, 1);
}

void EffectsLook::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& a, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool isTicked, bool,
                                    const juce::String& text, const juce::String&, const juce::Drawable*,
                                    const juce::Colour*)
{
    // A separator has no text or state to show, so it returns before the highlight and tick are
    // considered.
    if (isSeparator)
    {
        g.setColour(PaperStyle::line);
        const float y = static_cast<float>(a.getY()) + static_cast<float>(a.getHeight()) / 2.0f;
        g.drawLine(static_cast<float>(a.getX() + 8), y, static_cast<float>(a.getRight() - 8), y);
        return;
    }
    if (isHighlighted)
    {
        g.setColour(PaperStyle::hoverTint);
        g.fillRect(a.reduced(2));
    }
    const auto colour = PaperStyle::ink.withAlpha(isActive ? 1.0f : 0.4f);
    g.setColour(colour);
    g.setFont(PaperStyle::font(16.0f));
    // The 24 px left margin is kept for unticked items too, so their texts line up with those of
    // ticked ones. The tick dot sits inside it, 9 to 13 px from the left.
    g.drawText(text, a.withTrimmedLeft(24), juce::Justification::centredLeft, true);
    if (isTicked)
        g.fillEllipse(static_cast<float>(a.getX() + 9),
                      static_cast<float>(a.getY()) + a.getHeight() / 2.0f - 2.0f, 4.0f, 4.0f);
}

void EffectsLook::drawComboBox(juce::Graphics& g, int w, int h, bool, int, int, int, int, juce::ComboBox&)
{
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    g.setColour(PaperStyle::sage);
    g.fillRoundedRectangle(0.0f, 0.0f, fw, fh, 4.0f);
    juce::Path arrow;
    // The arrow takes the strip from 14 to 4 px before the right edge, whatever button area JUCE
    // passes in.
    arrow.startNewSubPath(fw - 14.0f, 0.4f * fh);
    arrow.lineTo(fw - 9.0f, 0.65f * fh);
    arrow.lineTo(fw - 4.0f, 0.4f * fh);
    g.setColour(PaperStyle::muted);
    g.strokePath(arrow, juce::PathStrokeType(1.5f));
}

void EffectsLook::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label ends 18 px before the right edge, 4 px short of the arrow. In a box 120 px wide it
    // covers 5 to 102 and the arrow 106 to 116.
    label.setBounds(5, 1, std::max(0, box.getWidth() - 23), std::max(0, box.getHeight() - 2));
    label.setFont(PaperStyle::font(15.0f));
    label.setColour(juce::Label::textColourId, PaperStyle::ink);
}

void EffectsLook::drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box,
                                                      juce::Label& label)
{
    g.setColour(PaperStyle::ink.withAlpha(box.isEnabled() ? 1.0f : 0.4f));
    g.setFont(PaperStyle::font(15.0f));
    // The text is placed from the label's bounds, so positionComboBoxText must have run first. A
    // 120 px box has a label 97 px wide at x = 5, which puts this text at x = 10 with a width of
    // 69.
    const auto b = label.getBounds();
    g.drawFittedText(box.getTextWhenNothingSelected(),
                     juce::Rectangle<int>(b.getX() + 5, b.getY() + 1, std::max(0, b.getWidth() - 28),
                                          std::max(0, b.getHeight() - 2)),
                     juce::Justification::centredLeft, 1);
}

// Handles a horizontal slider with one value: p is the thumb's x position in pixels, and the style
// and the minimum and maximum positions are ignored.
void EffectsLook::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float p, float,
                                   float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float fx = static_cast<float>(x), cy = static_cast<float>(y) + static_cast<float>(height) / 2.0f;
    g.setColour(PaperStyle::line);
    g.fillRoundedRectangle(fx, cy - 2.0f, static_cast<float>(width), 4.0f, 2.0f);
    g.setColour(PaperStyle::muted.withAlpha(slider.isEnabled() ? 1.0f : 0.35f));
    // The filled part runs from the track's start to the thumb; a thumb at or before the start
    // gives zero width.
    g.fillRoundedRectangle(fx, cy - 2.0f, std::max(0.0f, p - fx), 4.0f, 2.0f);
    g.fillEllipse(p - 5.0f, cy - 5.0f, 10.0f, 10.0f);
}

juce::Label* EffectsLook::createSliderTextBox(juce::Slider& slider)
{
    // The base class builds and colours the label, and only its font is replaced here. The slider
    // that asked for the label takes ownership of it.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox(slider);
    label->setFont(PaperStyle::font(15.0f));
    return label;
}
} // namespace pomwick::ui
