#pragma once

#include "pomwick/model/Sketch.h"

namespace pomwick::drawings
{
// Moves every point's height to the nearest semitone of `scale` (0 Major, 1 Minor, 2 Chromatic) within
// an octave either side of the sketch's middle (24 semitones over the whole height); a tie goes to the
// lower semitone. The scale's root plays no part.
void snapToScale(Sketch& sketch, int scale) noexcept;
} // namespace pomwick::drawings
