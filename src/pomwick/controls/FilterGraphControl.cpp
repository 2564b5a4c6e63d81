/*
 * Turns mouse and keyboard gestures on a single handle into edits of the filter's cutoff and
 * resonance. Each gesture opens a transaction in dragEdit, previews values through apply() or
 * directly, and ends in finish() or cancel(). The handle is painted from the parameters through
 * position(), not from the drag's own state. A new gesture first cancels an edit still open, and
 * does so before reading position(), so it starts from the restored values.
 */
#include "pomwick/controls/FilterGraphControl.h"

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
const char* cutoffId()
{
    return sound::row(sound::Id::bodyCutoff).id;
}

const char* resonanceId()
{
    return sound::row(sound::Id::bodyResonance).id;
}
} // namespace

FilterGraphControl::FilterGraphControl(PomwickProcessor& p) : processor(p)
{
    setComponentID("body-filter-graph");
    setName("Filter cutoff and resonance");
    setTitle("Filter cutoff and resonance");
    const juce::String tip =
        "Drag left or right for cutoff, up or down for resonance. Shift for fine movement. "
        "Arrow keys adjust; Escape cancels a drag.";
    setDescription(tip);
    setTooltip(tip);
    setWantsKeyboardFocus(true);
    setPaintingIsUnclipped(true);
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

FilterGraphControl::~FilterGraphControl()
{
    cancel(false);
}

// Inverse of the mapping in apply(). Values outside 20 to 20000 and 0.5 to 4 are pinned to the
// ends, so the handle stays on the plot.
juce::Point<double> FilterGraphControl::position() const
{
    const double fc = processor.parameter(cutoffId());
    const double q = processor.parameter(resonanceId());
    return {fc < 20.0 ? 0.0 : BodyFilterPlot::cutoffToX(std::min(fc, 20000.0)),
            q < 0.5 ? BodyFilterPlot::bottomY : BodyFilterPlot::resonanceToY(std::min(q, 4.0))};
}

void FilterGraphControl::apply(double x, double y)
{
    if (!dragEdit.has_value() || !dragEdit->isCurrent())
        return;
    // The axis covers three decades: x = 0 gives 20 Hz, 0.5 about 632 Hz and 1 gives 20 kHz.
    const double cutoff = x < 0.0 ? 20.0 : 20.0 * std::pow(1000.0, std::min(x, 1.0));
    // The first preview may fail or leave the edit inactive; the resonance is then not written.
    if (!dragEdit->preview(cutoffId(), static_cast<float>(cutoff)) || !dragEdit->active)
        return;
    // The level axis falls from 12 dB at y = 0 by 60 dB per unit, so y = 0.2 is 0 dB, a Q of 1.
    // The clamp holds Q within 0.5 to 4.
    const double q = std::clamp(std::pow(10.0, (12.0 - 60.0 * y) / 20.0), 0.5, 4.0);
    if (!dragEdit->preview(resonanceId(), static_cast<float>(q)))
        return;
    if (onChange)
        onChange();
    repaint();
}

// The destructor passes false, so the owner's onChange is not called while this component is being
// destroyed.
void FilterGraphControl::cancel(bool notify)
{
    if (!dragEdit.has_value())
        return;
    dragEdit->cancel();
    dragEdit.reset();
    if (notify)
    {
        if (onChange)
            onChange();
        repaint();
    }
}

// Commits the open edit (one undo step when something changed) and tells the owner.
void FilterGraphControl::finish()
{
    dragEdit->commit();
    dragEdit.reset();
    if (onChange)
        onChange();
    repaint();
}

void FilterGraphControl::resetParameters()
{
    if (!isEnabled())
        return;
    cancel();
    dragEdit.emplace(UiEditTransaction::begin(processor));
    for (const char* id : {cutoffId(), resonanceId()})
        if (auto* parameter = processor.parameters().getParameter(id))
            dragEdit->preview(id, parameter->convertFrom0to1(parameter->getDefaultValue()));
    finish();
}

void FilterGraphControl::showMenu()
{
    auto menu = PaperLook::menu();
    menu.addItem(1, "Cutoff value...");
    menu.addItem(2, "Resonance value...");
    menu.addItem(3, "Reset filter parameters");
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [safe = juce::Component::SafePointer<FilterGraphControl>(this)](int item)
                       {
                           if (safe == nullptr)
                               return;
                           if (item == 1 && safe->onExactEntry)
                               safe->onExactEntry(Axis::cutoff);
                           else if (item == 2 && safe->onExactEntry)
                               safe->onExactEntry(Axis::resonance);
                           else if (item == 3)
                               safe->resetParameters();
                       });
}

