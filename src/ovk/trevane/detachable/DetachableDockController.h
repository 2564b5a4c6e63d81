#pragma once

#include "ovk/trevane/detachable/DetachableApertureCallbacks.h"
#include "ovk/trevane/detachable/DetachableWindowCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovk::trevane
{
// The logic behind the dock zone of a torn-off panel: the zone test, the
// feedback, and the dock action fired once at the first tick after a drag of
// the window ends inside the zone. Docking is decided on the ticks, not by
// drag-and-drop events: the dragged window itself lies under the pointer.
class DetachableDockController
{
public:
    struct DropZone
    {
        juce::Point<int> centre;
        float radius = 0.0f;
        bool valid = false;
    };

    struct Callbacks
    {
        std::function<bool()> isEnabled;
        std::function<bool()> isDetached;
        std::function<juce::Rectangle<int>()> getDetachedBounds;
        std::function<bool()> isDragging;
        std::function<DropZone()> getDropZone;
        std::function<void(bool)> dropZoneFeedback;
        std::function<void(bool)> secondaryFeedback;
        std::function<void(bool)> tertiaryFeedback;
        std::function<void()> onDock;
        std::function<bool()> isInDropZone;
    };

    explicit DetachableDockController(Callbacks callbacks);

    bool isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details,
                                  const juce::String& expected) const;
    void itemDragEnter();
    void itemDragExit();
    void tick();
    bool isDetachedWindowInDropZone() const;

private:
    bool gateOpen() const;
    void feedback(bool active) const;

    Callbacks callbacks_;
    bool wasDragging_ = false;
    bool dockFired_ = false;
};

DetachableDockController::DropZone makeApertureDropZone(juce::Rectangle<int> bounds, int apertureSize,
                                                        float scale, float margin);
std::function<DetachableDockController::DropZone()>
makeApertureDropZoneCallback(const ApertureGetter& aperture, std::function<bool()> isDropZoneEnabled,
                             std::function<float()> dropZoneScale);
DetachableDockController::Callbacks
makeDetachableDockControllerCallbacks(std::function<bool()> isEnabled, const WindowGetter& window,
                                      const ApertureGetter& aperture, std::function<bool()> isDropZoneEnabled,
                                      std::function<float()> dropZoneScale, std::function<void()> onDock);

struct CanonicalDetachableDockControllerConfig
{
    std::function<bool()> isEnabled;
    std::function<bool()> isDropZoneEnabled;
    WindowGetter window;
    ApertureGetter aperture;
    std::function<float()> dropZoneScale;
    bool* transitionFlag = nullptr;
    std::function<void()> completeReattach;
    std::function<bool()> isInDropZone;
    std::function<void(bool)> dropZoneFeedback;
};

std::unique_ptr<DetachableDockController>
makeCanonicalDetachableDockController(const CanonicalDetachableDockControllerConfig& config);
} // namespace ovk::trevane
