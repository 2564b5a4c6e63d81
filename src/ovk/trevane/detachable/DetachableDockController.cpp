/*
 * Decides when a torn-off panel docks back, and builds the callbacks that decision runs on. The
 * owner has to call tick() repeatedly: with the gate open it tests the window's centre against a
 * circle around the aperture, updates the highlight and fires onDock when a drag has just ended
 * inside. The free functions supply that circle and wire the controller to a window and an
 * aperture through getters, which are asked again on later ticks.
 */
#include "ovk/trevane/detachable/DetachableDockController.h"

#include "ovk/trevane/IrisAperture.h"
#include "ovk/trevane/detachable/DetachableDropZoneFeedback.h"
#include "ovk/trevane/detachable/DetachablePanelWorkflow.h"

#include <cmath>

namespace ovk::trevane
{
namespace
{
constexpr float apertureMargin = 150.0f;
}

DetachableDockController::DetachableDockController(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

// A missing isEnabled or isDetached callback keeps the gate shut, just like one that returns
// false.
bool DetachableDockController::gateOpen() const
{
    return callbacks_.isEnabled && callbacks_.isEnabled() && callbacks_.isDetached && callbacks_.isDetached();
}

void DetachableDockController::feedback(bool active) const
{
    if (callbacks_.dropZoneFeedback)
    {
        callbacks_.dropZoneFeedback(active);
        return;
    }
    if (callbacks_.secondaryFeedback)
        callbacks_.secondaryFeedback(active);
    if (callbacks_.tertiaryFeedback)
        callbacks_.tertiaryFeedback(active);
}

bool DetachableDockController::isInterestedInDragSource(const juce::DragAndDropTarget::SourceDetails& details,
                                                        const juce::String& expected) const
{
    return gateOpen() && details.description.toString() == expected;
}

void DetachableDockController::itemDragEnter()
{
    if (!gateOpen())
        return;
    if (callbacks_.dropZoneFeedback)
        callbacks_.dropZoneFeedback(true);
    else if (callbacks_.secondaryFeedback)
        callbacks_.secondaryFeedback(true);
}

// Not gated, so a highlight can still be cleared after the panel was docked or disabled.
void DetachableDockController::itemDragExit()
{
    feedback(false);
}

void DetachableDockController::tick()
{
    if (!gateOpen())
    {
        feedback(false);
        // dockFired_ is reset here alone, so after one dock the next needs a tick with the gate
        // shut in between.
        wasDragging_ = false;
        dockFired_ = false;
        return;
    }
    const bool inZone = isDetachedWindowInDropZone();
    bool dragging = callbacks_.isDragging ? callbacks_.isDragging() : false;
    feedback(inZone);
    // A release is the change from dragging at the last tick to not dragging at this one. A window
    // that merely rests in the zone has wasDragging_ false and does not dock.
    if (!dragging && wasDragging_ && inZone && !dockFired_)
    {
        feedback(false);
        // Set before the call, so a tick made from inside onDock cannot fire a second dock.
        dockFired_ = true;
        if (callbacks_.onDock)
            callbacks_.onDock();
        dragging = false;
    }
    wasDragging_ = dragging;
}

bool DetachableDockController::isDetachedWindowInDropZone() const
{
    if (!gateOpen())
        return false;
    // A custom test replaces the circle; neither the bounds nor the zone is then asked for.
    if (callbacks_.isInDropZone)
        return callbacks_.isInDropZone();
    if (!callbacks_.getDetachedBounds)
        return false;
    const auto b = callbacks_.getDetachedBounds();
    if (b.getWidth() < 1 || b.getHeight() < 1 || !callbacks_.getDropZone)
        return false;
    const auto z = callbacks_.getDropZone();
    // Written as a negated comparison so that a NaN radius is rejected too.
    if (!z.valid || !(z.radius > 0.0f))
        return false;
    const int dx = (b.getX() + b.getWidth() / 2) - z.centre.x;
    const int dy = (b.getY() + b.getHeight() / 2) - z.centre.y;
    // The float products avoid the overflow that int products could have for distant points. The
    // rim itself is outside: with radius 250 a centre 200 px away is in, one exactly 250 px away
    // is not.
    return z.radius > std::sqrt(static_cast<float>(dx) * static_cast<float>(dx) +
                                static_cast<float>(dy) * static_cast<float>(dy));
}

DetachableDockController::DropZone makeApertureDropZone(juce::Rectangle<int> bounds, int apertureSize,
                                                        float scale, float margin)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return {};
    DetachableDockController::DropZone zone;
    zone.centre = {bounds.getX() + bounds.getWidth() / 2, bounds.getY() + bounds.getHeight() / 2};
    // The scale stretches the margin, not the aperture: size 200 and margin 150 give 150 + 100 =
    // 250 at scale 1, and 300 + 100 = 400 at scale 2.
    zone.radius = scale * margin + static_cast<float>(apertureSize) * 0.5f;
    zone.valid = zone.radius > 0.0f;
    return zone;
}

std::function<DetachableDockController::DropZone()>
makeApertureDropZoneCallback(const ApertureGetter& aperture, std::function<bool()> isDropZoneEnabled,
                             std::function<float()> dropZoneScale)
{
    return
        [aperture, isDropZoneEnabled = std::move(isDropZoneEnabled), dropZoneScale = std::move(dropZoneScale)]
    {
        // A missing isDropZoneEnabled turns the zone off, whereas a missing dropZoneScale below
        // means scale 1.
        if (!isDropZoneEnabled || !isDropZoneEnabled())
            return DetachableDockController::DropZone{};
        auto* a = aperture ? aperture() : nullptr;
        if (a == nullptr)
            return DetachableDockController::DropZone{};
        const float scale = dropZoneScale ? dropZoneScale() : 1.0f;
        // These are screen coordinates, so getDetachedBounds has to report the window in them too.
        return makeApertureDropZone(a->getScreenBounds(), a->apertureDiameter_, scale, apertureMargin);
    };
}

DetachableDockController::Callbacks
makeDetachableDockControllerCallbacks(std::function<bool()> isEnabled, const WindowGetter& window,
                                      const ApertureGetter& aperture, std::function<bool()> isDropZoneEnabled,
                                      std::function<float()> dropZoneScale, std::function<void()> onDock)
{
    DetachableDockController::Callbacks callbacks;
    callbacks.isEnabled = std::move(isEnabled);
    callbacks.isDetached = makeIsDetachedChecker(window);
    callbacks.getDetachedBounds = makeDetachedBoundsGetter(window);
    callbacks.isDragging = makeIsDetachedWindowDraggingChecker(window);
    callbacks.getDropZone =
        makeApertureDropZoneCallback(aperture, std::move(isDropZoneEnabled), std::move(dropZoneScale));
    callbacks.dropZoneFeedback = makeDropZoneFeedbackCallback(aperture, window);
    callbacks.onDock = std::move(onDock);
    return callbacks;
}

std::unique_ptr<DetachableDockController>
makeCanonicalDetachableDockController(const CanonicalDetachableDockControllerConfig& config)
{
    auto onDock =
        makeCanonicalDockReattachTrigger(config.window, config.transitionFlag, config.completeReattach);
    auto callbacks = makeDetachableDockControllerCallbacks(config.isEnabled, config.window, config.aperture,
                                                           config.isDropZoneEnabled, config.dropZoneScale,
                                                           std::move(onDock));
    callbacks.isInDropZone = config.isInDropZone;
    // Tested first because assigning an empty function would wipe out the default feedback.
    if (config.dropZoneFeedback)
        callbacks.dropZoneFeedback = config.dropZoneFeedback;
    return std::make_unique<DetachableDockController>(std::move(callbacks));
}
} // namespace ovk::trevane