void FilterGraphControl::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // Tested before the left button, because a Ctrl-click is also a left press and has to open the
    // menu rather than start a drag.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        showMenu();
        return;
    }
    if (!e.mods.isLeftButtonDown())
        return;
    if (e.mods.isAltDown())
    {
        resetParameters();
        return;
    }
    cancel();
    grabKeyboardFocus();
    lastPosition = e.position;
    // The size is fixed at the press, so resizing during a drag does not change how far a pixel
    // moves the handle.
    dragSize = {getWidth(), getHeight()};
    dragPosition = position();
    dragEdit.emplace(UiEditTransaction::begin(processor));
}

void FilterGraphControl::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragEdit.has_value() || !dragEdit->isCurrent() || !isEnabled())
        return;
    const auto delta = e.position - lastPosition;
    // A diagonal tie counts as cutoff, and an event without movement reports no axis.
    if (onAxis && !delta.isOrigin())
        onAxis(std::abs(delta.y) > std::abs(delta.x) ? Axis::resonance : Axis::cutoff);
    lastPosition = e.position;
    // Movement is added event by event, so pressing or releasing Shift halfway changes only the
    // speed from there on and the handle does not jump. At a width of 600, 60 pixels add 0.1,
    // which about doubles the cutoff; with Shift they add 0.01.
    const double f = e.mods.isShiftDown() ? 0.1 : 1.0;
    dragPosition.x =
        std::clamp(dragPosition.x + static_cast<double>(delta.x) * f / std::max(dragSize.x, 1), 0.0, 1.0);
    dragPosition.y = std::clamp(dragPosition.y + static_cast<double>(delta.y) * f / std::max(dragSize.y, 1),
                                BodyFilterPlot::topY, BodyFilterPlot::bottomY);
    apply(dragPosition.x, dragPosition.y);
}

void FilterGraphControl::mouseUp(const juce::MouseEvent&)
{
    // Presses that opened the menu or reset the values leave no edit open, and neither does a
    // cancelled drag.
    if (dragEdit.has_value())
        finish();
}

void FilterGraphControl::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    cancel();
    // A double click asks for the cutoff wherever it lands; typed resonance is reached through the
    // menu.
    if (onExactEntry)
        onExactEntry(Axis::cutoff);
}

bool FilterGraphControl::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress(juce::KeyPress::escapeKey))
    {
        // Without an open edit Escape is left unhandled, so a parent can still use it.
        if (!dragEdit.has_value())
            return false;
        cancel();
        return true;
    }
    if (!isEnabled())
        return false;

    const int code = key.getKeyCode();
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    const bool vertical = code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    if (!horizontal && !vertical)
        return false;

    cancel();
    auto at = position();
    if (onAxis)
        onAxis(vertical ? Axis::resonance : Axis::cutoff);
    // One cutoff step is close to a semitone; one resonance step is 0.5 dB of Q.
    const double step = key.getModifiers().isShiftDown() ? 1.0 / 1200.0 : 1.0 / 120.0;
    // Up subtracts because y grows downwards while resonance grows upwards. The result may pass
    // the ends of the axes; apply() limits it.
    if (code == juce::KeyPress::leftKey)
        at.x -= step;
    else if (code == juce::KeyPress::rightKey)
        at.x += step;
    else if (code == juce::KeyPress::upKey)
        at.y -= step;
    else
        at.y += step;
    dragEdit.emplace(UiEditTransaction::begin(processor));
    apply(at.x, at.y);
    finish();
    return true;
}

void FilterGraphControl::focusLost(FocusChangeType)
{
    cancel();
}

void FilterGraphControl::visibilityChanged()
{
    if (!isVisible())
        cancel();
}

void FilterGraphControl::enablementChanged()
{
    if (!isEnabled())
        cancel();
    repaint();
}

void FilterGraphControl::paint(juce::Graphics& g)
{
    const auto at = position();
    BodyFilterPlot::paintHandle(g,
                                {static_cast<float>(at.x) * static_cast<float>(getWidth()),
                                 static_cast<float>(at.y) * static_cast<float>(getHeight())},
                                isEnabled(), hasKeyboardFocus(true) || dragEdit.has_value());
}
} // namespace pomwick::ui
