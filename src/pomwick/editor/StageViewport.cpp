/*
 * Maps an editor size to the world rectangle seen through it: the design's paper is stretched to
 * the area and snapped to whole pixels, then one uniform scale fits the world inside.
 */
#include "pomwick/editor/StageViewport.h"

#include <cmath>

namespace pomwick::ui
{
StageViewport resolveStageViewport(int width, int height, float designWidth, float designHeight,
                                   juce::Rectangle<float> designStage, juce::Rectangle<float> world)
{
    if (width <= 0 || height <= 0 || !(designWidth > 0.0f) || !(designHeight > 0.0f))
        return {};
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const auto mapped =
        designStage.transformedBy(juce::AffineTransform::scale(w / designWidth, h / designHeight));
    const juce::Rectangle<float> paper{std::round(mapped.getX()), std::round(mapped.getY()),
                                       std::round(mapped.getWidth()), std::round(mapped.getHeight())};
    const float s = std::min(paper.getWidth() / world.getWidth(), paper.getHeight() / world.getHeight());
    if (!(s > 0.0f) || !std::isfinite(s))
        return {};
    const float ox = (paper.getWidth() - world.getWidth() * s) / 2.0f - world.getX() * s;
    // Compares the design's height at full width with the area: 800 x 600 in 800 x 400 gives 600 >
    // 400, so wider.
    const bool wider = designHeight * w / designWidth > h;
    const float oy =
        wider ? (paper.getHeight() - world.getHeight() * s) / 2.0f - world.getY() * s : -world.getY() * s;
    // A world x lands on pixel paper.x + ox + x * s; solving for pixel 0 gives the framing's
    // corner.
    return {{0, 0, width, height}, {-(paper.getX() + ox) / s, -(paper.getY() + oy) / s, w / s, h / s}};
}
} // namespace pomwick::ui
