/*
 * Lays out a borrowed panel and a drag handle inside a detached window. resized() passes new
 * bounds to the panel at once or arms a delayed call that does so, then places the handle through
 * updateDragHandle(). lastBounds_ filters out calls without a size change, while
 * lastContentResizeMs_ and resizePending_ tie the direct and the delayed path together.
 */
#include "ovk/trevane/detachable/ContentWrapper.h"

#include "ovk/trevane/detachable/DetachableTheme.h"

namespace ovk::trevane
{
ContentWrapper::ContentWrapper(juce::Component* content)
    : content_(content),
      dragHandle_(std::make_unique<DragHandle>())
{
    // The handle is added first and so lies below the panel until resized() brings it to the
    // front.
    addAndMakeVisible(*dragHandle_);
    if (content_ != nullptr)
        addAndMakeVisible(*content_);
}

ContentWrapper::~ContentWrapper()
{
    if (content_ != nullptr)
        removeChildComponent(content_);
    dragHandle_.reset();
}

void ContentWrapper::paint(juce::Graphics& g)
{
    // A frameless window is transparent: the panel paints its own background.
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>();
        window != nullptr && !window->isUsingNativeTitleBar())
        return;
    g.fillAll(detachableColourAt(detachableColour::background));
}

void ContentWrapper::resized()
{
    const auto bounds = getLocalBounds();
    if (bounds != lastBounds_)
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (now - lastContentResizeMs_ >= minimumResizeIntervalMs)
        {
            resizePending_ = false;
            if (content_ != nullptr)
                content_->setBounds(bounds);
            lastContentResizeMs_ = now;
        }
        else if (content_ != nullptr && !resizePending_)
        {
            // After a direct resize at 0 ms, one at 5 ms arms the call for 25 ms and one at 10 ms
            // adds nothing. A direct resize at 18 ms clears the flag, so the delayed call then
            // returns early.
            resizePending_ = true;
            juce::Timer::callAfterDelay(
                trailingResizeDelayMs,
                [safe = juce::Component::SafePointer<ContentWrapper>(this)]
                {
                    auto* self = safe.getComponent();
                    if (self == nullptr || !self->resizePending_ || self->content_ == nullptr)
                        return;
                    self->resizePending_ = false;
                    self->lastContentResizeMs_ = juce::Time::getMillisecondCounterHiRes();
                    // Reads the bounds at this moment, so the resizes skipped meanwhile are
                    // covered by the latest size.
                    self->content_->setBounds(self->getLocalBounds());
                });
        }
        updateDragHandle();
        lastBounds_ = bounds;
    }
    if (dragHandle_ != nullptr)
        dragHandle_->toFront(false);
}

void ContentWrapper::updateDragHandle()
{
    if (dragHandle_ == nullptr)
        return;
    // An empty area means a strip across the top. Otherwise the area is clipped to the wrapper,
    // and one wholly outside gives the handle no size.
    if (dragHandleArea_.getWidth() <= 0 || dragHandleArea_.getHeight() <= 0)
        dragHandle_->setBounds(getLocalBounds().withHeight(defaultHandleHeight));
    else
        dragHandle_->setBounds(getLocalBounds().intersects(dragHandleArea_)
                                   ? getLocalBounds().getIntersection(dragHandleArea_)
                                   : juce::Rectangle<int>());
}
} // namespace ovk::trevane
