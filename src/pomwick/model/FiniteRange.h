#pragma once

#include <juce_core/juce_core.h>

namespace pomwick::control
{
// Wraps a parameter range so that nothing infinite or NaN ever reaches or leaves the tree: a
// non-finite normalised or plain value becomes `fallback` (a plain value). With `roundToStep` every
// value is rounded to a multiple of the interval counted from zero and clamped to the range.
juce::NormalisableRange<float> finiteRange(juce::NormalisableRange<float> range, float fallback,
                                           bool roundToStep);
} // namespace pomwick::control
