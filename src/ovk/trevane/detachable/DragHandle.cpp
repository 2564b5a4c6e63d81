/*
 * Turns a press on the strip into a move of the enclosing window and a JUCE drag-and-drop at once.
 * mouseDown or mouseDrag calls beginDrag, which notes where window and pointer started; later
 * mouseDrag calls place the window from those two points, and mouseUp ends the drag and reports
 * it.
 */
#include "ovk/trevane/detachable/DragHandle.h"

#include "ovk/trevane/detachable/DetachableTheme.h"

namespace ovk::trevane
{
DragHandle::DragHandle()
{
    setSize(400, 36);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    setName("Drag window to dock");
}

void DragHandle::mouseEnter(const juce::MouseEvent&)
{
    hovered_ = true;
}

void DragHandle::mouseExit(const juce::MouseEvent&)
{
    hovered_ = false;
}

void DragHandle::mouseDown(const juce::MouseEvent& e)
{
    // Other buttons leave the flag false, which also keeps mouseDrag from starting a drag.
    mouseIsDown_ = e.mods.isLeftButtonDown();
    if (mouseIsDown_ && dragStartDistance_ <= 0)
        beginDrag(e);
}

void DragHandle::mouseDrag(const juce::MouseEvent& e)
{
    // With a start distance of 8, a pointer 5 pixels from the press moves nothing, and the drag
    // begins once it is 8 away.
    if (mouseIsDown_ && !dragging_ && e.getDistanceFromDragStart() >= dragStartDistance_)
        beginDrag(e);
    const auto screen = e.getScreenPosition();
    lastScreenPosition_ = screen;
    // Measured from the start rather than added up per event, so errors can't build up. A window
    // at (100, 100) grabbed at (150, 110) goes to (130, 120) when the pointer reaches (180, 130).
    if (dragging_ && draggedWindow_ != nullptr)
        draggedWindow_->setTopLeftPosition(windowStartPosition_ + (screen - mouseStartScreenPosition_));
}

void DragHandle::mouseUp(const juce::MouseEvent& e)
{
    mouseIsDown_ = false;
    lastScreenPosition_ = e.getScreenPosition();
    if (!dragging_)
        return;
    // Cleared before the callback, so a handler that asks isBeingDragged gets false.
    dragging_ = false;
    draggedWindow_ = nullptr;
    if (onDragEnded_)
        onDragEnded_();
}

juce::Image DragHandle::makeDragImage()
{
    juce::Image image(juce::Image::ARGB, 48, 48, true);
    juce::Graphics g(image);
    const float cx = 24.0f;
    const float cy = 24.0f;
    const auto gold = detachableColourAt(detachableColour::gold);
    g.setColour(detachableColourAt(detachableColour::iconFace));
    g.fillEllipse(2.0f, 2.0f, 44.0f, 44.0f);
    g.setColour(gold);
    g.drawEllipse(3.0f, 3.0f, 42.0f, 42.0f, 2.0f);
    juce::Path arrow;
    // The arrow points down, its tip at y 31.2, just above the bar that starts at 33.6.
    arrow.startNewSubPath(cx, cy + 7.2f);
    arrow.lineTo(cx - 6.0f, cy - 2.4f);
    arrow.lineTo(cx - 1.8f, cy - 2.4f);
    arrow.lineTo(cx - 1.8f, cy - 6.0f);
    arrow.lineTo(cx + 1.8f, cy - 6.0f);
    arrow.lineTo(cx + 1.8f, cy - 2.4f);
    arrow.lineTo(cx + 6.0f, cy - 2.4f);
    arrow.closeSubPath();
    g.fillPath(arrow);
    g.setColour(gold.withAlpha(0.7f));
    g.fillRoundedRectangle(cx - 10.0f, cy + 9.6f, 20.0f, 2.0f, 1.0f);
    return image;
}

void DragHandle::beginDrag(const juce::MouseEvent& e)
{
    lastScreenPosition_ = e.getScreenPosition();
    if (getWidth() < 1 || getHeight() < 1)
        return;

    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
    {
        windowStartPosition_ = window->getPosition();
        // Taken from the event that starts the drag, not from the press, so the window doesn't
        // jump when the start distance is reached.
        mouseStartScreenPosition_ = e.getScreenPosition();
        draggedWindow_ = window;
    }
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;

    // The true lets the drag leave this window, without which a dock zone in another window
    // couldn't receive it.
    container->startDragging(juce::var(dragDescription), this, juce::ScaledImage(makeDragImage(), 1.0), true,
                             nullptr, &e.source);
    // Set only once a container was found; until then mouseDrag doesn't move the window and
    // mouseUp reports nothing.
    dragging_ = true;
}
} // namespace ovk::trevane
