/*
 * Lets JUCE apply the size limits first, then corrects a window that is more than twice as wide as
 * high.
 */
#include "pomwick/editor/MainResizePolicy.h"

#include <cmath>

namespace pomwick::ui
{
MainResizePolicy::MainResizePolicy()
{
    setSizeLimits(960, 640, 1888, 1392);
}

void MainResizePolicy::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                   const juce::Rectangle<int>& limits, bool stretchingTop,
                                   bool stretchingLeft, bool stretchingBottom, bool stretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, stretchingTop, stretchingLeft,
                                                  stretchingBottom, stretchingRight);
    const int width = bounds.getWidth();
    const int height = bounds.getHeight();
    if (2 * height >= width)
        return;
    // Side and corner drags, and changes without a dragged edge, give up width: 1400 x 640 becomes
    // 1280 x 640. On a left drag x moves right by the 120 lost, so the right edge stays put.
    if (stretchingRight || stretchingLeft || !(stretchingTop || stretchingBottom))
    {
        const int narrower = 2 * height;
        if (stretchingLeft)
            bounds.setX(bounds.getX() + width - narrower);
        bounds.setWidth(std::max(narrower, 0));
        return;
    }
    // A plain top or bottom drag gains height instead. Rounding up keeps the rule for odd widths:
    // 1401 needs 701, not 700. On a top drag the bottom edge stays put.
    const int taller = static_cast<int>(std::ceil(width / 2.0));
    if (stretchingTop)
        bounds.setY(bounds.getY() + height - taller);
    bounds.setHeight(std::max(taller, 0));
}
} // namespace pomwick::ui
