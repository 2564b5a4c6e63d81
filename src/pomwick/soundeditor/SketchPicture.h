#pragma once

#include "pomwick/model/Sketch.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The stored sketch as a path over a plot: one sub-path per stroke, points at their place across
// and down the plot.
juce::Path sketchPath(const Sketch& sketch, juce::Rectangle<float> plot);
} // namespace pomwick::ui
