/*
 * Turns the editor's size into the header's rectangles, and elapsed time into the strength of the
 * cloud's ticks. Fixed positions are in header units times one capped scale. The title parts start
 * at the left edge, while the settings, history and A/B boxes are chained leftwards from the right
 * edge. The preset row and the cloud get what is left between them, so their boxes must be
 * resolved last.
 */
#include "pomwick/editor/PrimaryHeaderLayout.h"

#include "pomwick/controls/PaperStyle.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// Measured at the unscaled size and rounded up, so the result is in header units and the caller
// multiplies it by the scale.
float textWidth(const juce::String& text)
{
    return std::ceil(PaperStyle::font(51.0f).getStringWidthFloat(text));
}
} // namespace

PrimaryHeaderLayout resolvePrimaryHeaderLayout(int width, int height)
{
    PrimaryHeaderLayout l;
    // Without a usable size both scales stay 0 and the rectangles stay empty.
    if (width <= 0 || height <= 0)
        return l;
    const auto w = static_cast<float>(width);
    // A 2360 x 1292 editor gives a raw scale of 2 but a scale of 1.25, so the header stops growing
    // while the raw value still follows the window.
    l.rawScale = std::min(static_cast<float>(height) / 646.0f, w / 1180.0f);
    const float s = l.scale = std::min(l.rawScale, 1.25f);
    const float t = textWidth("Pomwick Tumblet");
    const float b = textWidth("!");
    const float f = textWidth("Pomwick");

    l.title = {36.0f * s, 18.0f * s, t * s, 57.0f * s};
    l.maker = {36.0f * s, 77.0f * s, 250.0f * s, 18.0f * s};
    l.bang = {36.0f * s + t * s + 4.0f * s, 18.0f * s, (b + 4.0f) * s, 57.0f * s};
    l.firstWord = {36.0f * s, 18.0f * s, std::max(f * s, 0.0f), 57.0f * s};
    l.titleWord = {36.0f * s, s, std::max(f * s, 0.0f), 27.0f * s};
    l.bounds = {0.0f, 0.0f, w, 113.0f * s};
    l.settings = {w - 36.0f * s - 110.0f * s, 30.5f * s, 110.0f * s, 32.0f * s};
    l.history = {l.settings.getX() - 12.0f * s - 62.0f * s, 32.5f * s, 62.0f * s, 28.0f * s};
    l.ab = {l.history.getX() - 12.0f * s - 62.0f * s, 32.5f * s, 62.0f * s, 28.0f * s};

    const float left = std::max(l.maker.getRight(), l.bang.getRight()) + 24.0f * s;
    const float available = std::max((l.ab.getX() - 12.0f * s) - left, 0.0f);
    // The row takes at most 254 units and is centred in the free span; in a narrower span it
    // shrinks, and the preset name gives up the width because the arrows keep their 26 units.
    const float row = std::min(available, 254.0f * s);
    const float x0 = left + std::max(available - row, 0.0f) / 2.0f;
    l.previous = {x0, 30.5f * s, 26.0f * s, 32.0f * s};
    l.preset = {x0 + 30.0f * s, 30.5f * s, std::max(row - 60.0f * s, 0.0f), 32.0f * s};
    l.next = {x0 + row - 26.0f * s, 30.5f * s, 26.0f * s, 32.0f * s};

    const float right = x0 + row;
    // The cloud sits halfway between the row and the A/B box with at least 10 units free on each
    // side. Under 40 units wide it stays empty, so it first appears when the free span reaches 350
    // units: (350 - 254) / 2 + 12 - 20 = 40.
    const float cw = std::min(l.ab.getX() - right - 20.0f * s, 76.0f * s);
    if (cw >= 40.0f * s)
        l.cloud = juce::Rectangle<float>(cw, cw / 2.0f).withCentre({(right + l.ab.getX()) / 2.0f, 72.5f * s});
    return l;
}

juce::Rectangle<float> PrimaryHeaderLayout::cloudTarget() const
{
    const float s = scale;
    return {cloud.getX() - 4.0f * s, cloud.getY() - 4.0f * s, std::max(0.0f, cloud.getWidth() + 8.0f * s),
            std::max(0.0f, cloud.getHeight() + 8.0f * s)};
}

std::array<float, 2> cloudTicks(float seconds, bool reducedMotion)
{
    const float duration = reducedMotion ? 0.15f : 0.45f;
    const float e = seconds / duration;
    // Written as a negated comparison so that a NaN time also ends the ticks.
    if (!(e < 1.0f))
        return {0.0f, 0.0f};
    const float u = std::max(e, 0.0f);
    if (reducedMotion)
        return {1.0f - u, 1.0f - u};
    // Three sine cycles under a falling envelope: the positive halves light the right tick and the
    // negative ones the left, so they alternate, right first. At u = 1/12 the sine is 1 and the
    // right tick is about 0.88.
    const float w = std::sin(6.0f * juce::MathConstants<float>::pi * u) * std::pow(1.0f - u, 1.5f);
    return {std::max(-w, 0.0f), std::max(w, 0.0f)};
}
} // namespace pomwick::ui
