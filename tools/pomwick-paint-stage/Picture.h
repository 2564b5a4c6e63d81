#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::art
{
// One painted picture and the file it is written to.
struct Picture
{
    juce::String fileName;
    juce::Image image;
    bool opaque = false; // written as RGB when true
};
} // namespace pomwick::art
