/*
 * Implements a module card that acts as a button, a drag source and a drop target, drawn either as
 * a material picture or as a plain chip. The card changes no module itself: it turns mouse, key,
 * focus and drop events into callbacks and draws the state set on it. The enable switch's toggle
 * state doubles as the card's enabled look, and dragging, dropHighlight and highlight carry state
 * between events and painting.
 */
#include "pomwick/soundeditor/FxModuleCard.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/FxMaterialCard.h"

#include <cmath>

namespace pomwick::ui
{
FxModuleCard::FxModuleCard()
{
    addAndMakeVisible(enableSwitch);
    addAndMakeVisible(disclosure);
    // The chevron fades with the switch. The lambda reads the sibling through this, which is sound
    // because both live as long as the card.
    disclosure.isActive = [this] { return enableSwitch.getToggleState(); };
    setMouseClickGrabsKeyboardFocus(true);
    setWantsKeyboardFocus(true);
}

FxModuleCard::~FxModuleCard() = default;

bool FxModuleCard::wantsHighlight()
{
    const auto state = getState();
    // Passing true counts the children, so the card stays lit while the pointer or the focus is on
    // its switch or chevron.
    return state == buttonOver || state == buttonDown || isMouseOverOrDragging(true) ||
           hasKeyboardFocus(true);
}

void FxModuleCard::mouseDown(const juce::MouseEvent& e)
{
    // Clears a flag left by a drag whose mouse-up never arrived; otherwise the next click would be
    // swallowed.
    dragging = false;
    juce::TextButton::mouseDown(e);
}

void FxModuleCard::mouseDrag(const juce::MouseEvent& e)
{
    // The threshold keeps a slightly shaky click from becoming a drag. The flag is set before the
    // callback, so the drag starts once per press, and the base button gets no further drag
    // events.
    if (movable && !dragging && e.getDistanceFromDragStart() >= dragThreshold)
    {
        dragging = true;
        if (onDragStart)
            onDragStart(*this);
        return;
    }
    if (!dragging)
        juce::TextButton::mouseDrag(e);
}

void FxModuleCard::mouseUp(const juce::MouseEvent& e)
{
    if (dragging)
    {
        // A drag is never a click.
        dragging = false;
        // The base mouseUp is skipped because it could fire a click, so the pressed state has to
        // be cleared by hand.
        setState(buttonNormal);
        return;
    }
    juce::TextButton::mouseUp(e);
}

void FxModuleCard::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (onWheel)
        onWheel(wheel);
}

void FxModuleCard::visibilityChanged()
{
    juce::TextButton::visibilityChanged();
    // A card hidden while lit would otherwise come back with its old highlight.
    if (!isShowing())
        highlight = 0.0f;
}

bool FxModuleCard::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey && isEnabled())
    {
        triggerClick();
        return true;
    }
    // Only the key code is compared, so arrows count with modifiers too. The callback's answer is
    // returned: false lets the key go on to the parent, as when no callback is set.
    if (key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey)
        return onArrow ? onArrow(key.getKeyCode() == juce::KeyPress::leftKey ? -1 : 1) : false;
    return juce::TextButton::keyPressed(key);
}

void FxModuleCard::focusGained(FocusChangeType cause)
{
    juce::TextButton::focusGained(cause);
    if (onFocus)
        onFocus(*this);
    if (onStateChanged)
        onStateChanged();
}

void FxModuleCard::focusLost(FocusChangeType cause)
{
    juce::TextButton::focusLost(cause);
    if (onStateChanged)
        onStateChanged();
}

void FxModuleCard::focusOfChildComponentChanged(FocusChangeType)
{
    // This runs when focus enters and when it leaves; the check reports onFocus only for entering,
    // while the state callback below runs for both.
    if (hasKeyboardFocus(true) && onFocus)
        onFocus(*this);
    if (onStateChanged)
        onStateChanged();
}

void FxModuleCard::resized()
{
    if (material)
    {
        const auto sq = FxMaterialCard::square(getLocalBounds().toFloat());
        const float s = sq.getWidth(), x0 = sq.getX(), y0 = sq.getY();
        // Centres a 24 px button in a box of 0.16 of the side. On a 154 px card at the origin the
        // box is 24.64 px and the button lands at (6, 25). On smaller cards it keeps its size and
        // overhangs the box.
        enableSwitch.setBounds(juce::roundToInt(x0 + 0.04f * s + (0.16f * s - 24.0f) / 2.0f),
                               juce::roundToInt(y0 + 0.16f * s + (0.16f * s - 24.0f) / 2.0f), 24, 24);
        disclosure.setBounds(
            juce::Rectangle<float>(x0 + 0.12f * s, y0 + 0.72f * s, 0.76f * s, 0.11f * s).toNearestInt());
        return;
    }
    // The chip's columns, from the left: switch 2 to 23, glyph 27 to 43, title from 49 to 25 px
    // before the right edge, then the disclosure. paintChip() relies on these numbers.
    const int y = (getHeight() - 24) / 2;
    enableSwitch.setBounds(2, y, 21, 24);
    disclosure.setBounds(getWidth() - 23, y, 21, 24);
}

