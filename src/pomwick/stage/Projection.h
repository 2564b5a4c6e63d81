#pragma once

#include "pomwick/stage/Input.h"
#include "pomwick/stage/Quad.h"
#include "pomwick/stage/Settings.h"

#include <cstddef>

namespace pomwick::stage
{
inline constexpr float degreesToRadians = 0.0174532924f;
inline constexpr float worldWidth = 1200.0f;
inline constexpr float worldHeight = 680.0f;
inline constexpr float centreX = 600.0f;
inline constexpr float centreY = 340.0f;

// Composes node `index` with its ancestors, applies the frame's motion and projects the corners of
// its image through the perspective camera. Pure: no state, no allocation, no failure.
Quad project(std::size_t index, const Settings& settings, Input input);

// True when `ancestor` is the node itself or one of its first nine ancestors.
bool isInSubtree(std::size_t index, int ancestor, const Settings& settings);
} // namespace pomwick::stage
