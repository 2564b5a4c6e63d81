#pragma once

#include "pomwick/library/Definition.h"
#include "pomwick/model/Sketch.h"

#include <array>
#include <cstddef>

namespace pomwick::presets
{
inline constexpr std::size_t factoryRowCount = 59;

// The built-in starting points, indexed by row; row 0 is the opening sound.
extern const std::array<Definition, factoryRowCount> factory;

// Every sketch made from the table carries this seed.
inline constexpr std::uint32_t startingPointSeed = 0x50545001;

// The sketch a starting point performs, made from its shape, positions and options. Deterministic.
Sketch sketch(const Definition& definition);
} // namespace pomwick::presets
