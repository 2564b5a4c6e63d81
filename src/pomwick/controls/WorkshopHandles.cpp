/*
 * Finds, moves and paints a graph's handles without keeping a list of them: handleProvider is
 * asked again each time, and only the selected index is remembered between events. A left press
 * opens dragEdit, mouseDrag feeds movements to onDrag within it, and mouseUp commits it, while
 * Escape, lost focus, hiding or disabling cancels it. Arrow keys and resets open and commit an
 * edit of their own within one call. Both ways of ending a drag go on to call onDragEnd.
 */
#include "pomwick/controls/WorkshopHandles.h"

#include "pomwick/controls/PaperLook.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
WorkshopHandles::WorkshopHandles(PomwickProcessor& p) : processor(p)
{
    setComponentID("workshop-graph-handles");
    setName("Editable graph handles");
    setTooltip("Drag the wooden handle. Shift: fine. Double-click or Enter: exact value. Alt-click: reset. "
               "Escape: cancel.");
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    setWantsKeyboardFocus(true);
    // Without the clip to this component's bounds, a handle centred on an edge is not cut in half
    // there.
    setPaintingIsUnclipped(true);
}

// A drag still open ends here and may call onDragEnd, so whatever that callback uses must still be
// alive, as must the processor.
WorkshopHandles::~WorkshopHandles()
{
    cancel();
    repaint();
}

juce::Rectangle<float> WorkshopHandles::plotBounds() const
{
    const auto inset = static_cast<float>(plotInset);
    const auto local = getLocalBounds().toFloat();
    // An overlay smaller than its two insets gives a plot of zero size, not a negative one.
    return {local.getX() + inset, local.getY() + inset, std::max(0.0f, local.getWidth() - 2.0f * inset),
            std::max(0.0f, local.getHeight() - 2.0f * inset)};
}

juce::Point<float> WorkshopHandles::centreOf(const Handle& handle) const
{
    const auto plot = plotBounds();
    return {plot.getX() + handle.position.x * plot.getWidth(),
            plot.getY() + handle.position.y * plot.getHeight()};
}

std::optional<WorkshopHandles::Handle> WorkshopHandles::handleAt(std::size_t index) const
{
    if (!handleProvider)
        return std::nullopt;
    auto handles = handleProvider();
    // A remembered index may be past the end by now, because the provider can return a shorter
    // list than before.
    if (index >= handles.size())
        return std::nullopt;
    return std::move(handles[index]);
}

