#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Settings.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace pomwick::stage
{
// Where the sketch drawing lies in the instrument scene with a vertical cliff: either on the
// drawing plane hinged at the front line and leaning 25 degrees away from the viewer, or on the
// placed chalkboard. Maps flat drawing points (world units of the sketch picture) to the screen
// and back.
class DrawingSurface
{
public:
    DrawingSurface(const Settings& settings, const Input& input);

    // True when the input shows the instrument scene with a vertical cliff.
    static bool applies(const Input& input) { return input.instrumentScene && input.verticalCliff; }

    bool onBoard() const { return board; }

    // Flat drawing point to world (screen) point, and back.
    juce::Point<float> toScreen(juce::Point<float> flat) const;
    juce::Point<float> toFlat(juce::Point<float> screen) const;

    // The tilted plane alone (used by the renderers for the cliff's drawing area).
    juce::Point<float> planeToScreen(juce::Point<float> flat) const;
    juce::Point<float> planeToFlat(juce::Point<float> screen) const;
    // The perspective weight of a flat point's row on the plane.
    float planeWeight(juce::Point<float> flat) const;

    // The placed board alone.
    juce::Point<float> boardToScreen(juce::Point<float> point) const;
    juce::Point<float> boardToFlat(juce::Point<float> screen) const;

    // The board rectangle before placement: x 12..1188, y frontY + 16 .. cliffBottom - 12.
    juce::Rectangle<float> boardArea() const;

private:
    bool board = false;
    float camera = 1800.0f;
    float frontY = 440.0f;
    float cliffBottom = 704.0f;
    BoardPlacement placement;
    // Tilted plane, in homogeneous form (X k, Y k, k).
    float kTop = 1.0f, kBottom = 1.0f;
    juce::Point<float> topLeft, topRight, bottomLeft;
};
} // namespace pomwick::stage
