/*
 * Moves the sound editor panel between its host layer and a window of its own. The first toggle
 * makes the window and the dock controller; each toggle then runs the library's workflow with
 * callbacks into this class. The way back goes through reattachContent, whether it starts from the
 * workflow, the controller or a drop on the board. The dockBusy flag is shared with the library
 * and marks a move under way, and the host takes part through hooks that may be left unset.
 */
#include "pomwick/soundeditor/SoundPanelDock.h"

#include "ovk/trevane/detachable/DetachableDockController.h"
#include "ovk/trevane/detachable/DetachablePanelWorkflow.h"
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "pomwick/help/HelpHub.h"
#include "pomwick/soundeditor/SoundPanel.h"

namespace pomwick::ui
{
namespace
{
constexpr int dropZoneInset = 5;
}

// Makes no window yet: popOut stays null until the first toggle, and a null window counts as
// docked.
SoundPanelDock::SoundPanelDock(SoundPanel& p, juce::Component& host, Layer layerHooks)
    : panel(p),
      layer(host),
      hooks(std::move(layerHooks))
{
    // The window is dragged by the header's free stretch wherever the header's last layout put it:
    // a drag area left from an earlier width would lie over the buttons and readouts.
    panel.onHeaderChanged = [this] { followHeader(); };
}

SoundPanelDock::~SoundPanelDock()
{
    *alive = false;
    // The panel is only referenced and may live on, so its callback into this object has to go.
    panel.onHeaderChanged = nullptr;
    help.reset();
    // Goes before the window, because its callbacks look popOut up. The window's own callbacks are
    // then cleared so that closing it cannot call back into a dock being destroyed.
    dockController.reset();
    if (popOut != nullptr)
    {
        popOut->onDragEnded_ = nullptr;
        popOut->onDetachedChanged_ = nullptr;
        popOut.reset();
    }
}

bool SoundPanelDock::isDetached() const
{
    return popOut != nullptr && popOut->isDetached();
}

// In the layer's coordinates, 5 pixels in from each edge of the board: 400 by 200 becomes 390 by
// 190. Without the hook the rectangle is empty and contains no point, so nothing can be dropped.
juce::Rectangle<int> SoundPanelDock::dropZone() const
{
    return hooks.chalkboard ? hooks.chalkboard().reduced(dropZoneInset) : juce::Rectangle<int>();
}

// Runs before the panel moves in either direction, so that no edit stays open across the change of
// parent. Cancelling comes before the reset, and the handles are laid out once none counts as
// held.
void SoundPanelDock::cancelBoundaryDrag()
{
    if (panel.activeBoundary < 0)
        return;
    if (panel.boundaryEdit)
        panel.boundaryEdit->cancel();
    panel.boundaryEdit.reset();
    panel.activeBoundary = -1;
    panel.layoutBoundaries();
    panel.repaint();
}

// Skipped during a move, when the panel's top-level component may be either window, and while
// docked, when it is the host's.
void SoundPanelDock::rememberSize()
{
    if (dockBusy || !isDetached())
        return;
    if (auto* window = dynamic_cast<juce::ResizableWindow*>(panel.getTopLevelComponent()))
    {
        // The border is taken off, so the size kept is the panel's own: a window of 620 by 300
        // with a 4 pixel border gives 612 by 292.
        const auto content = window->getContentComponentBorder().subtractedFrom(window->getLocalBounds());
        if (content.getWidth() > 0 && content.getHeight() > 0)
        {
            detachedSize = content.withZeroOrigin();
            detachedSizeKnown = true;
        }
    }
}

void SoundPanelDock::keepContentMinimum()
{
    // The minimum is the panel's: the window's border comes on top of it.
    if (auto* window = popOut != nullptr && isDetached() ? popOut->detachedWindow() : nullptr)
    {
        const auto border = window->getContentComponentBorder();
        popOut->setMinimumSize(minimumWidth + border.getLeftAndRight(),
                               minimumHeight + border.getTopAndBottom());
    }
}

// The drag position is in screen coordinates, so the zone is converted before the test. No
// position means not in the zone.
bool SoundPanelDock::windowInDropZone() const
{
    if (popOut == nullptr)
        return false;
    const auto at = popOut->dragScreenPosition();
    return at.has_value() && layer.localAreaToGlobal(dropZone()).contains(*at);
}

void SoundPanelDock::createWindow()
{
    // Starts from the docked size, raised to the minimum where it is smaller.
    detachedSize = {std::max(panel.getWidth(), minimumWidth), std::max(panel.getHeight(), minimumHeight)};
    detachedSizeKnown = true;
    popOut = std::make_unique<ovk::trevane::DetachableWindow>(windowTitle);
    popOut->setUseNativeTitleBar(false);
    popOut->setAnimateReattach(false);
    // Without remembered bounds of at least one pixel each way, the window opens where the panel
    // stands on the screen.
    if (popOut->rememberedWindowBounds().getWidth() < 1 || popOut->rememberedWindowBounds().getHeight() < 1)
        popOut->setInitialWindowBounds(panel.getScreenBounds());
    popOut->setMinimumSize(minimumWidth, minimumHeight);
    popOut->setDefaultSize(detachedSize.getWidth(), detachedSize.getHeight());
    // Header changes before this point found no window to update, so the drag area is set once by
    // hand.
    followHeader();
    popOut->setDragStartDistance(dragStartDistance);

    ovk::trevane::CanonicalDetachableDockControllerConfig dock;
    dock.isEnabled = [this] { return layer.isShowing(); };
    dock.window = [this] { return popOut.get(); };
    dock.transitionFlag = &dockBusy;
    dock.completeReattach = [this] { reattachContent(); };
    dock.isInDropZone = [this] { return windowInDropZone(); };
    dock.dropZoneFeedback = [this](bool on) { feedback(on); };
    dockController = ovk::trevane::makeCanonicalDetachableDockController(dock);

    popOut->onDragEnded_ = [this] { requestBoardDrop(); };
}

void SoundPanelDock::followHeader()
{
    if (popOut != nullptr)
        popOut->setDragHandleArea(panel.headerLayout().dragArea);
}

// The drag is cancelled and the window's size noted before anything moves, since the workflow
// below is handed that size.
void SoundPanelDock::toggle()
{
    cancelBoundaryDrag();
    rememberSize();
    if (popOut == nullptr)
        createWindow();

    ovk::trevane::CanonicalDetachableWorkflowConfig config;
    config.window = [this] { return popOut.get(); };
    config.transitionFlag = &dockBusy;
    config.content = &panel;
    config.secondaryContent = &layer;
    config.detachedSize = {detachedSize.getWidth(), detachedSize.getHeight()};
    config.applyDetachedSize = [this](int w, int h) { panel.setSize(w, h); };
    config.relayoutDetached = [this]
    {
        panel.detached = true;
        panel.updateVisibility();
        // Made once per stay in the window; reattachContent drops it.
        if (help == nullptr)
            help = std::make_unique<HelpHub>(&panel);
    };
    config.setToggleEnabled = [this](bool on)
    {
        if (hooks.setEditEnabled)
            hooks.setEditEnabled(on);
    };
    // The library's label is ignored: updateVisibility picks the button's text from the detached
    // flag, which is therefore set first.
    config.setToggleLabel = [this](const juce::String&)
    {
        panel.detached = isDetached();
        panel.updateVisibility();
    };
    config.completeReattach = [this] { reattachContent(); };
    config.relayout = [this]
    {
        shown = true;
        panel.setVisible(true);
        if (hooks.relayout)
            hooks.relayout();
    };
    ovk::trevane::toggleDetachablePanel(ovk::trevane::makeCanonicalDetachablePanelWorkflow(config));
    // Needs the window the workflow has just filled; if the toggle docked the panel instead, this
    // does nothing.
    keepContentMinimum();

    if (hooks.relayout)
        hooks.relayout();
    if (hooks.refreshKeyRouting)
        hooks.refreshKeyRouting();
}

void SoundPanelDock::reattachContent()
{
    cancelBoundaryDrag();
    help.reset();

    ovk::trevane::CanonicalReattachCallbacks callbacks;
    callbacks.content = &panel;
    callbacks.setContainerOpen = [this](bool visible, bool)
    {
        shown = visible;
        panel.setVisible(visible);
        if (hooks.relayout)
            hooks.relayout();
    };
    callbacks.setContainerContent = [this](juce::Component* component)
    {
        if (component != nullptr)
            layer.addAndMakeVisible(component);
    };
    // The flag is cleared before updateVisibility, which reads it for the button's text. The
    // host's layout follows, once the panel is back in its docked form.
    callbacks.onReattached = [this]
    {
        panel.detached = false;
        if (hooks.refreshKeyRouting)
            hooks.refreshKeyRouting();
        panel.updateVisibility();
        if (hooks.relayout)
            hooks.relayout();
    };
    callbacks.setTransitionFlag = [this](bool on) { dockBusy = on; };
    callbacks.setToggleEnabled = [this](bool on)
    {
        if (hooks.setEditEnabled)
            hooks.setEditEnabled(on);
    };
    callbacks.label = {};
    ovk::trevane::runCanonicalReattach(callbacks);
}

// The drop is handled in a later message, so the window's drag callback has returned before the
// panel is taken out of it.
void SoundPanelDock::requestBoardDrop()
{
    rememberSize();
    juce::MessageManager::callAsync(
        [this, weak = std::weak_ptr<bool>(alive)]
        {
            const auto live = weak.lock();
            if (live == nullptr || !*live || dockController == nullptr ||
                !dockController->isDetachedWindowInDropZone())
                return;
            feedback(false);
            if (isDetached())
            {
                // Raised before the window gives the panel up, so rememberSize records nothing
                // halfway; reattachContent hands the library the setter for it.
                dockBusy = true;
                popOut->reattach();
                reattachContent();
            }
        });
}

// Both the position and the zone are in the layer's coordinates. Before the first toggle there is
// no controller, so every drag is refused.
bool SoundPanelDock::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) const
{
    if (dockController == nullptr || !dropZone().contains(details.localPosition))
        return false;
    return dockController->isInterestedInDragSource(details, dragDescription);
}

void SoundPanelDock::itemDragEnter()
{
    if (dockController != nullptr)
        dockController->itemDragEnter();
}

void SoundPanelDock::itemDragExit()
{
    if (dockController != nullptr)
        dockController->itemDragExit();
}

// Claims the board's points only while the window is being dragged; at other times they go to
// whatever lies there.
bool SoundPanelDock::takesPointWhileDragging(juce::Point<int> local) const
{
    return popOut != nullptr && popOut->isBeingDragged() && dropZone().contains(local);
}

void SoundPanelDock::tick()
{
    if (dockController != nullptr)
        dockController->tick();
}

// Repeated calls with the same state stop here, so the hook and the repaint run once per change.
void SoundPanelDock::feedback(bool on)
{
    if (on == armed)
        return;
    armed = on;
    if (hooks.boardDropArmed)
        hooks.boardDropArmed(on);
    layer.repaint();
}
} // namespace pomwick::ui
