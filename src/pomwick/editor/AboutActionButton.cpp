/*
 * Draws a flat button whose fill follows the mouse and whose outline follows the keyboard focus,
 * and adds Space to the keys that click it.
 */
#include "pomwick/editor/AboutActionButton.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
namespace
{
constexpr float corner = 4.0f;
constexpr float textHeight = 16.0f;
constexpr int textInset = 10;
} // namespace

AboutActionButton::AboutActionButton(const juce::String& caption) : juce::TextButton(caption) {}

AboutActionButton::~AboutActionButton() = default;

bool AboutActionButton::keyPressed(const juce::KeyPress& key)
{
    // A disabled button leaves Space to the base class.
    if (key.getKeyCode() == juce::KeyPress::spaceKey && isEnabled())
    {
        // The click is posted as a message, so its handler runs after this method has returned.
        triggerClick();
        return true;
    }
    return juce::Button::keyPressed(key);
}

void AboutActionButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // The outline is centred on this edge, so the 2-pixel focus ring reaches one pixel outwards;
    // the inset keeps it from being cut off.
    const auto box = getLocalBounds().reduced(1).toFloat();
    g.setColour(highlighted || down ? PaperStyle::hoverTint : PaperStyle::controlFace);
    g.fillRoundedRectangle(box, corner);
    const bool focused = hasKeyboardFocus(false);
    g.setColour(focused ? PaperStyle::focus : PaperStyle::line);
    g.drawRoundedRectangle(box, corner, focused ? 2.0f : 1.0f);
    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(textHeight));
    g.drawText(getButtonText(), getLocalBounds().reduced(textInset, 0), juce::Justification::centred, true);
}
} // namespace pomwick::ui
