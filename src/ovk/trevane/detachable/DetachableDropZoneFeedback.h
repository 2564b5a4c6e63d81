#pragma once

#include "ovk/trevane/detachable/DetachableApertureCallbacks.h"
#include "ovk/trevane/detachable/DetachableWindowCallbacks.h"

#include <functional>

namespace ovk::trevane
{
// The default drop-zone feedback: the aperture marks itself, the window shows
// "Release to Dock".
struct DropZoneFeedbackCallbacks
{
    std::function<void(bool)> setApertureDropZoneActive;
    std::function<void(bool)> setWindowDropZoneHighlight;
};

// Calls both getters once, now: the pair reaches the aperture and window found
// at this moment, so make it anew for each use.
DropZoneFeedbackCallbacks makeDropZoneFeedbackCallbacks(const ApertureGetter& aperture,
                                                        const WindowGetter& window);
// A feedback that finds the current aperture and window at every call.
std::function<void(bool)> makeDropZoneFeedbackCallback(const ApertureGetter& aperture,
                                                       const WindowGetter& window);
void setDropZoneFeedback(const DropZoneFeedbackCallbacks& feedback, bool active);
void clearDropZoneFeedback(const DropZoneFeedbackCallbacks& feedback);
} // namespace ovk::trevane
