#pragma once

#include "pomwick/library/SoundPreset.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace pomwick::presets
{
// One Favorites document read as the list takes it: only its preset id, name, category, sort order
// and base64 state; nothing when it does not parse, has no preset id or no readable state.
std::optional<SoundPreset> readFavorite(const char* data, std::size_t size);

// Sort order ascending, then preset id.
void sortFavorites(std::vector<SoundPreset>& favorites);

// The factory "Favorites" read from their documents and sorted: what the program compiles in (see
// soundPresets), read when it is built.
std::vector<SoundPreset> readFavoriteDocuments();

// A list of presets as one image: each preset's fields and state as they are, in list order, so
// that reading it back parses and decodes nothing.
std::string packFavorites(const std::vector<SoundPreset>& favorites);

// The list `packFavorites` wrote; nothing when `image` is not a whole image (cut short, or with
// bytes left over).
std::optional<std::vector<SoundPreset>> unpackFavorites(const char* image, std::size_t size);
} // namespace pomwick::presets
