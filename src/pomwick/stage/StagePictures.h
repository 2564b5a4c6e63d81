#pragma once

#include "pomwick/stage/StageDraw.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::stage
{
// The pictures a frame is drawn from, by slot, and the quarters of the ground and the fold strip
// that the side panels of the instrument scene show.
struct StagePictures
{
    std::array<juce::Image, textureCount> images;
    juce::Image groundRightQuarter, groundLeftQuarter, foldRightQuarter, foldLeftQuarter;

    // Cuts the quarters again from the current ground and fold strip pictures.
    void cutQuarters();

    // The picture for a draw: the slot's own, or one of its quarters for the side panels.
    const juce::Image& forDraw(const StageDraw& draw) const;
};
} // namespace pomwick::stage
