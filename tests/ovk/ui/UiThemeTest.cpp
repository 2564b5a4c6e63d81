/*
 * Checks the path from base theme to resolved theme to kernel snapshot to font. Resolving applies
 * overrides, derives accent colours and scales lengths by density. The snapshot then carries one
 * text style per role, and makeFont turns a role and a scale into a typeface, height and kerning.
 * Expected numbers are written out, so a change to the default theme shows up here.
 */
#include "ovk/ui/UiTheme.h"
#include "ovk/ui/Fonts.h"
#include "ovk/ui/adapters/UiThemeKernelAdapter.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace ovk::ui;

namespace
{
UiThemeResolved defaultTheme()
{
    return resolveTheme(defaultUiThemeBase(), {});
}

UiThemeResolved themeWithDensity(int density)
{
    UiThemeOverride o;
    o.density = density;
    return resolveTheme(defaultUiThemeBase(), o);
}
} // namespace

TEST(UiTheme, ResolutionDerivesTheAccentsAndKeepsLengths)
{
    const auto base = defaultUiThemeBase();
    EXPECT_EQ(base.palette[8].getARGB(), 0xfff6c958u);
    EXPECT_EQ(base.palette[5].getARGB(), 0x7364748bu);

    const auto t = defaultTheme();
    // Entry 8 is recomputed from the accent when no hover colour is given, so it differs slightly
    // from the base value. Entry 12 is the accent with its alpha set to 0x52.
    EXPECT_EQ(t.palette[8].getARGB(), 0xfff7ca5au);
    EXPECT_EQ(t.palette[12].getARGB(), 0x52f6c344u);
    EXPECT_EQ(t.palette[1].getARGB(), 0xff1e293bu);
    EXPECT_FLOAT_EQ(t.densityScale, 1.0f);
    EXPECT_EQ(t.spacing, base.spacing);
    EXPECT_FLOAT_EQ(t.radii[0], 4.0f);
    EXPECT_FLOAT_EQ(t.furtherScale, 1.05f);

    UiThemeOverride o;
    o.accent = juce::Colour(0xff112233);
    o.accentHover = juce::Colour(0xff445566);
    // Entry 7 takes the new accent and entry 12 follows it, keeping alpha 0x52. The given hover
    // colour is used exactly as it is.
    const auto overridden = resolveTheme(base, o);
    EXPECT_EQ(overridden.palette[7].getARGB(), 0xff112233u);
    EXPECT_EQ(overridden.palette[8].getARGB(), 0xff445566u);
    EXPECT_EQ(overridden.palette[12].getARGB(), 0x52112233u);
}

TEST(UiTheme, CompactDensityScalesLengthsAndTooltips)
{
    const auto compact = themeWithDensity(1);
    // The base steps 2, 4, 8, 12, 16, 24 and 32 times 0.92; for example 32 * 0.92 = 29.44.
    const float spacing[] = {1.84f, 3.68f, 7.36f, 11.04f, 14.72f, 22.08f, 29.44f};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(compact.spacing[i], spacing[i]) << i;
    EXPECT_FLOAT_EQ(compact.radii[0], 3.68f);
    EXPECT_FLOAT_EQ(compact.strokes[0], 0.828f);
    EXPECT_FLOAT_EQ(compact.lengths[2], 9.0f * 0.92f);

    const auto m = UiTooltips::metrics(1.0f, compact);
    EXPECT_FLOAT_EQ(m.minWrapWidth, 150.0f * 0.92f);
    EXPECT_FLOAT_EQ(m.shadowOffsetY, 0.92f);
    // The fraction and the alpha are ratios, not lengths, so density leaves them alone.
    EXPECT_FLOAT_EQ(m.wrapFraction, 0.34f);
    EXPECT_FLOAT_EQ(m.shadowAlpha, 0.22f);
    EXPECT_TRUE(adapters::makeKernelThemeSnapshot(compact, 0).compact);

    // Only density 1 is compact.
    const auto other = themeWithDensity(2);
    EXPECT_FLOAT_EQ(other.densityScale, 1.0f);
    EXPECT_FLOAT_EQ(other.spacing[6], 32.0f);
    EXPECT_FALSE(adapters::makeKernelThemeSnapshot(other, 0).compact);
}

TEST(UiTheme, TooltipScaleHasAFloor)
{
    // A scale of 0.25 is raised to 0.5: the widest wrap is 240 * 0.5 = 120 and the padding 6 * 0.5
    // = 3. The text size factor is not scaled here.
    const auto m = UiTooltips::metrics(0.25f, defaultTheme());
    EXPECT_FLOAT_EQ(m.maxWrapWidth, 120.0f);
    EXPECT_FLOAT_EQ(m.padX, 3.0f);
    EXPECT_FLOAT_EQ(m.textSizeFactor, 0.94f);
}

