#pragma once

#include "pomwick/library/SoundPreset.h"

#include <vector>

namespace pomwick::presets
{
// The factory "Favorites", built once on first use and kept for the life of the program, sorted by
// sort order and then preset id.
const std::vector<SoundPreset>& soundPresets();
} // namespace pomwick::presets
