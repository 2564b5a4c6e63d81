#pragma once

#include "ovk/ui/kernel/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace ovk::ui
{
// Tooltip geometry; UiTooltips::metrics scales the lengths, not the fractions and factors.
struct UiTooltipMetrics
{
    float minWrapWidth = 150.0f;
    float maxWrapWidth = 240.0f;
    float wrapFraction = 0.34f;
    float textSizeFactor = 0.94f;
    float padX = 6.0f;
    float padY = 4.0f;
    float pointerOffsetX = 14.0f;
    float pointerOffsetY = 4.0f;
    float minTextWidth = 40.0f;
    float margin = 2.0f;
    float cornerRadiusFactor = 1.0f;
    float shadowAlpha = 0.22f;
    float shadowRadius = 6.0f;
    float shadowOffsetY = 1.0f;
};

// The detachable window's colours (which part reads which entry is told where they are painted).
struct UiTrevaneColorSet
{
    std::optional<std::uint64_t> reserved;
    std::array<juce::Colour, 26> colours{
        juce::Colour(0xffd4af37), juce::Colour(0x59d4af37), juce::Colour(0x99d4af37),
        juce::Colour(0xff1a1a1a), juce::Colour(0xff2a2a2a), juce::Colour(0xff3a3a3a),
        juce::Colour(0xff252525), juce::Colour(0xff4a4a4a), juce::Colour(0xff1a1a1a),
        juce::Colour(0xffe0e0e0), juce::Colour(0xfffefef0), juce::Colour(0xffaaaaaa),
        juce::Colour(0xff888888), juce::Colour(0xff666666), juce::Colour(0xffa89968),
        juce::Colour(0xffc0a575), juce::Colour(0xff8b7f6a), juce::Colour(0xff1f1f1f),
        juce::Colour(0xff5a4a2f), juce::Colour(0xff0f0f0f), juce::Colour(0xff0a0a0a),
        juce::Colour(0xff151515), juce::Colour(0xff4a90d9), juce::Colour(0xff60c0e0),
        juce::Colour(0xffffcc00), juce::Colour(0xff6a6a6a)};
    std::array<float, 3> lengths{2.0f, 4.0f, 6.0f};
};

// The design tokens shared by the base and the resolved theme. A default-constructed set has a
// transparent palette and plain 12-pixel text styles; defaultUiThemeBase fills in the real look.
struct UiThemeTokens
{
    std::array<juce::Colour, 13> palette{};
    int paletteVariant = 0;
    bool paletteFlag = false;
    std::array<float, 7> spacing{2.0f, 4.0f, 8.0f, 12.0f, 16.0f, 24.0f, 32.0f};
    std::array<float, 3> radii{4.0f, 9.0f, 14.0f};
    std::array<float, 3> strokes{0.9f, 1.1f, 1.8f};
    std::array<float, 3> lengths{0.0f, 5.0f, 9.0f};
    int styleVariant = 0;
    // Roles 0..22; role 23 takes roleTwentyThree when set, else role 9's style.
    std::array<kernel::TextStyle, 23> textStyles{};
    std::optional<kernel::TextStyle> roleTwentyThree;
    int metricsCount = 32;
    std::array<float, 15> metrics{120.0f, 16.0f, 8.0f,  4.0f, 8.0f, 2.0f, 10.0f, 22.0f,
                                  28.0f,  36.0f, 22.0f, 8.0f, 6.0f, 4.0f, 0.86f};
    UiTrevaneColorSet trevane;
    UiTooltipMetrics tooltip;
    // 0 regular, 1 compact.
    int density = 0;
    float furtherScale = 1.0f;
};

struct UiThemeBase : UiThemeTokens
{
};

// Replacements for whole groups of tokens; every unset group comes from the base.
struct UiThemeOverride
{
    std::optional<std::array<juce::Colour, 13>> palette;
    std::optional<juce::Colour> accent;
    std::optional<juce::Colour> accentHover;
    std::optional<int> styleVariant;
    std::optional<std::array<kernel::TextStyle, 23>> textStyles;
    std::optional<std::optional<kernel::TextStyle>> roleTwentyThree;
    std::optional<std::array<float, 15>> metrics;
    std::optional<UiTrevaneColorSet> trevane;
    std::optional<UiTooltipMetrics> tooltip;
    std::optional<int> density;
    std::optional<float> furtherScale;
};

struct UiThemeResolved : UiThemeTokens
{
    // 0.92 for the compact density, else 1.
    float densityScale = 1.0f;
};

// Palette indices the toolkit paints with.
namespace palette
{
inline constexpr int shadow = 0;
inline constexpr int tooltipBackground = 1;
inline constexpr int text = 3;
inline constexpr int outline = 6;
inline constexpr int accent = 7;
inline constexpr int accentHover = 8;
inline constexpr int accentTint = 12;
} // namespace palette

UiThemeBase defaultUiThemeBase();
UiThemeResolved resolveTheme(const UiThemeBase& base, const UiThemeOverride& override);

class UiTooltips
{
public:
    UiTooltips() = delete;

    // The resolved tooltip metrics with the lengths scaled by max(0.5, scale x density scale).
    static UiTooltipMetrics metrics(float scale, const UiThemeResolved& theme);
};
} // namespace ovk::ui
