#pragma once

#include "pomwick/soundeditor/Model.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

namespace pomwick::ui
{
// Where the Object page's four boundary handles sit and what values they may take. Handles 0 Start
// and 1 End, 2 Loop in and 3 Loop out; values in percent of the source (fades in ms).
struct SampleViewLayout
{
    SampleViewLayout() = delete;

    static constexpr int handleWidth = 28;
    static constexpr int loopHandleHeight = 22;
    // The smallest distance between Start and End, in percent.
    static constexpr double minimumRegion = 0.1;
    static constexpr double maximumFadeMs = 1000.0;

    // The handles over the plot of `waveformBounds`: Start and End the plot's full height, the loop
    // handles its bottom 22 px; all empty when the area is 27 px wide or less.
    static std::array<juce::Rectangle<int>, 4> handles(juce::Rectangle<int> waveformBounds,
                                                       const Model& model);

    // A region value within its bounds: Start 0 .. End - 0.1, End Start + 0.1 .. 100; indices 2 and
    // 3 are the fade-in and fade-out times, 0 .. 1000 ms.
    static double clampBoundary(std::size_t index, double value, const Model& model);
    // A loop value within its bounds: Loop in from Start to Loop out, Loop out from Loop in to End.
    static double clampLoop(std::size_t index, double value, const Model& model);

    // The value a handle dragged from `pressValue` takes when the pointer has moved `dx` pixels
    // across the plot of `waveformBounds`: the same plot the handle is placed on, so a handle
    // follows the pointer and a press without movement changes nothing.
    static double dragValue(double pressValue, float dx, juce::Rectangle<int> waveformBounds);
};
} // namespace pomwick::ui
