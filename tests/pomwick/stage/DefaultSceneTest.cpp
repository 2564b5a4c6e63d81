/*
 * Checks which values of the default settings come from scene text. The first test compares the
 * finished defaults with a table written out by hand, row i against part i, so the rows must keep
 * the order of the nodes. The second feeds short JSON strings to DefaultScene::fromText, where a
 * wrong node count leaves each part at its defaults and values outside the layout are ignored.
 */
#include "pomwick/stage/DefaultScene.h"
#include "pomwick/stage/PaperStageView.h"

#include <gtest/gtest.h>

namespace pomwick::stage
{
namespace
{
struct NodeRow
{
    float x, y, z, width, height, rotation, shadow;
    int parent;
};

TEST(DefaultScene, TakesEveryNodesLayoutFromTheEmbeddedScene)
{
    const NodeRow rows[nodeCount] = {
        {600, 340, -260, 1500, 1000, 0, 0, -1},   {600, 650, -80, 1500, 420, 0, 0, -1},
        {420, 330, 35, 530, 265, 0, 0.27f, -1},   {855, 420, 65, 0, 0, 0, 0, -1},
        {0, 82, -2, 110, 60, 0, 0.27f, 3},        {0, 0, 0, 240, 160, 0, 0.27f, 3},
        {5, -4, 3, 105, 90, 0, 0.27f, 3},         {74, -90, 4, 200, 180, 0, 0.27f, 3},
        {190, 560, 180, 300, 55, -10, 0.27f, -1}, {210, 130, -120, 180, 86, 0, 0.27f, -1},
    };
    const Settings settings = PaperStageView::defaults();
    EXPECT_EQ(settings.light, 0.75f);
    EXPECT_EQ(settings.parallax, 1.0f);
    EXPECT_EQ(settings.camera, 1800.0f);
    for (std::size_t i = 0; i < nodeCount; ++i)
    {
        SCOPED_TRACE(std::string(ids[i]));
        const Part& part = settings.parts[i];
        const NodeRow& row = rows[i];
        // These comparisons are exact, so a table entry must be the very float the scene yields,
        // as 0.27f is for the shadows.
        EXPECT_EQ(part.x, row.x);
        EXPECT_EQ(part.y, row.y);
        EXPECT_EQ(part.z, row.z);
        EXPECT_EQ(part.width, row.width);
        EXPECT_EQ(part.height, row.height);
        EXPECT_EQ(part.rotation, row.rotation);
        EXPECT_EQ(part.shadow, row.shadow);
        EXPECT_EQ(part.parent, row.parent);
        // Everything else keeps the record defaults.
        EXPECT_EQ(part.scale, 1.0f);
        EXPECT_EQ(part.opacity, 1.0f);
        EXPECT_EQ(part.motion, 1.0f);
        EXPECT_EQ(part.yaw, 0.0f);
        EXPECT_EQ(part.pitch, 0.0f);
        EXPECT_EQ(part.edge, 0.0f);
        EXPECT_TRUE(part.visible);
    }
}

TEST(DefaultScene, OnlyTakesTheNodesWhenThereAreExactlyTen)
{
    juce::String nine = "{\"nodes\": [";
    // One node short of ten is enough: the nodes are well formed, yet none of them may reach a
    // part.
    for (int i = 0; i < 9; ++i)
        nine << (i > 0 ? "," : "") << "{\"x\": 5, \"y\": 6, \"z\": 7, \"width\": 8, \"parent\": 2}";
    nine << "]}";
    const Settings fromNine = DefaultScene::fromText(nine);
    for (const Part& part : fromNine.parts)
        EXPECT_EQ(part, Part{});

    // A node without "parent" reads 0, not -1; light and camera are never read from the text.
    juce::String ten = "{\"light\": 0.1, \"camera\": 999, \"nodes\": [";
    // Node i carries x = i, so part 4 reading 4 shows that the order is kept. The scale of 3 must
    // not get through, and the part stays at 1.
    for (int i = 0; i < 10; ++i)
        ten << (i > 0 ? "," : "") << "{\"x\": " << i << ", \"scale\": 3}";
    ten << "]}";
    const Settings fromTen = DefaultScene::fromText(ten);
    EXPECT_EQ(fromTen.parts[4].x, 4.0f);
    EXPECT_EQ(fromTen.parts[4].parent, 0);
    EXPECT_EQ(fromTen.parts[4].scale, 1.0f);
    EXPECT_EQ(fromTen.light, 0.75f);
    EXPECT_EQ(fromTen.camera, 1800.0f);
}
} // namespace
} // namespace pomwick::stage
