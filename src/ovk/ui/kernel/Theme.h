#pragma once

#include "ovk/ui/FontManifest.h"

#include <array>
#include <cstdint>

namespace ovk::ui::kernel
{
using ProductThemeId = int;

// Text roles 0..23: 11..14 and 16 are captions, 18..22 use a system font, the rest the body or the
// title face by weight. Tooltips use role 9.
using TextRole = int;

inline constexpr int textRoleCount = 24;

struct TextStyle
{
    float size = 12.0f;
    // 0..3; 2 and 3 select the bold faces.
    int weight = 0;
    float kerning = 0.0f;
    std::uint8_t flag = 0;
    ov::FontId fontId = 0;
    bool hasFontId = false;

    bool operator==(const TextStyle&) const = default;
};

// What a renderer needs of a theme: scale, spacing and one text style per role.
struct ThemeSnapshot
{
    ProductThemeId productThemeId = 0;
    bool compact = false;
    float globalScale = 0.0f;
    std::array<float, 7> spacing{};
    std::array<float, 15> metrics{};
    std::array<float, 4> tooltipSizes{};
    std::array<float, 2> tooltipSizesFixed{};
    std::array<float, 4> tooltipOffsets{};
    std::array<float, 2> tooltipOffsetsFixed{};
    std::array<TextStyle, textRoleCount> styles{};
};

// The style index of a role: the role itself for 1..23, else 0.
constexpr int toIndex(TextRole role)
{
    return role >= 1 && role < textRoleCount ? role : 0;
}

const TextStyle& textStyle(const ThemeSnapshot& snapshot, TextRole role);
} // namespace ovk::ui::kernel
