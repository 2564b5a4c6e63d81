#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovk::trevane
{
class DetachableDockController;
class DetachableWindow;
} // namespace ovk::trevane

namespace pomwick::ui
{
class HelpHub;
class SoundPanel;

// The sound panel's pop-out window and its way back: the placement button pops the panel out into a
// window of its own and docks it again; the window's close box, Escape in the panel and a drop of the
// window on the chalkboard dock it too. The layer that carries the panel owns this and the panel; the
// window never owns the panel and is destroyed first.
class SoundPanelDock
{
public:
    static constexpr const char* windowTitle = "Pomwick Tumblet - Sound editor";
    static constexpr const char* dragDescription = "detached-window-dock";
    static constexpr int minimumWidth = 640;
    static constexpr int minimumHeight = 222;
    static constexpr int dragStartDistance = 6;

    // What the dock asks of the layer it serves.
    struct Layer
    {
        std::function<void(bool)> setEditEnabled;         // the strip's edit button
        std::function<void()> relayout;                   // the layer's resized() and repaint()
        std::function<void()> refreshKeyRouting;          // the editor's key listener follows the panel
        std::function<juce::Rectangle<int>()> chalkboard; // in layer coordinates
        std::function<void(bool)> boardDropArmed;         // the editor's chalkboard shows the dock feedback
    };

    SoundPanelDock(SoundPanel& panel, juce::Component& layer, Layer hooks);
    ~SoundPanelDock();

    void toggle();
    void reattachContent();
    void requestBoardDrop();

    // The layer's drag-and-drop target and hit test, and its 60 Hz tick.
    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details) const;
    void itemDragEnter();
    void itemDragExit();
    // True when the layer should take the point because the window is dragged over the drop zone.
    bool takesPointWhileDragging(juce::Point<int> local) const;
    void tick();
    void rememberSize();

    // The chalkboard less 5 px on every side, in layer coordinates.
    juce::Rectangle<int> dropZone() const;

    bool isDetached() const;
    bool panelShown() const { return shown; }
    bool dropArmed() const { return armed; }
    juce::Rectangle<int> rememberedSize() const { return detachedSize; }
    ovk::trevane::DetachableWindow* window() const { return popOut.get(); }
    HelpHub* panelHelp() const { return help.get(); }

private:
    void cancelBoundaryDrag();
    void feedback(bool on);
    void createWindow();
    // The window's drag area is the header's drag-area cell.
    void followHeader();
    void keepContentMinimum();
    bool windowInDropZone() const;

    SoundPanel& panel;
    juce::Component& layer;
    Layer hooks;
    std::unique_ptr<ovk::trevane::DetachableWindow> popOut;
    std::unique_ptr<ovk::trevane::DetachableDockController> dockController;
    std::unique_ptr<HelpHub> help;
    juce::Rectangle<int> detachedSize;
    bool detachedSizeKnown = false;
    bool dockBusy = false;
    bool shown = false;
    bool armed = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace pomwick::ui
