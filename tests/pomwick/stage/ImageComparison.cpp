/*
 * Measures how far two pictures differ by walking their pixels once and averaging over the
 * compared area. Comparing whole pictures is the same walk over the bounds of the first. Alpha
 * plays no part.
 */
#include "ImageComparison.h"

#include <cstdlib>

namespace pomwick::stage::test
{
ImageDifference ImageDifference::between(const juce::Image& a, const juce::Image& b, int threshold)
{
    return within(a, b, a.getBounds(), threshold);
}

ImageDifference ImageDifference::within(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                                        int threshold)
{
    ImageDifference result;
    result.sameSize = a.getBounds() == b.getBounds();
    area = area.getIntersection(a.getBounds());
    // Returning here leaves both measures at 0, as for identical pictures, so callers need to
    // check sameSize and that their area is not empty.
    if (!result.sameSize || area.isEmpty())
        return result;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    double total = 0.0;
    long differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto ca = da.getPixelColour(x, y);
            const auto cb = db.getPixelColour(x, y);
            const int d[] = {std::abs(ca.getRed() - cb.getRed()), std::abs(ca.getGreen() - cb.getGreen()),
                             std::abs(ca.getBlue() - cb.getBlue())};
            // With threshold 24, channel differences of 30, 0 and 0 add 10 to the total and count
            // the pixel as differing; a difference of exactly 24 does not count.
            total += (d[0] + d[1] + d[2]) / 3.0;
            if (d[0] > threshold || d[1] > threshold || d[2] > threshold)
                ++differing;
        }
    const double pixels = static_cast<double>(area.getWidth()) * area.getHeight();
    result.meanDifference = total / pixels;
    result.differingShare = static_cast<double>(differing) / pixels;
    return result;
}
} // namespace pomwick::stage::test
