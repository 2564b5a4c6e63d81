/*
 * Draws a boundary grip and turns mouse and key input into callbacks, without moving itself or
 * holding a value. Each callback is tested before use, so an owner may leave any of them unset.
 * Pressing the mouse also takes the keyboard focus, which sends the arrow keys that follow to the
 * same handle.
 */
#include "pomwick/soundeditor/BoundaryHandle.h"

#include "pomwick/controls/PaperStyle.h"

namespace pomwick::ui
{
BoundaryHandle::BoundaryHandle(const juce::String& name) : colour(PaperStyle::chalkInk)
{
    setName(name);
    setTitle(name);
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

BoundaryHandle::~BoundaryHandle() = default;

void BoundaryHandle::mouseDown(const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    if (onMouseDown)
        onMouseDown(e);
}

void BoundaryHandle::mouseDrag(const juce::MouseEvent& e)
{
    if (onMouseDrag)
        onMouseDrag(e);
}

void BoundaryHandle::mouseUp(const juce::MouseEvent&)
{
    // False means the gesture ended normally and was not cancelled.
    if (onMouseUp)
        onMouseUp(false);
}

bool BoundaryHandle::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        if (onNudge)
        {
            const int steps = key.getModifiers().isShiftDown() ? 10 : 1;
            // Left is negative: Shift with the left key gives -10.
            onNudge(code == juce::KeyPress::leftKey ? -steps : steps);
        }
        // The arrow keys count as used even without a callback, so they do not travel on to the
        // parent component.
        return true;
    }
    // An Escape the owner does not use is passed on.
    if (code == juce::KeyPress::escapeKey)
        return onEscape ? onEscape() : false;
    return false;
}

void BoundaryHandle::paint(juce::Graphics& g)
{
    const float cx = static_cast<float>(getWidth()) / 2.0f;
    // Integer division keeps the line on a whole pixel coordinate: a width of 17 gives 8, while
    // the grip is centred on 8.5.
    const float lineX = static_cast<float>(getWidth() / 2);
    g.setColour(colour.withAlpha(0.55f));
    g.drawLine(lineX, 22.0f, lineX, static_cast<float>(getHeight() - 1));

    // The grip's shadow is the same shape 3 px lower, painted first so that the grip covers most
    // of it.
    g.setColour(PaperStyle::ink.withAlpha(0.3f));
    g.fillRoundedRectangle(cx - 8.0f, 4.0f, 16.0f, 20.0f, 3.0f);

    const juce::Rectangle<float> grip(cx - 8.0f, 1.0f, 16.0f, 20.0f);
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.5f), cx - 8.0f, 1.0f, colour.darker(0.15f),
                                           cx + 8.0f, 21.0f, false));
    g.fillRoundedRectangle(grip, 3.0f);
    g.setColour(PaperStyle::ink.withAlpha(0.6f));
    g.drawRoundedRectangle(grip, 3.0f, 0.7f);

    g.setColour(PaperStyle::selected.withAlpha(0.8f));
    g.drawLine(cx - 5.0f, 4.0f, cx + 4.0f, 4.0f, 1.0f);
    g.setColour(PaperStyle::ink.withAlpha(0.5f));
    for (const float y : {9.0f, 12.0f, 15.0f})
        g.drawLine(cx - 4.0f, y, cx + 4.0f, y, 0.7f);

    // The outline shows which handle the keys will move.
    if (hasKeyboardFocus(false))
    {
        g.setColour(PaperStyle::chalkInk);
        g.drawRect(getLocalBounds(), 1);
    }
}
} // namespace pomwick::ui
