/*
 * Turns a resolved theme into the kernel's plain snapshot, then builds JUCE fonts from that
 * snapshot. Text styles pass through one clean-up on the way in, so makeFont can pick a face from
 * the weight alone. A style's own embedded font comes first, and the role decides only when there
 * is none.
 */
#include "ovk/ui/adapters/UiThemeKernelAdapter.h"

#include "ovk/ui/Fonts.h"
#include "ovk/ui/UiBootstrap.h"

#include <algorithm>

namespace ovk::ui::adapters
{
namespace
{
bool isBold(int weight)
{
    return weight == 2 || weight == 3;
}

bool isCaptionRole(kernel::TextRole role)
{
    return (role >= 11 && role <= 14) || role == 16;
}

bool isSystemRole(kernel::TextRole role)
{
    return role >= 18 && role <= 22;
}
} // namespace

kernel::ThemeSnapshot makeKernelThemeSnapshot(const UiThemeResolved& theme, kernel::ProductThemeId id)
{
    kernel::ThemeSnapshot snapshot;
    snapshot.productThemeId = id;
    snapshot.compact = theme.density == 1;
    snapshot.globalScale = theme.densityScale;
    snapshot.spacing = theme.spacing;
    snapshot.metrics = theme.metrics;
    const auto& t = theme.tooltip;
    snapshot.tooltipSizes = {t.minWrapWidth, t.maxWrapWidth, t.padX, t.padY};
    snapshot.tooltipSizesFixed = {34.0f, 130.0f};
    snapshot.tooltipOffsets = {t.pointerOffsetX, t.pointerOffsetY, t.minTextWidth, t.margin};
    snapshot.tooltipOffsetsFixed = {34.0f, 130.0f};

    const auto copy = [](kernel::TextStyle style)
    {
        // Weights outside 1..3 become 0, the plain face: 7 is stored as 0.
        if (style.weight < 1 || style.weight > 3)
            style.weight = 0;
        return style;
    };
    for (int role = 0; role < static_cast<int>(theme.textStyles.size()); ++role)
        snapshot.styles[static_cast<std::size_t>(kernel::toIndex(role))] = copy(theme.textStyles[role]);
    // Runs after the loop so that slot 23 ends up with its own style, or else role 9's.
    snapshot.styles[23] = copy(theme.roleTwentyThree.value_or(theme.textStyles[9]));
    return snapshot;
}

juce::Font makeFont(const kernel::ThemeSnapshot& snapshot, kernel::TextRole role, float scale)
{
    const auto& style = kernel::textStyle(snapshot, role);
    // The floor applies to the combined scale, not the height: scale 0.25 at global scale 1 with
    // size 12 gives 0.5 x 12 = 6.
    const float height = std::max(scale * snapshot.globalScale, 0.5f) * style.size;

    ov::Fonts::init();
    UiBootstrap::init();

    // An id with no embedded font falls through to the choice by role below.
    if (style.hasFontId)
        if (auto font = ov::Fonts::embedded(style.fontId, height))
            return font->withExtraKerningFactor(style.kerning);

    juce::Font font;
    if (isSystemRole(role))
        font = juce::Font(height, isBold(style.weight) ? juce::Font::bold : juce::Font::plain);
    else if (isCaptionRole(role))
        font = ov::Fonts::caption(height);
    else
        font = isBold(style.weight) ? ov::Fonts::title(height) : ov::Fonts::body(height);
    return font.withExtraKerningFactor(style.kerning);
}
} // namespace ovk::ui::adapters
