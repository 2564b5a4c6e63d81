/*
 * Covers the favorite presets from their JSON documents to the list the program offers. A document
 * is read into a preset, presets are sorted, and a list can be packed into one binary image and
 * unpacked again. The built-in list must match a fresh read of the documents, and both readers
 * must give an empty optional for input they can't accept, not a partial result.
 */
#include "pomwick/library/SoundPresets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pomwick::presets::readFavorite;

namespace
{
// The reader takes a pointer and a length. Callers pass temporary strings that are gone once the
// call ends, so the returned preset has to hold its own copies.
std::optional<pomwick::presets::SoundPreset> read(const std::string& text)
{
    return readFavorite(text.data(), text.size());
}
} // namespace

TEST(SoundPresets, TheThreeFavoritesInTheirOrder)
{
    const auto& favorites = pomwick::presets::soundPresets();
    // An assertion and not an expectation, because the lines below index the list.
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
        // Guards the comparison below, which reads four bytes.
        ASSERT_GE(f.state.getSize(), 4u);
        EXPECT_EQ(std::memcmp(f.state.getData(), "1KTP", 4), 0) << "a state blob";
    }
}

// The program carries the Favorites as an image packed from their documents while it was built: it
// must hold exactly what reading the documents gives.
TEST(SoundPresets, CompiledFavoritesAreTheDocumentsAsRead)
{
    const auto& compiled = pomwick::presets::soundPresets();
    const auto read = pomwick::presets::readFavoriteDocuments();
    ASSERT_EQ(compiled.size(), read.size());
    for (std::size_t k = 0; k < read.size(); ++k)
    {
        SCOPED_TRACE(read[k].presetId);
        EXPECT_EQ(compiled[k].presetId, read[k].presetId);
        EXPECT_EQ(compiled[k].name, read[k].name);
        EXPECT_EQ(compiled[k].category, read[k].category);
        EXPECT_EQ(compiled[k].sortOrder, read[k].sortOrder);
        EXPECT_TRUE(compiled[k].state == read[k].state) << "the state bytes";
    }
}

TEST(SoundPresets, PackedImageReadsBackWholeOrNotAtAll)
{
    using pomwick::presets::packFavorites;
    using pomwick::presets::unpackFavorites;
    // The first entry has multi-byte text, a negative order and a state with zero bytes: a zero,
    // the letter x and another zero. Its length of 3 is given because a C string would end at the
    // first zero. The second has empty fields and the largest 32-bit order.
    std::vector<pomwick::presets::SoundPreset> list{{"a",
                                                     juce::String::fromUTF8("Caf\xc3\xa9 \xe2\x99\xaa"),
                                                     "Favorites",
                                                     -7,
                                                     juce::MemoryBlock("\0x\0", 3),
                                                     {},
                                                     0},
                                                    {"b", "", "", 2147483647, {}, {}, 0}};
    const std::string image = packFavorites(list);
    const auto back = unpackFavorites(image.data(), image.size());
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].name, list[0].name) << "UTF-8 kept";
    EXPECT_EQ((*back)[0].sortOrder, -7);
    EXPECT_TRUE((*back)[0].state == list[0].state) << "zero bytes kept";
    EXPECT_EQ((*back)[1].presetId, "b");
    EXPECT_EQ((*back)[1].sortOrder, 2147483647);
    EXPECT_EQ((*back)[1].state.getSize(), 0u);

    // Tries every shorter length from 0 up, so a cut inside any length, text or state must be
    // noticed before reading past it.
    for (std::size_t cut = 0; cut < image.size(); ++cut)
        EXPECT_FALSE(unpackFavorites(image.data(), cut)) << "cut short at " << cut;
    const std::string longer = image + '\0';
    EXPECT_FALSE(unpackFavorites(longer.data(), longer.size())) << "bytes left over";
    // A null pointer is refused even when the length claims there are bytes.
    EXPECT_FALSE(unpackFavorites(nullptr, 12));
    const std::string none = packFavorites({});
    const auto empty = unpackFavorites(none.data(), none.size());
    // An empty list is a valid image. It gives an optional that holds an empty vector, which
    // callers can tell apart from a failed read.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST(SoundPresets, ReadsOnlyWhatItNeeds)
{
    // QUJD is base64 for the three bytes ABC, which the state check below relies on.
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
    // Converting 1e300 to an int is undefined behavior in C++, so the reader has to test the range
    // first. The preset is still accepted, with order 0.
    const auto huge = read(R"({"preset_id": "b", "sort_order": 1e300, "state_blob_b64": "QUJD"})");
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(huge->sortOrder, 0) << "an out-of-range sort order is never converted";

    std::vector<pomwick::presets::SoundPreset> list{
        {"z", "", "", 1, {}, {}, 0}, {"a", "", "", 1, {}, {}, 0}, {"m", "", "", 0, {}, {}, 0}};
    // Sort order comes first and the preset id settles ties: m has 0, then a goes before z because
    // both have 1.
    pomwick::presets::sortFavorites(list);
    EXPECT_EQ(list[0].presetId, "m");
    EXPECT_EQ(list[1].presetId, "a");
    EXPECT_EQ(list[2].presetId, "z");
}
