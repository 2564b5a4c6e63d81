/*
 * Checks the scene artwork compiled into the program, looked up by resource name. Pictures must
 * have the expected colour type and decode to the expected size, the tape drawing must keep the
 * groups it is addressed by, and unknown names must yield neither data nor a size.
 */
#include "PomwickSceneAssets.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
TEST(SceneAssets, EveryPictureDecodesToItsSizeAndFormat)
{
    const struct
    {
        const char* name;
        int width, height;
        bool alpha;
    } pictures[] = {
        {"back_png", 3000, 2000, false},        {"floor_png", 3000, 840, false},
        {"band_png", 1320, 660, true},          {"feet_png", 330, 180, true},
        {"body_png", 720, 480, true},           {"wing_png", 315, 270, true},
        {"head_png", 600, 540, true},           {"pencil_png", 1320, 240, true},
        {"cloud_png", 750, 360, true},          {"chalk_png", 3600, 900, true},
        {"ground_png", 3600, 1080, false},      {"foldstrip_png", 3600, 48, false},
        {"boardframe_png", 3600, 900, true},    {"source_clip_png", 1320, 660, true},
        {"source_ruler_png", 1320, 660, true},  {"source_pencil_png", 1320, 660, true},
        {"source_coin_png", 1320, 660, true},   {"source_pen_png", 1320, 660, true},
        {"source_string_png", 1320, 660, true}, {"source_receipt_png", 1320, 660, true},
        {"source_tape_png", 1320, 660, true},   {"source_sample_png", 1320, 660, true},
    };
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.name);
        int size = 0;
        const char* data = PomwickSceneAssets::getNamedResource(picture.name, size);
        // A fatal check, since the lines below read through the pointer; a missing picture ends
        // the whole test.
        ASSERT_NE(data, nullptr);
        // The PNG header's colour type says whether the file carries alpha (6) or not (2).
        ASSERT_GT(size, 26);
        // The colour type sits at offset 25: 8 signature bytes, 8 for the chunk's length and type,
        // 8 for width and height, 1 for bit depth. The size check above keeps this read inside the
        // data.
        EXPECT_EQ(static_cast<int>(data[25]), picture.alpha ? 6 : 2);
        const auto image = juce::ImageFileFormat::loadFrom(data, static_cast<std::size_t>(size));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), picture.width);
        EXPECT_EQ(image.getHeight(), picture.height);
    }
}

TEST(SceneAssets, TheTapeDrawingHasItsNamedGroups)
{
    int size = 0;
    const char* data = PomwickSceneAssets::getNamedResource("source_tape_svg", size);
    ASSERT_NE(data, nullptr);
    const auto svg = juce::parseXML(juce::String::fromUTF8(data, size));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->getIntAttribute("width"), 440);
    EXPECT_EQ(svg->getIntAttribute("height"), 220);
    // Both lookups search direct children only, so the named groups must sit immediately below the
    // drawing's first top-level group; nesting them deeper fails here.
    const auto* top = svg->getChildByName("g");
    ASSERT_NE(top, nullptr);
    for (const char* id :
         {"rear-housing", "tape-roll", "taut-tape", "front-housing", "cutting-edge", "weighted-foot"})
        EXPECT_NE(top->getChildByAttribute("id", id), nullptr) << id;
}

TEST(SceneAssets, UnknownNamesGiveNothing)
{
    // Names must match exactly: case and a trailing space count, and the file's dot is an
    // underscore, so "scene.json" fails where "scene_json" succeeds below.
    for (const char* name : {"", "back", "back_PNG", "scene.json", "head_png "})
    {
        // Starting from 42 proves that a failed lookup writes 0 and does not leave the caller's
        // old size standing.
        int size = 42;
        EXPECT_EQ(PomwickSceneAssets::getNamedResource(name, size), nullptr) << name;
        EXPECT_EQ(size, 0);
    }
    int size = 42;
    EXPECT_EQ(PomwickSceneAssets::getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_NE(PomwickSceneAssets::getNamedResource("scene_json", size), nullptr);
    EXPECT_GT(size, 0);
}
} // namespace