TEST(ThemeSnapshot, RolesMapToStyles)
{
    // Roles 0 to 23 index the styles directly; larger and negative ones go to style 0, so a lookup
    // cannot leave the array.
    const std::pair<int, int> indices[] = {{0, 0}, {1, 1}, {23, 23}, {24, 0}, {1000, 0}, {-3, 0}};
    for (const auto& [role, index] : indices)
        EXPECT_EQ(kernel::toIndex(role), index) << role;

    auto base = defaultUiThemeBase();
    // A weight of 7 is out of range and arrives in the snapshot as 0, while the 3 of style 6 is
    // kept.
    base.textStyles[4].weight = 7;
    const auto snapshot = adapters::makeKernelThemeSnapshot(resolveTheme(base, {}), 0);
    // Role 23 copies style 9 unless the theme sets roleTwentyThree, as it does further down.
    EXPECT_EQ(snapshot.styles[23], snapshot.styles[9]);
    EXPECT_EQ(snapshot.styles[4].weight, 0);
    EXPECT_EQ(snapshot.styles[6].weight, 3);
    EXPECT_FLOAT_EQ(snapshot.globalScale, 1.0f);
    EXPECT_EQ(&kernel::textStyle(snapshot, 99), &snapshot.styles[0]);

    base.roleTwentyThree = base.textStyles[18];
    EXPECT_FLOAT_EQ(adapters::makeKernelThemeSnapshot(resolveTheme(base, {}), 0).styles[23].size, 18.0f);
}

TEST(ThemeSnapshot, MakeFontPicksFaceAndHeightByRole)
{
    const auto snapshot = adapters::makeKernelThemeSnapshot(defaultTheme(), 0);
    // The expected faces are asked from Fonts instead of being named, so the test holds for either
    // font family.
    const auto bodyFace = ov::Fonts::body(10).getTypefaceName();
    const auto titleFace = ov::Fonts::title(10).getTypefaceStyle();

    const auto tip = adapters::makeFont(snapshot, 9, 0.94f);
    // Style 9 has size 9, and 9 * 0.94 = 8.46: the height is not rounded to a whole number.
    EXPECT_NEAR(tip.getHeight(), 8.46f, 1e-4f);
    EXPECT_FLOAT_EQ(tip.getExtraKerningFactor(), 0.02f);
    EXPECT_EQ(tip.getTypefaceName(), bodyFace);

    struct Case
    {
        int role;
        float height;
        bool bold;
    };
    const Case cases[] = {{18, 18.0f, true}, {12, 9.0f, false}, {1, 19.0f, true}, {3, 13.0f, false}};
    for (const auto& c : cases)
    {
        const auto font = adapters::makeFont(snapshot, c.role, 1.0f);
        EXPECT_FLOAT_EQ(font.getHeight(), c.height) << c.role;
        // Role 18 is tested for a bold font; for the other roles the flag says whether the title
        // face is expected.
        if (c.role == 18)
            EXPECT_TRUE(font.isBold());
        else
            EXPECT_EQ(font.getTypefaceStyle() == titleFace, c.bold) << c.role;
    }

    // The scale has a floor of 0.5, so 0.1 gives 9.5 and not 1.9.
    EXPECT_FLOAT_EQ(adapters::makeFont(snapshot, 1, 0.1f).getHeight(), 0.5f * 19.0f);

    // A theme that was never resolved from a base still gives a usable font: size 12, so 12 * 0.94
    // = 11.28, without extra kerning.
    const auto plain = adapters::makeKernelThemeSnapshot(UiThemeResolved{}, 0);
    const auto plainTip = adapters::makeFont(plain, 9, 0.94f);
    EXPECT_NEAR(plainTip.getHeight(), 11.28f, 1e-4f);
    EXPECT_FLOAT_EQ(plainTip.getExtraKerningFactor(), 0.0f);
}

TEST(ThemeSnapshot, EmbeddedFontIdsOverrideTheRoleFace)
{
    auto base = defaultUiThemeBase();
    base.textStyles[3].hasFontId = true;
    base.textStyles[3].fontId = 0;
    base.textStyles[5].hasFontId = true;
    base.textStyles[5].fontId = 42;
    const auto snapshot = adapters::makeKernelThemeSnapshot(resolveTheme(base, {}), 0);
    // Comparing typeface pointers shows that the very same loaded face is used, whatever the
    // height.
    EXPECT_EQ(adapters::makeFont(snapshot, 3, 1.0f).getTypefacePtr(),
              ov::Fonts::fontFromId(0, 13).getTypefacePtr());
    // An id without data falls back to the role's own face.
    EXPECT_EQ(adapters::makeFont(snapshot, 5, 1.0f).getTypefacePtr(), ov::Fonts::body(12).getTypefacePtr());
}
