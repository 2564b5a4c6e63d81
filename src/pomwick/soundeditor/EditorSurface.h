#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// Painters of the sound panel's surfaces that several pages share.
class EditorSurface
{
public:
    EditorSurface() = delete;

    // The chalk well an audio plot sits in: a rounded chalk fill with five inner shadows and a light
    // lower edge. Nothing for an empty rectangle.
    static void paintAudioRecess(juce::Graphics& g, juce::Rectangle<int> area);
};
} // namespace pomwick::ui
