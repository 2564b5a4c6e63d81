#pragma once

#include "pomwick/library/SoundPreset.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace pomwick::presets
{
// The factory "Favorites", built once on first use and kept for the life of the program, sorted by
// sort order and then preset id.
const std::vector<SoundPreset>& soundPresets();

// One Favorites document read as the list takes it: only its preset id, name, category, sort order
// and base64 state; nothing when it does not parse, has no preset id or no readable state.
std::optional<SoundPreset> readFavorite(const char* data, std::size_t size);

// Sort order ascending, then preset id.
void sortFavorites(std::vector<SoundPreset>& favorites);
} // namespace pomwick::presets
