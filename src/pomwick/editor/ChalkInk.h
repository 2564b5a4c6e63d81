#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace pomwick::scene
{
// The chalk colour (ARGB) a drawer object writes in: 0 Rubber Band to 8 Tape Dispenser; any other
// value (an imported sound, no object) writes in the plot annotation colour.
std::uint32_t chalkInkArgb(int material);
} // namespace pomwick::scene

namespace pomwick
{
// The chalk line's wobble, in scene units, at `position` 0..1 along the sketch: each object sways
// in its own way while the sound plays. Nothing under reduced motion or with no `amount`.
juce::Point<float> materialInk(int material, float position, float phase, float amount, bool reducedMotion);
} // namespace pomwick

namespace pomwick::ui
{
// How wide an object's chalk is drawn (scene units), and whether it gets a white highlight line.
struct ChalkWidths
{
    float halo = 6.0f;
    float line = 2.8f;
    bool highlight = false;
};
ChalkWidths chalkWidths(int material);
} // namespace pomwick::ui
