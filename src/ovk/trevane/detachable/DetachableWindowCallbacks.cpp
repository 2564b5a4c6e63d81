/*
 * Wraps calls on a DetachableWindow in std::function objects, so that their holders need neither
 * its type nor a lasting pointer to it. Each factory copies the getter into its lambda, which
 * therefore doesn't depend on the reference passed in, and windowOf turns the getter into a
 * pointer at the time of the call.
 */
#include "ovk/trevane/detachable/DetachableWindowCallbacks.h"

#include "ovk/trevane/detachable/DetachableWindow.h"

namespace ovk::trevane
{
namespace
{
// An empty getter counts as having no window; calling an empty std::function would throw.
DetachableWindow* windowOf(const WindowGetter& getter)
{
    return getter ? getter() : nullptr;
}
} // namespace

std::function<bool()> makeIsDetachedChecker(const WindowGetter& window)
{
    return [window]
    {
        auto* w = windowOf(window);
        return w != nullptr && w->isDetached();
    };
}

std::function<juce::Rectangle<int>()> makeDetachedBoundsGetter(const WindowGetter& window)
{
    return [window]
    {
        auto* w = windowOf(window);
        // Empty bounds can mean a missing window object or one that is docked.
        return w != nullptr ? w->getDetachedWindowBounds() : juce::Rectangle<int>();
    };
}

std::function<bool()> makeIsDetachedWindowDraggingChecker(const WindowGetter& window)
{
    return [window]
    {
        auto* w = windowOf(window);
        return w != nullptr && w->isBeingDragged();
    };
}

std::function<void()> makeDetachWindowCallback(const WindowGetter& window)
{
    return [window]
    {
        if (auto* w = windowOf(window))
            w->detach();
    };
}

std::function<void(juce::Component*, juce::Component*)>
makeSetWindowContentCallback(const WindowGetter& window)
{
    return [window](juce::Component* content, juce::Component* secondary)
    {
        if (auto* w = windowOf(window))
            w->setContent(content, secondary);
    };
}

std::function<void(std::function<void()>)>
makeRunWindowReattachWithAnimationCallback(const WindowGetter& window)
{
    return [window](std::function<void()> onComplete)
    {
        if (auto* w = windowOf(window))
            w->reattachWithAnimation(std::move(onComplete));
    };
}

std::function<void(std::function<void(bool)>)>
makeInstallDetachedChangedHandlerCallback(const WindowGetter& window)
{
    return [window](std::function<void(bool)> handler)
    {
        // There is one slot: this replaces an earlier handler, and an empty handler removes it. It
        // is set on the window found now and isn't carried over to a later one.
        if (auto* w = windowOf(window))
            w->onDetachedChanged_ = std::move(handler);
    };
}
} // namespace ovk::trevane
