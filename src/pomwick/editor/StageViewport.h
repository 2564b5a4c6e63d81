#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// Where the stage view sits in the editor and which stretch of the stage world it shows.
struct StageViewport
{
    juce::Rectangle<int> bounds;
    juce::Rectangle<float> framing;
};

// Fits the world rectangle uniformly into the design's paper rectangle scaled to a stage area of
// `width` x `height`: centred across, and centred down when the area is wider than the design
// shape, else with the world's top at the paper's top. The view fills the whole area; the framing
// is the world rectangle it shows. Empty results for a non-positive size or scale.
StageViewport resolveStageViewport(int width, int height, float designWidth, float designHeight,
                                   juce::Rectangle<float> designStage, juce::Rectangle<float> world);
} // namespace pomwick::ui
