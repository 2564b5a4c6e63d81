#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace ov
{
// An embedded face: 0 and 6 mono regular; 1, 2, 3 and 7 mono medium; 4 sans regular; 5 sans
// semibold. Other ids have no data.
using FontId = std::uint8_t;

enum class FontRole : std::uint8_t
{
    body = 0,
    caption = 1,
    title = 2,
    mono = 3,
};

// The embedded font file of an id, or (nullptr, 0).
std::pair<const void*, std::size_t> getFontBlob(FontId id);

// The id a role starts with before any family is chosen.
FontId defaultFontForRole(FontRole role);

// The licence text shipped with the embedded faces, for an About card.
std::pair<const char*, std::size_t> fontLicenceText(int index);
int fontLicenceCount();
} // namespace ov
