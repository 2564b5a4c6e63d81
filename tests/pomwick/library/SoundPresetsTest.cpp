#include "pomwick/library/SoundPresets.h"

#include <gtest/gtest.h>

using pomwick::presets::readFavorite;

namespace
{
std::optional<pomwick::presets::SoundPreset> read(const std::string& text)
{
    return readFavorite(text.data(), text.size());
}
} // namespace

TEST(SoundPresets, TheThreeFavoritesInTheirOrder)
{
    const auto& favorites = pomwick::presets::soundPresets();
    ASSERT_EQ(favorites.size(), 3u);
    EXPECT_EQ(favorites[0].presetId, "ice-cream-truck-on-jupiter");
    EXPECT_EQ(favorites[0].name, "Ice Cream Truck On Jupiter");
    EXPECT_EQ(favorites[0].sortOrder, 1);
    EXPECT_EQ(favorites[1].presetId, "digital-pop-corn");
    EXPECT_EQ(favorites[1].name, "Digital POP-corn");
    EXPECT_EQ(favorites[2].presetId, "mosquitos-on-a-mission");
    EXPECT_EQ(favorites[2].name, "Mosquito's on a Mission");
    EXPECT_EQ(favorites[2].sortOrder, 3);
    for (const auto& f : favorites)
    {
        EXPECT_EQ(f.category, "Favorites");
        ASSERT_GE(f.state.getSize(), 4u);
        EXPECT_EQ(std::memcmp(f.state.getData(), "1KTP", 4), 0) << "a state blob";
    }
}

TEST(SoundPresets, ReadsOnlyWhatItNeeds)
{
    const auto full = read(R"({"plugin_id": "Someone else", "preset_id": "b", "name": "N", "category": "C",
                               "sort_order": 4, "state_blob_b64": "QUJD"})");
    ASSERT_TRUE(full.has_value()) << "a foreign plug-in id is still read";
    EXPECT_EQ(full->presetId, "b");
    EXPECT_EQ(full->sortOrder, 4);
    EXPECT_EQ(full->state.toString(), "ABC");

    EXPECT_FALSE(read(R"({"name": "N", "state_blob_b64": "QUJD"})")) << "no preset id";
    EXPECT_FALSE(read(R"({"preset_id": "b", "state_blob_b64": "QU*D"})")) << "outside the alphabet";
    EXPECT_FALSE(read("not json"));
    EXPECT_FALSE(read(R"({"preset_id": "b"})")) << "no state";
    const auto huge = read(R"({"preset_id": "b", "sort_order": 1e300, "state_blob_b64": "QUJD"})");
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->sortOrder, 0) << "an out-of-range sort order is never converted";

    std::vector<pomwick::presets::SoundPreset> list{
        {"z", "", "", 1, {}}, {"a", "", "", 1, {}}, {"m", "", "", 0, {}}};
    pomwick::presets::sortFavorites(list);
    EXPECT_EQ(list[0].presetId, "m");
    EXPECT_EQ(list[1].presetId, "a");
    EXPECT_EQ(list[2].presetId, "z");
}
