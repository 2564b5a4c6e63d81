#pragma once

#include "pomwick/library/FavoriteDocuments.h"
#include "pomwick/library/SoundPreset.h"

#include <vector>

namespace pomwick::presets
{
// The factory "Favorites", sorted by sort order and then preset id: read from their documents when
// the program was built (readFavoriteDocuments) and compiled in, taken from there once on first use
// and kept for the life of the program.
const std::vector<SoundPreset>& soundPresets();
} // namespace pomwick::presets
