/*
 * Paints the pulsing docking hint and turns a click on it into onClick_. While the overlay is
 * visible, a timer advances pulsePhase_ and asks for a repaint; paint then takes one strength from
 * pulse(), which combines the phase with the hover and press flags, and derives the alphas of the
 * frames and main text from it. Hiding the overlay stops the timer.
 */
#include "ovk/trevane/detachable/DetachableTheme.h"
#include "ovk/trevane/detachable/DetachableWindow.h"
#include "ovk/ui/adapters/UiThemeKernelAdapter.h"

#include <algorithm>
#include <cmath>

namespace ovk::trevane
{
namespace
{
constexpr float twoPi = 6.2831855f;
// A full turn takes about 79 ticks, so at 60 Hz one pulse lasts roughly 1.3 seconds.
constexpr float phaseStep = 0.08f;
constexpr int pulseHz = 60;
constexpr ovk::ui::kernel::TextRole titleRole = 1;
constexpr ovk::ui::kernel::TextRole hintRole = 3;
} // namespace

using Overlay = DetachableWindow::DetachedDocumentWindow::DropZoneOverlay;

Overlay::DropZoneOverlay()
{
    setOpaque(false);
    // The overlay takes the clicks itself, so they don't reach the panel beneath it.
    setInterceptsMouseClicks(true, false);
}

void Overlay::mouseEnter(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    hovered_ = true;
    repaint();
}

void Overlay::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    hovered_ = false;
    repaint();
}

void Overlay::mouseDown(const juce::MouseEvent&)
{
    pressed_ = true;
    repaint();
}

void Overlay::mouseUp(const juce::MouseEvent& e)
{
    pressed_ = false;
    repaint();
    // Releasing outside the overlay cancels the click.
    if (getLocalBounds().contains(e.getPosition()) && onClick_)
        onClick_();
}

void Overlay::visibilityChanged()
{
    if (isVisible())
    {
        // Each showing starts from the same point, where pulse() gives 0.5.
        pulsePhase_ = 0.0f;
        startTimerHz(pulseHz);
    }
    else
        stopTimer();
}

void Overlay::timerCallback()
{
    pulsePhase_ += phaseStep;
    // Subtracting a turn keeps the remainder, so the wave runs on without a jump: 6.32 becomes
    // about 0.037.
    if (pulsePhase_ > twoPi)
        pulsePhase_ -= twoPi;
    repaint();
}

// At rest the value swings between 0.3 and 0.7. Hovering lifts that to 0.45 to 0.85, and a press
// holds it steady at 0.95, above both.
float Overlay::pulse() const
{
    if (pressed_)
        return 0.95f;
    const float p = 0.5f + 0.2f * std::sin(pulsePhase_);
    return hovered_ ? std::min(p + 0.15f, 0.85f) : p;
}

void Overlay::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float p = pulse();
    const auto gold = detachableColourAt(detachableColour::gold);
    const auto tint = detachableColourAt(detachableColour::goldTint);

    g.setColour(juce::Colours::black.withAlpha(pressed_ ? 0.7f : 0.6f));
    g.fillRect(bounds);
    // Shrinks the bounds on all sides: 300 by 290 inset by 8 gives 284 by 274. An overlay smaller
    // than twice the inset gives a size of zero, not a negative one.
    const auto inset = [&bounds](float by)
    {
        return juce::Rectangle<float>(bounds.getX() + by, bounds.getY() + by,
                                      std::max(0.0f, bounds.getWidth() - 2.0f * by),
                                      std::max(0.0f, bounds.getHeight() - 2.0f * by));
    };
    g.setColour(tint.withAlpha(p));
    g.drawRect(inset(2.0f), 5.0f);
    g.setColour(gold.withAlpha(0.9f * p));
    g.drawRect(inset(8.0f), 2.0f);

    const auto& theme = defaultDetachableKernelTheme();
    const float x = bounds.getX();
    const float y = bounds.getY();
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    // The middle of the height: 200 for an overlay 400 high at y 0. Below a height of 40 it stays
    // 20 under the top edge.
    const float cy = y + 20.0f + std::max(0.0f, h - 40.0f) / 2.0f;
    const float textWidth = std::max(0.0f, w - 40.0f);
    g.setFont(ovk::ui::adapters::makeFont(theme, titleRole, 1.0f));
    // Kept brighter than the frames, at 0.5 to 0.9 while at rest. The cap matters on a press,
    // where 0.2 + 0.95 would exceed the valid alpha of 1.
    g.setColour(juce::Colours::white.withAlpha(std::min(1.0f, 0.2f + p)));
    g.drawText("Release to Dock", juce::Rectangle<float>(x + 20.0f, cy - 20.0f, textWidth, 30.0f),
               juce::Justification::centred, true);
    g.setColour(tint.withAlpha(p));
    g.drawText(juce::String::fromUTF8("\xe2\x86\x93"),
               juce::Rectangle<float>(x + 20.0f, cy + 15.0f, textWidth, 35.0f), juce::Justification::centred,
               true);
    g.setFont(ovk::ui::adapters::makeFont(theme, hintRole, 1.0f));
    g.setColour(detachableColourAt(detachableColour::hint).withAlpha(0.7f));
    // Tied to the bottom edge, not to cy: the 20-pixel line leaves 5 pixels beneath it.
    g.drawText("or drag away to cancel", juce::Rectangle<float>(x, y + h - 25.0f, w, 20.0f),
               juce::Justification::centred, true);
}
} // namespace ovk::trevane
