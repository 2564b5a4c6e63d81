#pragma once

#include "pomwick/model/Sketch.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pomwick
{
namespace drawings
{
// The six gesture styles, by style number.
inline constexpr std::array<std::string_view, 6> musicalNames{"Steps",  "Waves",   "Coil",
                                                              "Zigzag", "Bounces", "Scribble"};

// The "Fresh random gesture": a smooth curve of 80..224 points through 6..18 random control points.
Sketch procedural(std::uint32_t seed) noexcept;
} // namespace drawings

// Gesture style `seed mod 6` as one run of 32 points, randomly scaled and shifted.
Sketch newSketch(std::uint32_t seed) noexcept;
} // namespace pomwick
