#pragma once

#include "pomwick/model/ParameterTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// How a parameter's slider maps its travel: times and cutoffs on an offset-logarithmic scale.
class ControlPresentation
{
public:
    ControlPresentation() = delete;

    static bool logarithmic(sound::Id id);
    // Gives a logarithmic parameter's slider its scale; leaves any other slider alone.
    static void apply(juce::Slider& slider, sound::Id id);
    // The scale: from the row's minimum s to maximum e, v = (s + k)((e + k)/(s + k))^p - k, snapped to
    // the row's step; k is 0 for the cutoffs and 5 for the times, so 0 stays reachable.
    static juce::NormalisableRange<double> range(sound::Id id);
};
} // namespace pomwick::ui
