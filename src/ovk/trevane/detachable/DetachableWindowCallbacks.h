#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovk::trevane
{
class DetachableWindow;

using WindowGetter = std::function<DetachableWindow*()>;

// Callbacks over a window getter, which they call again at every use: while it
// yields no window they do nothing or return a neutral value (a completion
// handed to them is then dropped unrun).
std::function<bool()> makeIsDetachedChecker(const WindowGetter& window);
std::function<juce::Rectangle<int>()> makeDetachedBoundsGetter(const WindowGetter& window);
std::function<bool()> makeIsDetachedWindowDraggingChecker(const WindowGetter& window);
std::function<void()> makeDetachWindowCallback(const WindowGetter& window);
std::function<void(juce::Component*, juce::Component*)>
makeSetWindowContentCallback(const WindowGetter& window);
std::function<void(std::function<void()>)>
makeRunWindowReattachWithAnimationCallback(const WindowGetter& window);
std::function<void(std::function<void(bool)>)>
makeInstallDetachedChangedHandlerCallback(const WindowGetter& window);
} // namespace ovk::trevane
