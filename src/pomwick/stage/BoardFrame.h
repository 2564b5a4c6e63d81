#pragma once

#include "pomwick/stage/StageDraw.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::stage
{
// The chalkboard's wooden frame over a board of any height. Its picture was drawn for the board of
// the design's shape, so on a taller board its top and bottom rails keep their thickness there and
// only the sides grow with the board: the frame's opening then grows as the board picture inside
// it does, and what lies near the board's edges stays in view.
struct BoardFrame
{
    // The board's height (world units) at the design's shape: from 16 below the front line (440)
    // to 12 above the stage band's bottom (714.91284).
    static constexpr float designHeight = 246.91284f;
    // Each rail slice's share of the picture's 900 rows (the rails are 61 and 60 rows thick).
    static constexpr float railShare = 0.1f;
    // The rails' and sides' thickness as shares of the picture (64 of 3600 columns, 61 of 900 rows).
    static constexpr float sideShare = 64.0f / 3600.0f;
    static constexpr float railThickness = 61.0f / 900.0f;

    struct Slice
    {
        juce::Rectangle<float> flat; // on the board, before placement
        StageDraw::Area area;        // the part of the picture drawn there
    };

    // The top rail, the sides and the bottom rail, each with its part of the picture. The middle
    // slice reaches half a unit into each rail (the same rows of the picture), so that no seam shows.
    static std::array<Slice, 3> slices(juce::Rectangle<float> board);
    // What the frame leaves uncovered of the board (flat world units).
    static juce::Rectangle<float> opening(juce::Rectangle<float> board);
};
} // namespace pomwick::stage
