/*
 * Implements the small card button in two forms, a switch that toggles and a disclosure chevron,
 * each with a plain and a material drawing. A click runs this class's own callback, and a state
 * change also repaints the parent, because the card's picture depends on the switch.
 */
#include "pomwick/soundeditor/FxCardAction.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/FxMaterialCard.h"

namespace pomwick::ui
{
FxCardAction::FxCardAction(const juce::String& text, bool switchStyle)
    : juce::Button(text),
      isSwitch(switchStyle)
{
    // Only the switch flips itself on a click; the disclosure's toggle state has to be set from
    // outside.
    setClickingTogglesState(switchStyle);
}

FxCardAction::~FxCardAction() = default;

bool FxCardAction::keyPressed(const juce::KeyPress& key)
{
    // JUCE's button answers return, and space is added here. Returning true keeps the key from
    // climbing to the parent card, which would click itself on space.
    if (key == juce::KeyPress::spaceKey && isEnabled())
    {
        triggerClick();
        return true;
    }
    return juce::Button::keyPressed(key);
}

void FxCardAction::clicked()
{
    // This onClick hides the juce::Button member of the same name. The base calls clicked() before
    // its listeners and its own onClick, which gives the order the header promises. A switch has
    // already flipped by then.
    if (onClick)
        onClick();
}

void FxCardAction::buttonStateChanged()
{
    juce::Button::buttonStateChanged();
    if (auto* card = getParentComponent())
        card->repaint();
}

void FxCardAction::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    if (isSwitch && material)
    {
        FxMaterialCard::drawSwitch(g, static_cast<fx::Module>(kind), bounds, getToggleState());
        // The material switch has no hover tint, so a line below it is the only sign of keyboard
        // focus.
        if (hasKeyboardFocus(false))
        {
            g.setColour(PaperStyle::ink.withAlpha(0.6f));
            g.drawLine(5.0f, bounds.getHeight() - 3.0f, bounds.getWidth() - 5.0f, bounds.getHeight() - 3.0f);
        }
        return;
    }
    const auto r = bounds.reduced(2.0f);
    if ((isSwitch || !material) && (highlighted || down || hasKeyboardFocus(false)))
    {
        g.setColour(PaperStyle::hoverTint);
        g.fillRoundedRectangle(r, 3.0f);
    }
    auto centre = r.getCentre();
    // On a material card the button covers the whole caption plate, so the chevron moves to the
    // right end, away from the centred caption.
    if (!isSwitch && material)
        centre = {r.getRight() - 8.0f, r.getCentreY()};
    const float alpha = isActive ? (isActive() ? 1.0f : 0.45f) : 1.0f;
    const auto ink = PaperStyle::ink.withAlpha(alpha);
    if (isSwitch)
    {
        if (getToggleState())
        {
            g.setColour(PaperStyle::chalk);
            g.fillEllipse(centre.x - 3.0f, centre.y - 3.0f, 6.0f, 6.0f);
        }
        else
        {
            g.setColour(ink);
            g.drawEllipse(centre.x - 3.0f, centre.y - 3.0f, 6.0f, 6.0f, 1.2f);
        }
        return;
    }
    // The sign flips the chevron: toggled, its tip is 2 px above the centre and points up;
    // otherwise it points down.
    const float d = getToggleState() ? -1.0f : 1.0f;
    juce::Path chevron;
    chevron.startNewSubPath(centre.x - 3.0f, centre.y - 2.0f * d);
    chevron.lineTo(centre.x, centre.y + 2.0f * d);
    chevron.lineTo(centre.x + 3.0f, centre.y - 2.0f * d);
    g.setColour(ink);
    g.strokePath(chevron, juce::PathStrokeType(1.4f));
}
} // namespace pomwick::ui