std::optional<std::size_t> WorkshopHandles::nearest(juce::Point<float> point) const
{
    if (!handleProvider)
        return std::nullopt;
    const auto handles = handleProvider();
    std::optional<std::size_t> best;
    // Starting at the radius makes it the limit as well: a handle exactly 22 px away is hit, one
    // at 22.5 px is not. A tie goes to the later handle, which paint also draws on top.
    float bestDistance = hitRadius;
    for (std::size_t i = 0; i < handles.size(); ++i)
    {
        const float distance = point.getDistanceFrom(centreOf(handles[i]));
        // `<=`: among equally close handles the later one wins.
        if (distance <= bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Only the discs around the handles take the mouse. Elsewhere, and everywhere while disabled,
// presses go to the components behind the overlay.
bool WorkshopHandles::hitTest(int x, int y)
{
    if (!isEnabled())
        return false;
    return nearest({static_cast<float>(x), static_cast<float>(y)}).has_value();
}

void WorkshopHandles::cancel()
{
    if (!dragEdit.has_value())
        return;
    dragEdit->cancel();
    // Cleared before the callback, so isDragging is already false inside onDragEnd and a nested
    // cancel returns at once.
    dragEdit.reset();
    if (onDragEnd)
        onDragEnd();
}

void WorkshopHandles::resetParameter(const char* parameterId)
{
    auto edit = UiEditTransaction::begin(processor);
    // getDefaultValue is normalised to 0..1 while preview takes real units, hence the conversion.
    // For an unknown id the edit is committed without a change.
    if (auto* parameter = processor.parameters().getParameter(parameterId))
        edit.preview(parameterId, parameter->convertFrom0to1(parameter->getDefaultValue()));
    edit.commit();
    repaint();
}

void WorkshopHandles::showMenu(const char* parameterId)
{
    auto menu = PaperLook::menu();
    menu.addItem(1, "Exact value...");
    menu.addItem(2, "Reset");
    // The menu answers later, when the overlay may be gone, so the callback checks a SafePointer
    // first. It keeps parameterId as a bare pointer, so that text must outlive the menu. A
    // dismissed menu gives item 0, which matches neither branch.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [safe = juce::Component::SafePointer<WorkshopHandles>(this), parameterId](int item)
                       {
                           if (safe == nullptr)
                               return;
                           if (item == 1 && safe->onFocusParameter)
                               safe->onFocusParameter(parameterId, true);
                           else if (item == 2)
                               safe->resetParameter(parameterId);
                       });
}

void WorkshopHandles::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Ends a drag that is still open, so that dragEdit never has to hold two edits.
    cancel();
    repaint();
    selected = nearest(e.position);
    if (!selected)
        return;
    const auto handle = handleAt(*selected);
    if (!handle)
        return;
    if (onFocusParameter)
        onFocusParameter(handle->parameterId, false);

    // The right button or Control opens the menu (Control stands for the Mac's menu click).
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        showMenu(handle->parameterId);
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;
    if (e.mods.isAltDown())
    {
        resetParameter(handle->parameterId);
        return;
    }
    grabKeyboardFocus();
    if (onDragStart)
        onDragStart();
    dragEdit.emplace(UiEditTransaction::begin(processor));
    lastPosition = e.position;
    const auto plot = plotBounds();
    // The size is fixed at the press: if the overlay is resized during the drag, the same mouse
    // travel still gives the same movement.
    dragPlotSize = {plot.getWidth(), plot.getHeight()};
    repaint();
}

void WorkshopHandles::mouseDrag(const juce::MouseEvent& e)
{
    // Once the processor no longer counts the edit as current, the handle stops following the
    // mouse.
    if (!dragEdit.has_value() || !dragEdit->isCurrent() || !selected || !onDrag)
        return;
    // Movement is measured from the last event, not from the press, so pressing Shift halfway
    // slows only what follows and the handle does not jump.
    const auto delta = e.position - lastPosition;
    lastPosition = e.position;
    if (handleProvider && onFocusParameter)
        if (const auto handle = handleAt(*selected))
            onFocusParameter(handle->secondParameterId != nullptr && std::abs(delta.y) > std::abs(delta.x)
                                 ? handle->secondParameterId
                                 : handle->parameterId,
                             false);
    const float f = e.mods.isShiftDown() ? 0.1f : 1.0f;
    // Pixels become fractions of the plot: 30 px across a 300 px plot is 0.1, or 0.01 with Shift.
    // The floor of 1 prevents division by zero when the plot is empty.
    const juce::Point<float> movement{delta.x * f / std::max(dragPlotSize.x, 1.0f),
                                      delta.y * f / std::max(dragPlotSize.y, 1.0f)};
    onDrag(*selected, movement, *dragEdit);
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void WorkshopHandles::mouseUp(const juce::MouseEvent&)
{
    // After an Escape or another cancel there is no edit left, so releasing the button commits
    // nothing.
    if (dragEdit.has_value())
    {
        dragEdit->commit();
        dragEdit.reset();
        if (onDragEnd)
            onDragEnd();
    }
    repaint();
}

void WorkshopHandles::mouseDoubleClick(const juce::MouseEvent& e)
{
    cancel();
    repaint();
    selected = nearest(e.position);
    if (selected && handleProvider && onFocusParameter)
        if (const auto handle = handleAt(*selected))
            onFocusParameter(handle->parameterId, true);
}

void WorkshopHandles::visibilityChanged()
{
    // isShowing is also false when a parent is hidden. The drag is abandoned there and then
    // instead of waiting for a release.
    if (!isShowing())
    {
        cancel();
        repaint();
    }
}

void WorkshopHandles::enablementChanged()
{
    if (!isEnabled())
    {
        cancel();
        repaint();
    }
}

// mouseDown takes the keyboard focus, so focus moving elsewhere during a drag abandons it.
void WorkshopHandles::focusLost(FocusChangeType)
{
    cancel();
    repaint();
}

bool WorkshopHandles::keyPressed(const juce::KeyPress& key)
{
    // Escape counts as handled even when no drag is open, so it does not travel on to the parents.
    if (key == juce::KeyPress(juce::KeyPress::escapeKey))
    {
        cancel();
        repaint();
        return true;
    }
    if (!selected || !handleProvider)
        return false;
    if (key == juce::KeyPress(juce::KeyPress::returnKey))
    {
        if (onFocusParameter)
            if (const auto handle = handleAt(*selected))
                onFocusParameter(handle->parameterId, true);
        return true;
    }

    const auto mods = key.getModifiers();
    // The mask drops mouse-button flags. Of the keyboard modifiers only Shift is accepted, so Ctrl
    // with an arrow is left to others.
    if ((mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers &
         ~juce::ModifierKeys::shiftModifier) != 0)
        return false;
    // One press moves a hundredth of the plot, or a thousandth with Shift. Positions grow
    // downwards, which is why Up is negative.
    const float step = mods.isShiftDown() ? 0.001f : 0.01f;
    const int code = key.getKeyCode();
    juce::Point<float> movement;
    if (code == juce::KeyPress::leftKey)
        movement = {-step, 0.0f};
    else if (code == juce::KeyPress::rightKey)
        movement = {step, 0.0f};
    else if (code == juce::KeyPress::upKey)
        movement = {0.0f, -step};
    else if (code == juce::KeyPress::downKey)
        movement = {0.0f, step};
    else
        return false;
    if (onDrag)
    {
        auto edit = UiEditTransaction::begin(processor);
        onDrag(*selected, movement, edit);
        edit.commit();
        repaint();
        if (auto* parent = getParentComponent())
            parent->repaint();
    }
    return true;
}

void WorkshopHandles::paint(juce::Graphics& g)
{
    if (!handleProvider)
        return;
    const auto bounds = getLocalBounds().toFloat();
    const bool engaged = dragEdit.has_value() || hasKeyboardFocus(true);
    const auto handles = handleProvider();
    for (std::size_t i = 0; i < handles.size(); ++i)
    {
        const auto c = centreOf(handles[i]);
        // Half a pixel of slack keeps a handle at position 0 or 1 visible when rounding puts it
        // just outside.
        if (c.x < bounds.getX() - 0.5f || c.x > bounds.getRight() + 0.5f || c.y < bounds.getY() - 0.5f ||
            c.y > bounds.getBottom() + 0.5f)
            continue;
        WorkshopSurface::handle(g, c, engaged && selected == i);
        if (handles[i].label.isEmpty())
            continue;

        // The label normally sits above: for a centre at (100, 50) the box spans x 88 to 112 and y
        // 28 to 40.
        juce::Rectangle<float> box(c.x - 12.0f, c.y - 22.0f, 24.0f, 12.0f);
        // Too near the top, the label moves beside the handle, to the right if it fits. In an
        // overlay 200 wide, a handle at (190, 5) would need 202 to 226, so the box goes left, to
        // 154 to 178.
        if (c.y - bounds.getY() < 18.0f)
        {
            box.setPosition(c.x + 12.0f, c.y);
            if (box.getRight() > bounds.getRight())
                box.setPosition(c.x - 36.0f, c.y);
        }
        box.setPosition(std::min(box.getX(), bounds.getRight() - box.getWidth()),
                        std::min(box.getY(), bounds.getBottom() - box.getHeight()));
        // Left and top are applied last, so they win when the overlay is smaller than the box.
        box.setPosition(std::max(box.getX(), bounds.getX()), std::max(box.getY(), bounds.getY()));
        g.setColour(PaperStyle::ink);
        g.setFont(PaperStyle::font(10.0f));
        g.drawText(handles[i].label, box, juce::Justification::centred, true);
    }
}
} // namespace pomwick::ui
