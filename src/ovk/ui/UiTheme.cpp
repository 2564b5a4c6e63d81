/*
 * Builds the default look and merges a base theme with optional replacements into the resolved
 * theme that tooltips are measured from. Resolving takes a replaced group whole, derives the
 * accent shades and then shrinks lengths for the compact density. Tooltip lengths are left
 * unscaled there, because UiTooltips::metrics applies the density itself together with the
 * caller's scale.
 */
#include "ovk/ui/UiTheme.h"

#include <algorithm>

namespace ovk::ui
{
namespace
{
constexpr float compactScale = 0.92f;

kernel::TextStyle style(float size, int weight, float kerning, std::uint8_t flag)
{
    kernel::TextStyle s;
    s.size = size;
    s.weight = weight;
    s.kerning = kerning;
    s.flag = flag;
    return s;
}
} // namespace

UiThemeBase defaultUiThemeBase()
{
    UiThemeBase base;
    const juce::Colour accent(0xfff6c344);
    base.palette = {juce::Colour(0xff0f172a), juce::Colour(0xff1e293b),
                    juce::Colour(0xff0f172a), juce::Colour(0xff94a3b8),
                    juce::Colour(0xff64748b), juce::Colour(0xff64748b).withAlpha(0.45f),
                    juce::Colour(0xff334155), accent,
                    accent.brighter(0.12f),   juce::Colour(0xff10b981),
                    juce::Colour(0xfff59e0b), juce::Colour(0xffef4444),
                    accent.withAlpha(0.32f)};
    base.styleVariant = 1;
    // The position is the role number, so inserting or reordering entries would change the style
    // of other roles.
    base.textStyles = {
        style(11, 2, 0.08f, 1), style(19, 2, 0.04f, 1), style(12, 2, 0.08f, 1), style(13, 1, 0.02f, 0),
        style(14, 2, 0.02f, 0), style(12, 1, 0.02f, 1), style(12, 3, 0.04f, 1), style(13, 2, 0.12f, 1),
        style(14, 2, 0.02f, 0), style(9, 1, 0.02f, 0),  style(10.8f, 0, 0, 0),  style(9.2f, 0, 0, 1),
        style(9, 0, 0, 0),      style(8.9f, 0, 0, 0),   style(8.4f, 0, 0, 0),   style(10.9f, 0, 0, 0),
        style(8.9f, 0, 0, 0),   style(12, 0, 0, 0),     style(18, 3, 0, 0),     style(13, 0, 0, 0),
        style(12, 0, 0, 0),     style(14, 0, 0, 0),     style(14, 0, 0, 0)};
    base.furtherScale = 1.05f;
    return base;
}

UiThemeResolved resolveTheme(const UiThemeBase& base, const UiThemeOverride& override)
{
    UiThemeResolved resolved;
    // Copies every token first; spacing, radii, strokes and lengths have no override and come from
    // the base alone.
    static_cast<UiThemeTokens&>(resolved) = base;

    resolved.palette = override.palette.value_or(base.palette);
    auto& p = resolved.palette;
    if (override.accent)
        p[palette::accent] = *override.accent;
    const auto accent = p[palette::accent];
    // Both shades follow the final accent, so the hover and tint entries of a palette, replaced or
    // not, are overwritten here.
    p[palette::accentHover] = override.accentHover.value_or(accent.brighter(0.14f));
    p[palette::accentTint] = accent.withAlpha(0.32f);

    resolved.styleVariant = override.styleVariant.value_or(base.styleVariant);
    resolved.textStyles = override.textStyles.value_or(base.textStyles);
    // The nested optional tells two cases apart: unset keeps the base's style, while set but empty
    // removes it.
    resolved.roleTwentyThree = override.roleTwentyThree.value_or(base.roleTwentyThree);
    resolved.metrics = override.metrics.value_or(base.metrics);
    resolved.trevane = override.trevane.value_or(base.trevane);
    resolved.tooltip = override.tooltip.value_or(base.tooltip);
    resolved.density = override.density.value_or(base.density);
    resolved.furtherScale = override.furtherScale.value_or(base.furtherScale);

    resolved.densityScale = resolved.density == 1 ? compactScale : 1.0f;
    const auto scaleAll = [&](auto& lengths)
    {
        for (auto& v : lengths)
            v *= resolved.densityScale;
    };
    scaleAll(resolved.spacing);
    scaleAll(resolved.radii);
    scaleAll(resolved.strokes);
    scaleAll(resolved.lengths);
    return resolved;
}

UiTooltipMetrics UiTooltips::metrics(float scale, const UiThemeResolved& theme)
{
    auto m = theme.tooltip;
    // Compact at scale 1 gives 0.92, so a padding of 6 becomes 5.52; a scale of 0.4 is raised to
    // 0.5, and a wrap limit of 240 becomes 120.
    const float s = std::max(0.5f, scale * theme.densityScale);
    for (float* v : {&m.minWrapWidth, &m.maxWrapWidth, &m.padX, &m.padY, &m.pointerOffsetX, &m.pointerOffsetY,
                     &m.minTextWidth, &m.margin, &m.shadowRadius, &m.shadowOffsetY})
        *v *= s;
    return m;
}
} // namespace ovk::ui
