#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <utility>
#include <vector>

namespace pomwick::stage
{
// The opening artwork's pictures decoded from their PNGs as the program would decode them, under the
// names the compiled pack keeps them by: the scene pictures no skin replaces (the band, the chalk and
// the board frame) and the objects' under their resource names (JUCE's decoder), and the built-in
// skin's under "thanksgiving/" and their file names (libpng's strict decoder).
std::vector<std::pair<std::string, juce::Image>> openingPictures();
} // namespace pomwick::stage
