#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovk::trevane
{
class IrisAperture;

using ApertureGetter = std::function<IrisAperture*()>;

// Callbacks over an aperture getter, called again at every use; no aperture
// makes them do nothing.
std::function<void(bool, bool)> makeSetContainerOpenCallback(const ApertureGetter& aperture);
std::function<void(juce::Component*)> makeSetContainerContentCallback(const ApertureGetter& aperture);
} // namespace ovk::trevane
