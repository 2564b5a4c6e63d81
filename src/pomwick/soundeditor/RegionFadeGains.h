#pragma once

#include "pomwick/sources/Source.h"

#include <vector>

namespace pomwick::ui
{
// The gain of the selected region at `count` evenly spaced points from its first to its last frame,
// as the sample window plays it with these fades: rising over the fade-in, falling over the
// fade-out, times the window's gain; all 1 when the window has no region. Empty when `count` is
// below 2 or the window refuses the region. `start` and `end` are fractions of the source.
std::vector<float> regionFadeGains(const Source& source, float start, float end, float fadeInMs,
                                   float fadeOutMs, int count);
} // namespace pomwick::ui
