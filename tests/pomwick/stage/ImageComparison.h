#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::stage::test
{
// How far two pictures of the same size lie apart: the mean absolute channel difference (0..255)
// and the share of pixels where some channel differs by more than `threshold`.
struct ImageDifference
{
    double meanDifference = 0.0;
    double differingShare = 0.0;
    bool sameSize = false;

    static ImageDifference between(const juce::Image& a, const juce::Image& b, int threshold = 24);
    // Restricted to one rectangle of both pictures.
    static ImageDifference within(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                                  int threshold = 24);
};
} // namespace pomwick::stage::test
