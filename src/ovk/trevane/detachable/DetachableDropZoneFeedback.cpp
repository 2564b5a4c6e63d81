/*
 * Shows or clears the drop-zone highlight on an aperture and a detached window. A getter that
 * finds nothing leaves its half of the pair empty, and setDropZoneFeedback() skips that half, so
 * one side works without the other.
 */
#include "ovk/trevane/detachable/DetachableDropZoneFeedback.h"

#include "ovk/trevane/IrisAperture.h"
#include "ovk/trevane/detachable/DetachableWindow.h"

namespace ovk::trevane
{
DropZoneFeedbackCallbacks makeDropZoneFeedbackCallbacks(const ApertureGetter& aperture,
                                                        const WindowGetter& window)
{
    DropZoneFeedbackCallbacks feedback;
    // The lambda keeps the raw pointer, so the pair must not be used once the aperture is
    // destroyed; the window below is held the same way.
    if (auto* a = aperture ? aperture() : nullptr)
        feedback.setApertureDropZoneActive = [a](bool active) { a->setDropZoneActive(active); };
    if (auto* w = window ? window() : nullptr)
        feedback.setWindowDropZoneHighlight = [w](bool active) { w->setDropZoneHighlight(active); };
    return feedback;
}

std::function<void(bool)> makeDropZoneFeedbackCallback(const ApertureGetter& aperture,
                                                       const WindowGetter& window)
{
    return [aperture, window](bool active)
    { setDropZoneFeedback(makeDropZoneFeedbackCallbacks(aperture, window), active); };
}

void setDropZoneFeedback(const DropZoneFeedbackCallbacks& feedback, bool active)
{
    if (feedback.setApertureDropZoneActive)
        feedback.setApertureDropZoneActive(active);
    if (feedback.setWindowDropZoneHighlight)
        feedback.setWindowDropZoneHighlight(active);
}

void clearDropZoneFeedback(const DropZoneFeedbackCallbacks& feedback)
{
    setDropZoneFeedback(feedback, false);
}
} // namespace ovk::trevane
