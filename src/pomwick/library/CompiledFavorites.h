#pragma once

#include <span>

namespace pomwick
{
// The factory Favorites as one image (presets::packFavorites), read from their documents when the
// program was built and compiled in as constant data. Defined by the source that
// tools/pomwick-pack-favorites writes.
std::span<const char> compiledFavorites() noexcept;
} // namespace pomwick
