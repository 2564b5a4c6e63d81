/*
 * Checks which typeface each text role gets, how fonts are built from embedded data, and how built
 * fonts are cached. The family comes from an environment variable once per process, so the tests
 * of that choice run in child processes and answer through an exit code. The later tests switch
 * the family directly with setFontFamily. That setting is static and shared, so the fixture puts
 * Inter back after each test.
 */
#include "ovk/ui/Fonts.h"
#include "ovk/ui/FontManifest.h"
#include "ovk/ui/UiBootstrap.h"
#include "ovk/ui/UiTheme.h"
#include "ovk/ui/adapters/UiThemeKernelAdapter.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

using ov::Fonts;

namespace
{
std::string faceOf(const juce::Font& font)
{
    return (font.getTypefaceName() + " / " + font.getTypefaceStyle()).toStdString();
}

constexpr auto monoRegular = "JetBrains Mono / Regular";
constexpr auto monoMedium = "JetBrains Mono / Medium";
constexpr auto interRegular = "Inter / Regular";
constexpr auto interSemiBold = "Inter / Semi Bold";

// The family is chosen once per process, so each value is tried in a child process of its own; the
// child exits 0 for JetBrains Mono and 1 for Inter, after checking the faces it was given.
struct FamilyCase
{
    const char* name;
    // No value means the variable is removed, while "" sets it to an empty string; both are
    // expected to select Inter.
    std::optional<const char*> value;
    bool jetBrains;
};

// Sets the variable before the first font is made, since a later change would not alter the
// family. Role 9 is compared with the regular face and role 1 with the heavier one, so a family
// applied to only one of them matches neither pair and exits 2.
[[noreturn]] void reportFamily(const std::optional<const char*>& value)
{
    if (value)
        ::setenv("OVK_UI_FONT_FAMILY", *value, 1);
    else
        ::unsetenv("OVK_UI_FONT_FAMILY");
    const auto snapshot = ovk::ui::adapters::makeKernelThemeSnapshot(
        ovk::ui::resolveTheme(ovk::ui::defaultUiThemeBase(), {}), 0);
    const auto body = faceOf(ovk::ui::adapters::makeFont(snapshot, 9, 1.0f));
    const auto title = faceOf(ovk::ui::adapters::makeFont(snapshot, 1, 1.0f));
    if (body == monoRegular && title == monoMedium)
        std::_Exit(0);
    if (body == interRegular && title == interSemiBold)
        std::_Exit(1);
    std::_Exit(2);
}
} // namespace

TEST(FontsDeathTest, FamilyFollowsTheEnvironmentOncePerProcess)
{
    // The threadsafe style starts the test program afresh for each child instead of only forking,
    // so a family already chosen in the parent is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FamilyCase cases[] = {
        {"mixed case with blanks", "  JetBrainsMono \t", true},
        {"short name", "jetbrains", true},
        {"hyphenated", "jetbrains-mono", false},
        {"mono alone", "mono", false},
        {"empty", "", false},
        {"inter", "Inter", false},
        {"unset", std::nullopt, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(reportFamily(c.value), ::testing::ExitedWithCode(c.jetBrains ? 0 : 1), "");
    }
}

TEST(FontsDeathTest, FamilyNamesAreTrimmedAndCaseFolded)
{
    EXPECT_TRUE(ovk::ui::UiBootstrap::selectsJetBrainsMono(" JETBRAINS\n"));
    // Only the ends are trimmed: a blank inside the name keeps it from matching.
    EXPECT_FALSE(ovk::ui::UiBootstrap::selectsJetBrainsMono("jet brains"));
    EXPECT_FALSE(ovk::ui::UiBootstrap::selectsJetBrainsMono("   "));
}

TEST(FontManifest, MapsIdsToTheEmbeddedFaces)
{
    // Several ids share one blob: 0 and 6 point to the same data, as do 1, 2, 3 and 7.
    EXPECT_EQ(ov::getFontBlob(0).first, ov::getFontBlob(6).first);
    for (const ov::FontId id : {2, 3, 7})
        EXPECT_EQ(ov::getFontBlob(1).first, ov::getFontBlob(id).first);
    for (const ov::FontId id : {0, 1, 4, 5})
        EXPECT_GT(ov::getFontBlob(id).second, 10000u) << int(id);
    // An id without data gives a null pointer and length 0.
    for (const ov::FontId id : {8, 9, 255})
        EXPECT_EQ(ov::getFontBlob(id), (std::pair<const void*, std::size_t>{nullptr, 0})) << int(id);

    // Role 200 is not a listed role and gets id 4, the same as role 0.
    const std::pair<int, ov::FontId> roles[] = {{0, 4}, {1, 4}, {2, 5}, {3, 6}, {4, 4}, {200, 4}};
    for (const auto& [role, id] : roles)
        EXPECT_EQ(ov::defaultFontForRole(static_cast<ov::FontRole>(role)), id) << role;

    for (int i = 0; i < ov::fontLicenceCount(); ++i)
        EXPECT_NE(std::string(ov::fontLicenceText(i).first, ov::fontLicenceText(i).second).find("License:"),
                  std::string::npos);
}

