/*
 * Moves a borrowed panel between its owner's component tree and a window built for it, and keeps
 * the settings that outlive each such window. detach takes the panel from its parent, then
 * createDetachedWindow builds the window, hands it the stored settings and places it; reattach
 * undoes this and reports the change through onDetachedChanged_. Several setters also push their
 * value into a live window. The animated way back runs on timer callbacks, which check alive_ and
 * windowGeneration_ at every step because the owner or the window may have gone in between.
 */
#include "ovk/trevane/detachable/DetachableWindow.h"

#include <algorithm>

namespace ovk::trevane
{
namespace
{
// The shared state of one fade; it lives until the fade's last step has run.
struct AnimationState
{
    float alpha = 1.0f;
    int stepsRemaining = DetachableWindow::fadeSteps;
    std::function<void()> onComplete;
    DetachableWindow* owner = nullptr;
    juce::Component* fadingWindow = nullptr;
    std::uint64_t fadingGeneration = 0;
    // One ninth per step, so nine steps take alpha from 1 to about 0.
    float alphaStep = 1.0f / static_cast<float>(DetachableWindow::fadeSteps);
    int stepDelayMs = DetachableWindow::fadeStepDelayMs;
    std::shared_ptr<bool> alive;
    std::shared_ptr<std::function<void()>> step;
};
} // namespace

DetachableWindow::DetachableWindow(juce::String title) : title_(std::move(title)) {}

// Clears the flag shared with pending fade steps, so that they return before touching this object.
// onDetachedChanged_ is not run from here.
DetachableWindow::~DetachableWindow()
{
    *alive_ = false;
    if (detachedWindow_ != nullptr)
    {
        detachedWindow_->onBoundsChanged_ = nullptr;
        detachedWindow_->setVisible(false);
        detachedWindow_.reset();
    }
}

// While detached, the swap is a full reattach and detach, so onDetachedChanged_ runs with false
// and, if the new content isn't null, again with true. A null content ends docked, because detach
// refuses to start without a panel.
void DetachableWindow::setContent(juce::Component* content, juce::Component* secondaryContent)
{
    if (detached_)
    {
        // Must run before the pointers change: reattach takes content_ out of the wrapper and has
        // to see the old panel.
        reattach();
        content_ = content;
        secondaryContent_ = secondaryContent;
        detach();
        return;
    }
    content_ = content;
    secondaryContent_ = secondaryContent;
}

void DetachableWindow::detach()
{
    if (detached_ || content_ == nullptr)
        return;
    if (auto* parent = content_->getParentComponent())
        parent->removeChildComponent(content_);
    detached_ = true;
    createDetachedWindow();
    if (detachedWindow_ != nullptr)
    {
        content_->setVisible(true);
        // Direct children are shown along with the panel, including those that were hidden while
        // it was docked.
        for (auto* child : content_->getChildren())
            child->setVisible(true);
        content_->repaint();
    }
    if (onDetachedChanged_)
        onDetachedChanged_(true);
}

void DetachableWindow::createDetachedWindow()
{
    if (content_ == nullptr)
        return;
    // Raised for each window, so a fade begun on an earlier one finds a different number and
    // leaves this one alone.
    ++windowGeneration_;
    // The constructor already sizes and shows the window; the code below only configures and moves
    // it. The title bar choice and default size are read just here, so changing them affects the
    // next detach, not a live window.
    detachedWindow_ = std::make_unique<DetachedDocumentWindow>(
        title_, content_, [this] { reattach(); }, minimumSize_, defaultSize_, useNativeTitleBar_);
    auto& window = *detachedWindow_;
    if (auto* wrapper = window.contentWrapper_.get())
    {
        wrapper->dragHandleArea_ = dragHandleArea_;
        wrapper->updateDragHandle();
        if (wrapper->dragHandle_ != nullptr)
            wrapper->dragHandle_->dragStartDistance_ = std::max(0, dragStartDistance_);
    }
    // Looks up onDragEnded_ when the drag ends, so a handler assigned after detaching is still
    // used.
    window.setDragEnded(
        [this]
        {
            if (onDragEnded_)
                onDragEnded_();
        });
    // Installed after construction, so the constructor's own sizing and centring is not recorded.
    // Bounds below the minimum in either direction are ignored: with a minimum of 300 by 290, a
    // window of 280 by 400 leaves the last value in place.
    window.onBoundsChanged_ = [this](const juce::Rectangle<int>& bounds)
    {
        if (bounds.getWidth() >= minimumSize_.x && bounds.getHeight() >= minimumSize_.y)
            lastWindowBounds_ = bounds;
    };

    const int w = window.getWidth();
    const int h = window.getHeight();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    // Only the position comes from the remembered bounds; the size stays as the constructor chose
    // it. The position is pulled into the display's user area: if that spans x 0 to 1920 and the
    // window is 500 wide, a remembered x of 1600 becomes 1420 and one of -50 becomes 0.
    if (lastWindowBounds_.getWidth() > 0 && lastWindowBounds_.getHeight() > 0)
    {
        if (const auto* display = displays.getDisplayForRect(lastWindowBounds_))
        {
            const auto u = display->userArea;
            const int x = lastWindowBounds_.getX() < u.getX()
                              ? u.getX()
                              : std::min(lastWindowBounds_.getX(), u.getRight() - w);
            const int y = lastWindowBounds_.getY() < u.getY()
                              ? u.getY()
                              : std::min(lastWindowBounds_.getY(), u.getBottom() - h);
            window.setTopLeftPosition(x, y);
            return;
        }
    }
    // Reached without remembered bounds, or when no display is found for them. In a 1920 by 1040
    // area at the origin, a 500 by 400 window goes to (710, 320).
    if (const auto* primary = displays.getPrimaryDisplay())
    {
        const auto u = primary->userArea;
        window.setTopLeftPosition(u.getX() + (u.getWidth() - w) / 2, u.getY() + (u.getHeight() - h) / 2);
    }
}

void DetachableWindow::reattach()
{
    if (!detached_ || content_ == nullptr)
        return;
    if (detachedWindow_ != nullptr)
    {
        // Hiding the window must not be recorded as a move.
        detachedWindow_->onBoundsChanged_ = nullptr;
        if (auto* wrapper = detachedWindow_->contentWrapper_.get())
        {
            wrapper->resizePending_ = false;
            // Both links to the panel, as child and as pointer, are cut before the wrapper is
            // deleted with the window.
            wrapper->removeChildComponent(content_);
            wrapper->content_ = nullptr;
        }
        detachedWindow_->setVisible(false);
        detachedWindow_.reset();
    }
    // Both fields are reset before the callback, so its handler sees the docked state and can
    // supply a new position through setInitialWindowBounds.
    detached_ = false;
    lastWindowBounds_ = {};
    if (onDetachedChanged_)
        onDetachedChanged_(false);
}

void DetachableWindow::reattachWithAnimation(std::function<void()> onComplete)
{
    // With no window to fade, the completion runs at once, so a caller can rely on it whether
    // docked or detached.
    if (!detached_ || detachedWindow_ == nullptr)
    {
        if (onComplete)
            onComplete();
        return;
    }
    if (!animateReattach_)
    {
        reattach();
        if (onComplete)
            onComplete();
        return;
    }

    // A second call during a fade starts another on the same window. Whichever ends first
    // reattaches, and the other then finds no window and runs just its completion.
    detachedWindow_->setAlpha(1.0f);
    auto state = std::make_shared<AnimationState>();
    state->onComplete = std::move(onComplete);
    state->owner = this;
    state->fadingWindow = detachedWindow_.get();
    state->fadingGeneration = windowGeneration_;
    state->alive = alive_;
    // The state owns the step, so a step that owned the state in return would form a cycle and
    // neither would be freed.
    state->step = std::make_shared<std::function<void()>>();
    // The step holds the state only weakly; the pending timer callback holds it
    // strongly.
    *state->step = [weak = std::weak_ptr<AnimationState>(state)]
    {
        const auto s = weak.lock();
        // The flag is tested before owner is used, since owner dangles once the DetachableWindow
        // is destroyed.
        if (s == nullptr || !*s->alive)
            return;
        auto* current = s->owner->detachedWindow_.get();
        if (current == nullptr || current != s->fadingWindow ||
            s->owner->windowGeneration_ != s->fadingGeneration)
        {
            if (s->onComplete)
                s->onComplete();
            return;
        }
        // Runs from 9 down to 1. The first eight steps set alpha to 8/9, 7/9 and so on to 1/9 and
        // schedule the next; the ninth falls through to the reattach, about 144 ms after the
        // start.
        const int before = s->stepsRemaining;
        s->alpha -= s->alphaStep;
        --s->stepsRemaining;
        if (before >= 2 && s->alpha > 0.0f)
        {
            current->setAlpha(s->alpha);
            juce::Timer::callAfterDelay(s->stepDelayMs, [s] { (*s->step)(); });
            return;
        }
        current->setAlpha(0.0f);
        // onDetachedChanged_ runs inside this call, hence before the completion. The local s keeps
        // the completion alive meanwhile.
        s->owner->reattach();
        if (s->onComplete)
            s->onComplete();
    };
    juce::Timer::callAfterDelay(state->stepDelayMs, [state] { (*state->step)(); });
}

// Also changes which bounds the window's callback records, as that compares against minimumSize_
// at each move or resize.
void DetachableWindow::setMinimumSize(int width, int height)
{
    minimumSize_ = {width, height};
    if (detachedWindow_ != nullptr)
        detachedWindow_->setResizeLimits(width, height, maximumWindowSize, maximumWindowSize);
}

void DetachableWindow::setDefaultSize(int width, int height)
{
    defaultSize_ = {width, height};
}

void DetachableWindow::setDragHandleArea(juce::Rectangle<int> area)
{
    dragHandleArea_ = area;
    if (detachedWindow_ != nullptr && detachedWindow_->contentWrapper_ != nullptr)
    {
        detachedWindow_->contentWrapper_->dragHandleArea_ = area;
        detachedWindow_->contentWrapper_->updateDragHandle();
    }
}

// Zero lets a drag begin on the press itself; a larger value asks for that much pointer travel
// first. Negative values count as zero.
void DetachableWindow::setDragStartDistance(int distance)
{
    dragStartDistance_ = std::max(0, distance);
    if (detachedWindow_ != nullptr && detachedWindow_->contentWrapper_ != nullptr &&
        detachedWindow_->contentWrapper_->dragHandle_ != nullptr)
        detachedWindow_->contentWrapper_->dragHandle_->dragStartDistance_ = dragStartDistance_;
}

// Fills an empty slot only, so bounds recorded from a live window are not overwritten by a late
// call.
void DetachableWindow::setInitialWindowBounds(juce::Rectangle<int> bounds)
{
    if (lastWindowBounds_.getWidth() <= 0 || lastWindowBounds_.getHeight() <= 0)
        lastWindowBounds_ = bounds;
}

juce::Rectangle<int> DetachableWindow::getDetachedWindowBounds() const
{
    return detached_ && detachedWindow_ != nullptr ? detachedWindow_->getBounds() : juce::Rectangle<int>();
}

bool DetachableWindow::isBeingDragged() const
{
    return detached_ && detachedWindow_ != nullptr && detachedWindow_->contentWrapper_ != nullptr &&
           detachedWindow_->contentWrapper_->dragHandle_ != nullptr &&
           detachedWindow_->contentWrapper_->dragHandle_->dragging_;
}

// The handle keeps its last position after a drag, so a value here doesn't mean one is in
// progress; isBeingDragged tells that.
std::optional<juce::Point<int>> DetachableWindow::dragScreenPosition() const
{
    if (detachedWindow_ == nullptr || detachedWindow_->contentWrapper_ == nullptr ||
        detachedWindow_->contentWrapper_->dragHandle_ == nullptr)
        return std::nullopt;
    return detachedWindow_->contentWrapper_->dragHandle_->lastScreenPosition_;
}

void DetachableWindow::setDropZoneHighlight(bool highlighted)
{
    if (detachedWindow_ == nullptr || detachedWindow_->dropZoneOverlay_ == nullptr)
        return;
    auto& overlay = *detachedWindow_->dropZoneOverlay_;
    if (highlighted)
    {
        // Sized on each showing, because the window's resized() skips the overlay while it is
        // hidden.
        overlay.setBounds(0, 0, detachedWindow_->getWidth(), detachedWindow_->getHeight());
        overlay.setVisible(true);
        overlay.toFront(false);
    }
    else
        overlay.setVisible(false);
}

// Live bounds take precedence over remembered ones. When neither has a size, only the detached
// flag is written and coordinates already in the state stay as they were.
void DetachableWindow::saveWindowState(juce::ValueTree& state, const juce::String& prefix) const
{
    state.setProperty(prefix + "_detached", detached_, nullptr);
    const auto bounds =
        detached_ && detachedWindow_ != nullptr ? detachedWindow_->getBounds() : lastWindowBounds_;
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;
    state.setProperty(prefix + "_x", bounds.getX(), nullptr);
    state.setProperty(prefix + "_y", bounds.getY(), nullptr);
    state.setProperty(prefix + "_width", bounds.getWidth(), nullptr);
    state.setProperty(prefix + "_height", bounds.getHeight(), nullptr);
}
} // namespace ovk::trevane
