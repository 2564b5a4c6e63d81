/*
 * Checks which draws a stage frame turns into, in what order, where and on which surface, as plain
 * numbers with nothing painted. The StageDrawList tests start from one shared frame in which
 * nearly every picture counts as present, change the fields they are about, build a list for a
 * view size and read the draws back in painting order. Expected places come from project, run with
 * the same settings and input as the frame, or from numbers written out for a world of 1200 by 680
 * units. The board frame's test needs no such frame: it compares the slices and openings of boards
 * of growing height.
 */
#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/BoardFrame.h"
#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/Projection.h"

#include <gtest/gtest.h>

#include <vector>

namespace pomwick::stage
{
namespace
{
// Sets flags and boxes only, no images. A test that needs another case, such as a band without its
// tape picture, changes its own copy before it calls build.
StageFrame everyPicture()
{
    StageFrame frame;
    frame.settings = PaperStageView::defaults();
    frame.present.fill(true);
    frame.present[nodeTexture + 3] = false; // the mascot group has no picture
    frame.sketchBounds = {100.0f, 470.0f, 1000.0f, 200.0f};
    frame.headerBounds = {0.0f, 0.0f, 300.0f, 60.0f};
    return frame;
}

// What tells one draw from another in an expected order. Corners, opacity and blur are left out,
// so that a node moved in the defaults does not upset the whole comparison as long as the order
// stays.
struct Entry
{
    int texture;
    int copy;
    int surface;
    bool operator==(const Entry&) const = default;
};

// Keeps the order of the list, so comparing two results also compares what is painted over what.
std::vector<Entry> entries(const StageDrawList& list)
{
    std::vector<Entry> result;
    for (const auto& draw : list)
        result.push_back({draw.texture, draw.copy, draw.surface});
    return result;
}

constexpr int image = StageDraw::image;
constexpr int shadow = StageDraw::dropShadow;

TEST(StageDrawList, DrawsTheNodesByDepthWithTheirShadowsAndTheLayersBeforeTheFirstNearNode)
{
    StageFrame frame = everyPicture();
    frame.outgoing.width = 530.0f;
    frame.outgoing.height = 265.0f;
    frame.outgoingMaterial = 4;
    frame.slateBounds = {20.0f, 30.0f, 100.0f, 50.0f};
    // This edge gives the cloud its paperEdge entry, between its shadow and its picture; no other
    // node has one in the expected list.
    frame.settings.parts[Node::cloud].edge = 2.0f;
    StageDrawList list;
    list.build(frame, 1200.0f, 680.0f);
    // Textures count by node number while the entries go by depth: the cloud, node 9, comes before
    // the floor, node 1. Node 3 is missing because its picture is not present. The drawer and the
    // slate sit between the floor and the first node in front, and the header and the sketch end
    // the list.
    const std::vector<Entry> expected = {
        {nodeTexture + 0, image, 0},
        {nodeTexture + 9, shadow, 0},
        {nodeTexture + 9, StageDraw::paperEdge, 0},
        {nodeTexture + 9, image, 0},
        {nodeTexture + 1, image, 0},
        {drawerTexture, image, 0},
        {slateTexture, image, 0},
        {objectTexture + 4, shadow, 0}, // the outgoing object first
        {objectTexture + 4, image, 0},
        {nodeTexture + 2, shadow, 0},
        {nodeTexture + 2, image, 0},
        {nodeTexture + 4, shadow, 0},
        {nodeTexture + 4, image, 0},
        {nodeTexture + 5, shadow, 0},
        {nodeTexture + 5, image, 0},
        {nodeTexture + 6, shadow, 0},
        {nodeTexture + 6, image, 0},
        {nodeTexture + 7, shadow, 0},
        {nodeTexture + 7, image, 0},
        {nodeTexture + 8, shadow, 0},
        {nodeTexture + 8, image, 0},
        {headerTexture, image, 0},
        {sketchTexture, image, 0},
    };
    EXPECT_EQ(entries(list), expected);

    // Every node lies behind depth 0: no drawer and no slate.
    for (auto& part : frame.settings.parts)
        part.z = -300.0f;
    frame.settings.parts[Node::mascot].z = -300.0f;
    // Builds into the list that still holds the drawer and the slate from above, so the check also
    // fails if build kept earlier draws.
    list.build(frame, 1200.0f, 680.0f);
    for (const auto& draw : list)
        EXPECT_TRUE(draw.texture != drawerTexture && draw.texture != slateTexture);
}

TEST(StageDrawList, CastsShadowsByDepthAndBlursOnlyPlainSurfacesFinely)
{
    StageDrawList list;
    list.build(everyPicture(), 1200.0f, 680.0f);
    const Quad body = project(Node::body, PaperStageView::defaults(), Input{});
    // The shadow's offset and opacity below hold for a depth of 65 only. If the default depth of
    // the body changes, the test stops here, and those numbers must be worked out again.
    ASSERT_EQ(body.depth, 65.0f);
    int found = 0;
    for (const auto& draw : list)
    {
        EXPECT_EQ(draw.blur, draw.surface == StageDraw::plain ? 0.006f : 20.0f);
        if (draw.texture != nodeTexture + Node::body)
            continue;
        ++found;
        // Only the shadow is shifted, right and down; the picture itself must lie exactly on the
        // projected quad.
        const float dx = draw.copy == shadow ? 6.17f : 0.0f;
        const float dy = draw.copy == shadow ? 9.69f : 0.0f;
        EXPECT_NEAR(draw.corners[0].x, body.corners[0].x + dx, 1.0e-3f);
        EXPECT_NEAR(draw.corners[3].y, body.corners[3].y + dy, 1.0e-3f);
        EXPECT_FLOAT_EQ(draw.opacity, draw.copy == shadow ? 0.27f : 1.0f);
    }
    // One shadow and one picture: without this count the loop would pass with the body not drawn
    // at all.
    EXPECT_EQ(found, 2);
}

TEST(StageDrawList, LaysOutTheInstrumentScene)
{
    StageFrame frame = everyPicture();
    frame.input.instrumentScene = true;
    StageDrawList list;
    // The fit is the smaller of 2400 / 1200 and 680 / 680, so 1. The view then shows 2400 units,
    // 1200 more than the world has, and half of them, 600, lie on each side.
    list.build(frame, 2400.0f, 680.0f); // letterboxed: the visible world runs from x -600 to 1800
    ASSERT_GE(list.size(), 3u);
    const auto& wall = list[0];
    EXPECT_EQ(wall.surface, StageDraw::wall);
    EXPECT_EQ(wall.texture, nodeTexture + 0);
    const Quad back = project(Node::back, frame.settings, frame.input);
    const float boxWidth = back.corners[1].x - back.corners[0].x;
    // The area is measured in widths of the back node's projected box: the wall spans the whole
    // visible width, while its picture keeps the place and size it has on the node.
    EXPECT_NEAR(wall.area.u, (-600.0f - back.corners[0].x) / boxWidth, 1.0e-5f);
    EXPECT_NEAR(wall.area.width, 2400.0f / boxWidth, 1.0e-5f);
    EXPECT_EQ(wall.corners[2].y, 440.0f);
    const auto& ground = list[1];
    EXPECT_EQ(ground.surface, StageDraw::groundBackground);
    // The ground is measured against the world's width: it starts at -600 / 1200 = -0.5 and is
    // 2400 / 1200 = 2 wide. Its 240 units of height run from the front line at 440 down to 680.
    EXPECT_NEAR(ground.area.u, -0.5f, 1.0e-6f);
    EXPECT_NEAR(ground.area.width, 2.0f, 1.0e-6f);
    EXPECT_NEAR(ground.area.height, 240.0f / 360.0f, 1.0e-6f);
    // The back node is not drawn again; the floor is clipped at the front line.
    int floors = 0;
    // Starts after the wall and the ground, since the wall itself uses the back node's texture.
    for (std::size_t i = 2; i < list.size(); ++i)
    {
        EXPECT_NE(list[i].texture, nodeTexture + 0);
        if (list[i].texture == nodeTexture + 1)
        {
            ++floors;
            EXPECT_EQ(list[i].surface, StageDraw::instrumentFloor);
            EXPECT_EQ(list[i].blur, 20.0f);
        }
    }
    EXPECT_EQ(floors, 1);
}

TEST(StageDrawList, BuildsTheCliffFromGroundPanelsAndTheFoldStrip)
{
    StageFrame frame = everyPicture();
    frame.input.instrumentScene = true;
    frame.input.verticalCliff = true;
    StageDrawList list;
    list.build(frame, 1200.0f, 680.0f);
    std::vector<int> surfaces;
    for (const auto& draw : list)
        surfaces.push_back(draw.surface);
    const auto countOf = [&surfaces](int surface)
    { return std::count(surfaces.begin(), surfaces.end(), surface); };
    ASSERT_FALSE(surfaces.empty());
    EXPECT_EQ(surfaces.front(), static_cast<int>(StageDraw::wall));
    EXPECT_EQ(countOf(StageDraw::groundBackground), 4); // flat ground and three cliff faces
    EXPECT_EQ(countOf(StageDraw::groundTop), 3);        // two side panels and the floor's own
    EXPECT_EQ(countOf(StageDraw::cliffFace), 3);
    EXPECT_EQ(countOf(StageDraw::foldStrip), 72);
    for (const auto& draw : list)
        if (draw.surface == StageDraw::groundTop || draw.surface == StageDraw::cliffFace ||
            draw.surface == StageDraw::foldStrip)
        {
            // A side panel shows a quarter of the picture: the left one takes it from the
            // picture's right half, the right one from its left edge. A draw that is neither must
            // show the whole picture.
            const bool left = draw.corners[0].x < 300.0f && draw.corners[1].x <= 300.0f &&
                              draw.area.width < 0.5f && draw.area.u > 0.5f;
            const bool right = draw.area.width < 0.5f && draw.area.u == 0.0f;
            const bool whole = draw.area == StageDraw::Area{};
            EXPECT_TRUE(left || right || whole);
            if (!whole)
            {
                EXPECT_EQ(draw.area.width, 0.25f);
            }
        }
    // The far edge of the ground top lies at frontY - 152.142578 / kF.
    const float kF = (1800.0f + 326.270782f) / 1800.0f;
    // kF is about 1.1813, so the wall now ends near 440 - 128.80 = 311.20, higher than the 440 it
    // reaches without the cliff.
    EXPECT_NEAR(list[0].corners[2].y, 440.0f - 152.142578f / kF, 1.0e-3f);

    // The board: shadow (surface 8) then board, sketch and the frame's three slices (top rail, sides,
    // bottom rail), which together cover the board and the whole frame picture.
    frame.input.surface = 0;
    // With surface 0 the board's six draws close the list, so they are counted from its end and do
    // not depend on how many draws the cliff needs. The size check keeps the unsigned n - 6 from
    // wrapping round.
    list.build(frame, 1200.0f, 680.0f);
    const auto n = list.size();
    ASSERT_GE(n, 6u);
    EXPECT_EQ((Entry{list[n - 6].texture, list[n - 6].copy, list[n - 6].surface}),
              (Entry{chalkTexture, image, StageDraw::boardShadow}));
    EXPECT_EQ(list[n - 5].texture, chalkTexture);
    EXPECT_EQ(list[n - 4].texture, sketchTexture);
    for (std::size_t i = n - 3; i < n; ++i)
        EXPECT_EQ(list[i].texture, boardFrameTexture);
    EXPECT_EQ(list[n - 3].area.v, 0.0f);
    EXPECT_NEAR(list[n - 1].area.v + list[n - 1].area.height, 1.0f, 1.0e-6f);
    // The top rail starts at the board's upper left corner and the bottom rail ends at its lower
    // right one, so the frame covers the board exactly.
    EXPECT_EQ(list[n - 3].corners[0], list[n - 5].corners[0]);
    EXPECT_EQ(list[n - 1].corners[3], list[n - 5].corners[3]);
    EXPECT_NEAR(list[n - 6].corners[0].x - list[n - 5].corners[0].x, 5.5f, 1.0e-3f);
    EXPECT_NEAR(list[n - 6].corners[0].y - list[n - 5].corners[0].y, 8.5f, 1.0e-3f);
}

// The frame's rails keep the thickness they have on the board of the design's shape: on a taller
// board only the sides grow, and the opening grows with the board; at the design's shape the three
// slices draw the picture exactly as one stretched over the board would.
TEST(BoardFrame, TheRailsKeepTheirThicknessOnATallerBoard)
{
    using pomwick::stage::BoardFrame;
    const auto design = juce::Rectangle<float>(12.0f, 456.0f, 1176.0f, BoardFrame::designHeight);
    const auto opening = BoardFrame::opening(design);
    for (const float extra : {0.0f, 100.0f, 600.0f})
    {
        const auto board = design.withHeight(design.getHeight() + extra);
        const auto slices = BoardFrame::slices(board);
        const auto taller = BoardFrame::opening(board);
        EXPECT_FLOAT_EQ(taller.getY(), opening.getY()) << extra;
        EXPECT_NEAR(taller.getBottom(), opening.getBottom() + extra, 1.0e-3f) << extra;
        EXPECT_FLOAT_EQ(taller.getX(), opening.getX());
        EXPECT_FLOAT_EQ(taller.getWidth(), opening.getWidth());
        EXPECT_FLOAT_EQ(slices[0].flat.getHeight(), slices[2].flat.getHeight());
        EXPECT_NEAR(slices[0].flat.getHeight(), 0.1f * BoardFrame::designHeight, 1.0e-3f) << extra;
        EXPECT_EQ(slices[0].flat.getY(), board.getY());
        EXPECT_NEAR(slices[2].flat.getBottom(), board.getBottom(), 1.0e-3f);
        // Each slice maps its rows of the picture at one scale: the middle one reaches over the
        // rails' edges with the same rows there.
        const float top = slices[0].flat.getHeight() / slices[0].area.height;
        // A slice's height divided by its share of the picture is the height the whole picture
        // would have at that slice's scale. The middle scale grows with the board.
        const float middle = slices[1].flat.getHeight() / slices[1].area.height;
        // Finds where the middle slice puts row 0.1 of the picture. It must meet the lower edge of
        // the top rail, or the frame would show a step there.
        const float railEdge = slices[1].flat.getY() + (0.1f - slices[1].area.v) * middle;
        EXPECT_NEAR(railEdge, slices[0].flat.getBottom(), 1.0e-3f) << extra;
        if (extra == 0.0f)
        {
            EXPECT_NEAR(top, middle, 1.0e-2f);
        }
    }
}

TEST(StageDrawList, PicksTheBandsPictureAndEnlargesTheTape)
{
    // Object 0 keeps the band node's own picture and -1 takes objectTexture + 9. Objects 8 and 9
    // share objectTexture + 8, until a tape picture is present for object 8 and replaces it.
    const struct
    {
        int object;
        bool tapePicture;
        int texture;
    } cases[] = {
        {-1, false, objectTexture + 9}, {0, false, nodeTexture + 2},   {3, false, objectTexture + 3},
        {9, false, objectTexture + 8},  {8, false, objectTexture + 8}, {8, true, tapeTexture},
    };
    for (const auto& c : cases)
    {
        StageFrame frame = everyPicture();
        frame.input.object = c.object;
        frame.present[tapeTexture] = c.tapePicture;
        StageDrawList list;
        list.build(frame, 1200.0f, 680.0f);
        // The band's picture is the last draw before the feet's shadow.
        const StageDraw* band = nullptr;
        // Stops at the first draw of node 4, its shadow, and takes the one before it. Starting at
        // 1 keeps i - 1 inside the list.
        for (std::size_t i = 1; i < list.size() && band == nullptr; ++i)
            if (list[i].texture == nodeTexture + 4)
                band = &list[i - 1];
        ASSERT_NE(band, nullptr) << c.object;
        EXPECT_EQ(band->texture, c.texture) << c.object;
        if (c.texture == tapeTexture)
        {
            const Quad quad = project(Node::band, frame.settings, frame.input);
            const float width = quad.corners[1].x - quad.corners[0].x;
            const float height = quad.corners[2].y - quad.corners[0].y;
            // The tape grows to the right and down from a fixed upper left corner: a band box of
            // 110 by 110 would give a tape of 180 by 150.
            EXPECT_NEAR(band->corners[1].x - band->corners[0].x, width * 18.0f / 11.0f, 1.0e-2f);
            EXPECT_NEAR(band->corners[2].y - band->corners[0].y, height * 15.0f / 11.0f, 1.0e-2f);
            EXPECT_EQ(band->corners[0], quad.corners[0]);
        }
    }
}

TEST(StageDrawList, FitsTheWorldAndMakesClipSpaceVertices)
{
    StageDrawList list;
    StageFrame frame = everyPicture();
    list.build(frame, 2400.0f, 1360.0f);
    EXPECT_EQ(list.fit, 2.0f);
    EXPECT_EQ(list.dx, 0.0f);
    EXPECT_EQ(list.dy, 0.0f);
    list.build(frame, 2400.0f, 1000.0f);
    // Here the height limits the fit to about 1.47. The world is then about 1764.7 wide, and dx
    // centres it with about 317.6 on each side.
    EXPECT_NEAR(list.fit, 1000.0f / 680.0f, 1.0e-5f);
    EXPECT_NEAR(list.dx, (2400.0f - 1200.0f * list.fit) / 2.0f, 1.0e-3f);

    // Back to a view of the world's own size, so the fit is 1 and world corners map straight to
    // the ends of clip space.
    list.build(frame, 1200.0f, 680.0f);
    StageDraw draw;
    draw.corners = {{{0.0f, 0.0f}, {1200.0f, 0.0f}, {0.0f, 680.0f}, {1200.0f, 680.0f}}};
    draw.weights = {1.0f, 2.0f, 3.0f, 4.0f};
    draw.area = {0.25f, 0.0f, 0.25f, 1.0f};
    const auto v = list.vertices(draw, 1200.0f, 680.0f);
    // Clip space has y pointing up, so the world's top edge, y 0, becomes 1 and its bottom edge, y
    // 680, becomes -1.
    EXPECT_EQ(v[0].x, -1.0f);
    EXPECT_EQ(v[0].y, 1.0f);
    EXPECT_EQ(v[5].x, 1.0f);
    EXPECT_EQ(v[5].y, -1.0f);
    // The second vertex is the right edge of the area: 0.25 + 0.25 = 0.5.
    EXPECT_EQ(v[1].u, 0.5f);
    EXPECT_EQ(v[2].v, 1.0f);
    // Each corner has its own weight, so the weights show the order of the two triangles: corners
    // 0, 1, 2 and then 2, 1, 3.
    const float expectedWeights[] = {1.0f, 2.0f, 3.0f, 3.0f, 2.0f, 4.0f};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(v[i].w, expectedWeights[i]);
}
} // namespace
} // namespace pomwick::stage
