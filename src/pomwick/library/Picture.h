#pragma once

#include "pomwick/model/Sketch.h"

#include <cstdint>

namespace pomwick::drawings
{
// The width over the height of the sketch canvas the pictures are fitted for.
inline constexpr float canvasAspect = 69.0f / 14.0f;

// Catalogue picture `index` fitted onto a canvas of `aspect`: centred at a fixed size, or (vary) at a
// size and place drawn from `seed`. An index past the catalogue or an aspect that is not a finite
// positive number gives the default sketch.
Sketch picture(std::uint64_t index, std::uint32_t seed, bool vary, float aspect) noexcept;
} // namespace pomwick::drawings
