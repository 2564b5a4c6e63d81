/*
 * Checks the text rules for presets, namely trimming, lower-casing, path segments, default
 * authors, intensity labels and tags, and then the form of generated UUIDs. The functions are
 * called directly on literal inputs and compared with exact results.
 */
#include "ovk/preset/PresetText.h"
#include "ovk/preset/PresetUuid.h"

#include <gtest/gtest.h>

#include <set>

using namespace ovk::preset;

TEST(PresetText, TrimsAndLowersOnlyAscii)
{
    EXPECT_EQ(trimmedPresetText(" \t\n\v\f\rWarm Pad \r\n"), "Warm Pad");
    EXPECT_EQ(trimmedPresetText(" \t "), "");
    // U+00C4 lies outside ASCII, so it keeps its case while "BaSS" is lowered.
    EXPECT_EQ(normalizedIdentityText("  BaSS \u00C4 "), "bass \u00C4");
}

TEST(PresetText, PathSegments)
{
    struct Case
    {
        const char* text;
        const char* fallback;
        const char* segment;
    };
    for (const auto& c : std::vector<Case>{
             {"  a/b:c  ", "Untitled", "a_b_c"},
             {"???", "Untitled", "___"},
             {"   ", "  x  ", "x"},
             {"  ", "  ", "Untitled"},
             {"tab\there", "", "tab_here"},
             {"\x7f", "", "_"},
             {"v1.2 \xC3\xA9t\xC3\xA9", "", "v1.2 \xC3\xA9t\xC3\xA9"},
             {"\"*<>|\\", "", "______"},
             {"~", "", "_"},
             {"~root", "", "_root"},
             {"a~", "", "a~"},
         })
        EXPECT_EQ(safePresetPathSegment(c.text, c.fallback), c.segment) << c.text;
}

TEST(PresetText, AuthorIntensityAndTags)
{
    EXPECT_EQ(presetAuthorOrDefault("", PresetSource::factory), "Ovelkin Studios");
    EXPECT_EQ(presetAuthorOrDefault("  ", PresetSource::user), "User");
    // Blanks count as no author, but a real name comes back with its spaces untouched.
    EXPECT_EQ(presetAuthorOrDefault(" Ann ", PresetSource::user), " Ann ");

    // Labels match whatever their case or outer spaces, and 0 stands for an unknown label. The
    // other way round, 0 and 5 lie outside the range and give an empty label.
    EXPECT_EQ(presetIntensityFromLabel(" Balanced "), 2);
    EXPECT_EQ(presetIntensityFromLabel("EXTREME"), 4);
    EXPECT_EQ(presetIntensityFromLabel("loud"), 0);
    EXPECT_EQ(presetIntensityLabel(3), "assertive");
    EXPECT_EQ(presetIntensityLabel(0), "");
    EXPECT_EQ(presetIntensityLabel(5), "");

    // Tags are normalised before they are compared, so " Bass" and "bass" become one, and the
    // empty tag is dropped.
    EXPECT_EQ(normalizedPresetTags({" Bass", "bass", "", "Lead "}),
              (std::vector<std::string>{"bass", "lead"}));
}

TEST(PresetUuid, CanonicalVersionFourAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const auto id = generateUuidV4();
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t k = 0; k < id.size(); ++k)
        {
            // The 36 characters are 32 lower-case hex digits and four dashes at these positions.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                ASSERT_EQ(id[k], '-');
            else
                ASSERT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'a' && id[k] <= 'f')) << id;
        }
        ASSERT_EQ(id[14], '4');
        // Position 14 holds the version digit. Position 19 holds the variant, whose top two bits
        // are 10, which leaves 8, 9, a or b.
        ASSERT_NE(std::string("89ab").find(id[19]), std::string::npos);
        seen.insert(id);
    }
    // The set drops duplicates, so its size reaches 2000 only if all the ids differ.
    EXPECT_EQ(seen.size(), 2000u);
}
