#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::skin
{
// One complete set of stage artwork: the node pictures in node order (3, the mascot group, stays
// empty), then the ground (10) and the fold strip (11).
struct Snapshot
{
    static constexpr std::size_t imageCount = 12;
    static constexpr std::size_t groundImage = 10;
    static constexpr std::size_t foldImage = 11;

    juce::String name;
    std::array<juce::Image, imageCount> images;
    juce::String titleWord;
    juce::String builtInId;
};
} // namespace pomwick::skin