class FontsTest : public ::testing::Test
{
protected:
    void TearDown() override { Fonts::setFontFamily(Fonts::FontFamily::inter); }
};

TEST_F(FontsTest, RolesUseTheFacesOfTheFamily)
{
    Fonts::setFontFamily(Fonts::FontFamily::jetBrainsMono);
    EXPECT_EQ(faceOf(Fonts::title(12)), monoMedium);
    EXPECT_EQ(faceOf(Fonts::body(12)), monoRegular);
    EXPECT_FLOAT_EQ(Fonts::body(12).getHeight(), 12.0f);

    Fonts::setFontFamily(Fonts::FontFamily::inter);
    EXPECT_EQ(faceOf(Fonts::title(12)), interSemiBold);
    EXPECT_EQ(faceOf(Fonts::body(12)), interRegular);
    EXPECT_EQ(faceOf(Fonts::caption(12)), interRegular);
}

TEST_F(FontsTest, EmbeddedRefusesUnknownIdsAndBadHeights)
{
    // Id 4 has data, so the height alone causes the refusal. The smallest positive float is
    // accepted below: the rule is finite and above zero, with no minimum size.
    const float refused[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    for (const float h : refused)
        EXPECT_FALSE(Fonts::embedded(4, h).has_value()) << h;
    EXPECT_FALSE(Fonts::embedded(8, 12).has_value());
    EXPECT_FALSE(Fonts::embedded(9, 12).has_value());
    EXPECT_TRUE(Fonts::embedded(4, std::numeric_limits<float>::denorm_min()).has_value());

    const auto inter = Fonts::embedded(4, 12);
    ASSERT_TRUE(inter.has_value());
    EXPECT_EQ(faceOf(*inter), interRegular);

    // No data: the platform's default sans-serif face.
    const auto fallback = Fonts::fontFromId(8, 12);
    EXPECT_EQ(fallback.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FLOAT_EQ(fallback.getHeight(), 12.0f);
    // Out-of-range ids are refused rather than read past the slots.
    EXPECT_FLOAT_EQ(Fonts::fontFromId(200, 12).getHeight(), 12.0f);
}

TEST_F(FontsTest, HeightsWithinAHundredthShareACacheEntry)
{
    // Both heights come to 1200 hundredths, so the second call returns the font stored by the
    // first, with height 12.0 and not 12.001. 12.01 comes to 1201 and adds an entry.
    const auto first = Fonts::fontFromId(4, 12.0f);
    const auto count = Fonts::cachedFontCount();
    const auto second = Fonts::fontFromId(4, 12.001f);
    EXPECT_EQ(Fonts::cachedFontCount(), count);
    EXPECT_FLOAT_EQ(second.getHeight(), 12.0f);
    EXPECT_EQ(first.getTypefacePtr(), second.getTypefacePtr());

    Fonts::fontFromId(4, 12.01f);
    EXPECT_EQ(Fonts::cachedFontCount(), count + 1);

    // The key holds the id from bit 48 up and the height in hundredths from bit 32, so 12.0 gives
    // 1200. 12.004 gives 1200.4, which also becomes 1200.
    EXPECT_EQ(Fonts::cacheKey(4, 12.0f),
              (std::uint64_t{4} << 48) | (std::uint64_t{1200} << 32) | (1000u << 16));
    EXPECT_EQ(Fonts::cacheKey(4, 12.0f), Fonts::cacheKey(4, 12.004f));
}

TEST_F(FontsTest, FamilyChangeDropsTheCacheAndTheSlots)
{
    Fonts::body(12);
    EXPECT_GT(Fonts::cachedFontCount(), 0u);
    Fonts::setFontFamily(Fonts::FontFamily::jetBrainsMono);
    EXPECT_EQ(Fonts::cachedFontCount(), 0u);
    ASSERT_GE(Fonts::typefaceSlots().size(), 9u);
    for (const auto& slot : Fonts::typefaceSlots())
        EXPECT_EQ(slot, nullptr);
    // Slots are filled on demand: asking for body text loads slot 0, which serves the regular
    // JetBrains Mono face.
    EXPECT_EQ(faceOf(Fonts::body(12)), monoRegular);
    EXPECT_NE(Fonts::typefaceSlots()[0], nullptr);
}

TEST_F(FontsTest, EveryFaceDrawsDigitsAndSigns)
{
    // Each embedded face has outlines for the characters the interface shows.
    for (const ov::FontId id : {0, 1, 4, 5})
    {
        // A face without outlines would give an empty path of zero width, so the bounds of the
        // nine characters show that shapes were drawn.
        const auto font = Fonts::fontFromId(id, 14);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(font, "Ag09%+-/:", 0, 0);
        juce::Path outline;
        glyphs.createPath(outline);
        EXPECT_GT(outline.getBounds().getWidth(), 40.0f) << int(id);
        EXPECT_GT(outline.getBounds().getHeight(), 8.0f) << int(id);
    }
}
