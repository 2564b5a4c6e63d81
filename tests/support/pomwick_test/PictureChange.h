#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace pomwick::test
{
// The pixels of `area` that differ clearly between two pictures (their channels by more than 60 in
// all): what a change shows, not the noise of smoothing.
inline int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            n += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                             std::abs(p.getBlue() - q.getBlue()) >
                         60
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace pomwick::test