void FxModuleCard::paintButton(juce::Graphics& g, bool, bool)
{
    if (!material)
    {
        paintChip(g);
        return;
    }
    FxMaterialCard::draw(g, static_cast<fx::Module>(kind), getLocalBounds().toFloat(), modelIndex, caption,
                         instanceNumber, enableSwitch.getToggleState(), getToggleState());
    if (dropHighlight)
    {
        g.setColour(PaperStyle::accent);
        // The drop mark is a 3 px bar on the side where the dragged card would land.
        g.fillRect(dropAfter ? static_cast<float>(getWidth()) - 3.0f : 0.0f, 2.0f, 3.0f,
                   static_cast<float>(getHeight()) - 4.0f);
    }
}

void FxModuleCard::paintChip(juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced(1.0f);
    const bool selected = getToggleState();
    // At full highlight the face moves 55% of the way to the hover tint, so a selected chip still
    // differs from an unselected one.
    g.setColour((selected ? PaperStyle::selected : PaperStyle::sage)
                    .interpolatedWith(PaperStyle::hoverTint, highlight * 0.55f));
    g.fillRoundedRectangle(r, 5.0f);
    if (selected)
    {
        g.setColour(PaperStyle::accent);
        g.drawRoundedRectangle(r, 5.0f, 1.4f);
        g.fillRoundedRectangle(25.0f, static_cast<float>(getHeight()) - 4.0f,
                               std::max(0.0f, static_cast<float>(getWidth()) - 50.0f), 2.0f, 1.0f);
    }
    else
    {
        g.setColour(PaperStyle::muted.withAlpha(0.3f));
        g.drawRoundedRectangle(r, 5.0f, 0.7f);
    }

    const auto& path = FxMaterialCard::glyph(static_cast<fx::Module>(kind), modelIndex);
    const float h = static_cast<float>(getHeight());
    if (!path.isEmpty())
    {
        g.setColour(enableSwitch.getToggleState() ? PaperStyle::focus : PaperStyle::muted.withAlpha(0.55f));
        g.strokePath(path,
                     juce::PathStrokeType(1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     path.getTransformToScaleToFit({27.0f, h / 2.0f - 7.0f, 16.0f, 14.0f}, true));
    }
    FxMaterialCard::inkText(g, getButtonText(),
                            {49.0f, 0.0f, std::max(0.0f, static_cast<float>(getWidth()) - 74.0f), h},
                            h < 36.0f ? 14.0f : 16.0f, PaperStyle::ink);
    if (dropHighlight)
    {
        g.setColour(PaperStyle::accent);
        g.fillRoundedRectangle(dropAfter ? static_cast<float>(getWidth()) - 3.5f : 0.5f, 2.0f, 3.0f, h - 4.0f,
                               1.5f);
    }
}

void FxModuleCard::buttonStateChanged()
{
    juce::TextButton::buttonStateChanged();
    // With reduced motion the highlight jumps straight to its end value. Otherwise it is left
    // alone here and the callback is told, so that the change can be animated.
    if (reducedMotion)
    {
        highlight = wantsHighlight() ? 1.0f : 0.0f;
        repaint();
    }
    else if (onStateChanged)
    {
        onStateChanged();
    }
}

namespace
{
FxModuleCard* cardOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    // The source is held by a weak reference, so a component deleted during the drag gives null,
    // and so does one that is not a card.
    return dynamic_cast<FxModuleCard*>(details.sourceComponent.get());
}
} // namespace

bool FxModuleCard::isInterestedInDragSource(const SourceDetails& details)
{
    // Accepts only another movable card with the same parent and an integer description, so drags
    // from elsewhere and drops onto itself are refused.
    auto* source = cardOf(details);
    return source != nullptr && source != this && source->movable && movable &&
           source->getParentComponent() == getParentComponent() && details.description.isInt();
}

void FxModuleCard::itemDragEnter(const SourceDetails& details)
{
    auto* source = cardOf(details);
    if (source == nullptr || !isInterestedInDragSource(details))
        return;
    dropHighlight = true;
    // A card coming from the left lands after this one, and one from the right before it: dragging
    // position 2 onto 5 marks the right edge, 5 onto 2 the left.
    dropAfter = source->chainPosition < chainPosition;
    repaint();
}

void FxModuleCard::itemDragExit(const SourceDetails&)
{
    dropHighlight = false;
    repaint();
}

void FxModuleCard::itemDropped(const SourceDetails& details)
{
    // The mark goes first, so it is cleared even when the drop is refused. The card is still used
    // after onDrop, so the handler must not destroy it.
    dropHighlight = false;
    auto* source = cardOf(details);
    if (source != nullptr && isInterestedInDragSource(details) && onDrop)
        onDrop(*source, *this);
    repaint();
}
} // namespace pomwick::ui
