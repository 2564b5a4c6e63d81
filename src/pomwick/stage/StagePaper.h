#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pomwick::stage
{
// The paper behind the scene and in the letterbox bars, the window's own paper: both renderers
// clear to it, so a stage drawn in software looks the same as one drawn with OpenGL.
inline constexpr juce::uint32 stagePaper = 0xffe8e7df;
} // namespace pomwick::stage
