/*
 * Shows one content component according to an openness between 0 and 1, and draws an outline while
 * a drop zone is active. setOpen() picks the target; the timer then moves the openness towards it,
 * updates the content and calls onOpenChanged_ on arrival, whereas without animation all of that
 * happens at once. Animation and drop zone share the timer, so neither may stop it while the other
 * needs it.
 */
#include "ovk/trevane/IrisAperture.h"

#include "ovk/trevane/detachable/DetachableTheme.h"

#include <algorithm>

namespace ovk::trevane
{
namespace
{
constexpr int frameHz = 60;
constexpr float openingPerFrame = 0.12f;
} // namespace

IrisAperture::IrisAperture() = default;

IrisAperture::~IrisAperture()
{
    stopTimer();
}

void IrisAperture::showContentForOpenness()
{
    if (content_ == nullptr)
        return;
    const bool visible = openness_ > contentThreshold;
    content_->setVisible(visible);
    // The fade covers the first 0.125 above the threshold, where 0.125 * 8 reaches full alpha.
    if (visible)
        content_->setAlpha(std::min(1.0f, (openness_ - contentThreshold) * 8.0f));
}

void IrisAperture::setContent(juce::Component* content)
{
    if (content == content_)
        return;
    // The old content is only detached, not deleted.
    if (content_ != nullptr)
        removeChildComponent(content_);
    content_ = content;
    if (content_ != nullptr)
    {
        addAndMakeVisible(*content_);
        content_->setVisible(false);
        showContentForOpenness();
    }
    resized();
}

void IrisAperture::setOpen(bool open, bool animate)
{
    // Asking again for the state already requested changes nothing, so it does not cut a running
    // animation short even when `animate` is false.
    if (open == open_)
        return;
    open_ = open;
    targetOpenness_ = open ? 1.0f : 0.0f;
    if (animate)
    {
        animating_ = true;
        startTimerHz(frameHz);
        return;
    }
    animating_ = false;
    if (!dropZoneActive_)
        stopTimer();
    openness_ = targetOpenness_;
    showContentForOpenness();
    repaint();
    if (onOpenChanged_)
        onOpenChanged_(open_);
}

void IrisAperture::setDropZoneActive(bool active)
{
    if (active == dropZoneActive_)
        return;
    dropZoneActive_ = active;
    if (active && !isTimerRunning())
        startTimerHz(frameHz);
    repaint();
}

void IrisAperture::timerCallback()
{
    if (animating_)
    {
        const float delta = targetOpenness_ - openness_;
        // The last step lands exactly on the target, which the equality test below relies on: from
        // 0 to 1, eight steps reach about 0.96 and the ninth sets 1, some 0.15 s at 60 Hz.
        openness_ = std::abs(delta) <= openingPerFrame ? targetOpenness_
                                                       : openness_ + std::copysign(openingPerFrame, delta);
        showContentForOpenness();
        if (openness_ == targetOpenness_)
        {
            animating_ = false;
            if (onOpenChanged_)
                onOpenChanged_(open_);
        }
    }
    if (!animating_ && !dropZoneActive_)
        stopTimer();
    repaint();
}

void IrisAperture::paint(juce::Graphics& g)
{
    if (!dropZoneActive_)
        return;
    g.setColour(detachableColourAt(detachableColour::goldTint));
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(2.0f), 6.0f, 3.0f);
}

void IrisAperture::resized()
{
    apertureDiameter_ = std::min(getWidth(), getHeight());
    if (content_ != nullptr)
        content_->setBounds(getLocalBounds());
}
} // namespace ovk::trevane
