#pragma once

#include "pomwick/stage/DrawerSettings.h"
#include "pomwick/stage/DrawerShape.h"

#include <array>

namespace pomwick::drawer
{
inline constexpr std::size_t shapeCount = 18;

// The drawer's 18 shapes for an openness of 0..1, in drawing (and hit-testing) order.
std::array<Shape, shapeCount> geometry(float openness, const Settings& settings);
} // namespace pomwick::drawer
