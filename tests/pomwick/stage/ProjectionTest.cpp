/*
 * Checks the quads that scene nodes project to: corners, perspective weights, shade, depth and
 * opacity. Each test starts from the default settings, changes a few parts or inputs, and compares
 * the result with numbers worked out by hand or with a second projection. The expected values rest
 * on a camera 1800 in front of the plane and a vanishing point at (600, 340): a point at depth z
 * has weight (1800 - z) / 1800, and its distance from the vanishing point is divided by that
 * weight.
 */
#include "pomwick/stage/Projection.h"
#include "pomwick/stage/PaperStageView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pomwick::stage
{
namespace
{
constexpr float tolerance = 1.0e-3f;

// Corners run top left, top right, bottom left, bottom right, so 0 to 1 is the top edge and 0 to 2
// the left one.
float edgeLength(const Quad& quad, int a, int b)
{
    return std::hypot(
        quad.corners[static_cast<std::size_t>(b)].x - quad.corners[static_cast<std::size_t>(a)].x,
        quad.corners[static_cast<std::size_t>(b)].y - quad.corners[static_cast<std::size_t>(a)].y);
}

// Positions get a looser tolerance than weights, since a position divides by the weight and so
// magnifies rounding. Opacity must match exactly; shade and depth are not compared.
void expectSameQuad(const Quad& a, const Quad& b)
{
    for (std::size_t c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(a.corners[c].x, b.corners[c].x, tolerance);
        EXPECT_NEAR(a.corners[c].y, b.corners[c].y, tolerance);
        EXPECT_NEAR(a.weights[c], b.weights[c], 1.0e-6f);
    }
    EXPECT_EQ(a.opacity, b.opacity);
}

TEST(Projection, TheMascotNodeAtRestIsOnePoint)
{
    const Quad quad = project(Node::mascot, PaperStageView::defaults(), Input{});
    // Depth 65 gives a weight of about 0.9639, so the point (855, 420) lands near (864.55,
    // 423.00). All four corners coincide there because the node has no extent of its own.
    const float w = (1800.0f - 65.0f) / 1800.0f;
    for (std::size_t c = 0; c < 4; ++c)
    {
        EXPECT_NEAR(quad.corners[c].x, 600.0f + (855.0f - 600.0f) / w, tolerance);
        EXPECT_NEAR(quad.corners[c].y, 340.0f + (420.0f - 340.0f) / w, tolerance);
        EXPECT_NEAR(quad.weights[c], w, 1.0e-6f);
    }
    EXPECT_NEAR(quad.shade, 0.975f, 1.0e-6f);
    EXPECT_EQ(quad.depth, 65.0f);
    EXPECT_EQ(quad.opacity, 1.0f);
}

TEST(Projection, ChildrenComposeWithTheirParent)
{
    Settings settings = PaperStageView::defaults();
    settings.parts[Node::mascot].scale = 2.0f;
    settings.parts[Node::mascot].rotation = 90.0f;
    settings.parts[Node::mascot].opacity = 0.5f;
    const Quad head = project(Node::head, settings, Input{});
    // The head's offset (74, -90) turned a quarter clockwise and doubled: (180, 148).
    const float w = (1800.0f - 69.0f) / 1800.0f;
    // Corners 0 and 3 are diagonal opposites. With all corners at one depth, their midpoint is the
    // projected centre whatever the rotation.
    const float centreX = (head.corners[0].x + head.corners[3].x) / 2.0f;
    const float centreY = (head.corners[0].y + head.corners[3].y) / 2.0f;
    EXPECT_NEAR(centreX, 600.0f + (855.0f + 180.0f - 600.0f) / w, 0.01f);
    EXPECT_NEAR(centreY, 340.0f + (420.0f + 148.0f - 340.0f) / w, 0.01f);
    // The parent's scale of 2 reaches the child's size as well as its offset: a 200 wide head
    // becomes 400 before perspective. Opacity is inherited too, and the depth 69 is the parent's
    // 65 plus the head's own 4.
    EXPECT_NEAR(edgeLength(head, 0, 1), 400.0f / w, 0.01f);
    EXPECT_EQ(head.opacity, 0.5f);
    EXPECT_EQ(head.depth, 69.0f);
}

TEST(Projection, ACornerNearTheCameraIsMagnifiedButNeverFlips)
{
    Settings settings = PaperStageView::defaults();
    settings.parts[Node::cloud].z = 1700.0f; // beyond 92 % of the camera distance
    // Unclamped, the weight would be 100 / 1800, about 0.056. It is held at 0.08, which is 1 -
    // 0.92, so the division can neither blow up nor change sign.
    const Quad quad = project(Node::cloud, settings, Input{});
    for (const float w : quad.weights)
        EXPECT_EQ(w, 0.08f);
    // The left edge at 210 - 90 = 120 is 480 left of the vanishing point, and 480 / 0.08 = 6000
    // puts it at -5400.
    EXPECT_NEAR(quad.corners[0].x, 600.0f + (210.0f - 90.0f - 600.0f) / 0.08f, 0.01f);
    EXPECT_LT(quad.corners[0].x, quad.corners[1].x);
    EXPECT_LT(quad.corners[0].y, quad.corners[2].y);
}

TEST(Projection, TheBackWallAlwaysHasFullShade)
{
    Settings settings = PaperStageView::defaults();
    // With no light, a turned floor falls below 0.9, which shows that the back wall's full shade
    // is an exception and not the effect of these angles.
    settings.light = 0.0f;
    settings.parts[Node::back].yaw = 12.0f;
    settings.parts[Node::back].pitch = -9.0f;
    settings.parts[Node::floor].yaw = 12.0f;
    EXPECT_EQ(project(Node::back, settings, Input{}).shade, 1.0f);
    EXPECT_LT(project(Node::floor, settings, Input{}).shade, 0.9f);
}

TEST(Projection, ReducedMotionKeepsOnlyFacingAndSolo)
{
    const Settings settings = PaperStageView::defaults();
    Input lively;
    lively.time = 0.37f;
    lively.energy = 1.0f;
    lively.lookX = 1.0f;
    lively.lookY = -1.0f;
    lively.press = 1.0f;
    lively.attack = 1.0f;
    lively.recoil = -1.0f;
    lively.attention = 1.0f;
    lively.focus = Node::mascot;
    lively.object = 3;

    Input reduced = lively;
    reduced.reduced = true;
    // The clock and the sound object are the same in both inputs, so a difference can only come
    // from the motion inputs that Reduced motion has to suppress.
    Input still;
    still.time = lively.time;
    still.object = lively.object;
    for (std::size_t node = 0; node < nodeCount; ++node)
    {
        SCOPED_TRACE(node);
        expectSameQuad(project(node, settings, reduced), project(node, settings, still));
    }
    // The lively input does move the mascot, or the comparison above would prove nothing.
    EXPECT_GT(std::abs(project(Node::head, settings, lively).corners[0].y -
                       project(Node::head, settings, still).corners[0].y),
              1.0f);

    // Facing and solo are set in both inputs and must still take effect: the head vanishes because
    // it is not below the body, and the body's corner 0 ends up right of corner 1.
    reduced.faceLeft = true;
    reduced.solo = Node::body;
    still.faceLeft = true;
    still.solo = Node::body;
    expectSameQuad(project(Node::head, settings, reduced), project(Node::head, settings, still));
    EXPECT_EQ(project(Node::head, settings, reduced).opacity, 0.0f);
    EXPECT_EQ(project(Node::body, settings, reduced).opacity, 1.0f);
    EXPECT_GT(project(Node::body, settings, reduced).corners[0].x,
              project(Node::body, settings, reduced).corners[1].x); // mirrored
}

TEST(Projection, SoloShowsOneSubtree)
{
    const Settings settings = PaperStageView::defaults();
    // Solo -1 means no solo. Solo 3 keeps node 3 and its descendants 4 to 7, while nodes 5 and 0
    // have no descendants and stay alone.
    const struct
    {
        int solo;
        std::array<bool, nodeCount> shown;
    } cases[] = {
        {-1, {true, true, true, true, true, true, true, true, true, true}},
        {3, {false, false, false, true, true, true, true, true, false, false}},
        {5, {false, false, false, false, false, true, false, false, false, false}},
        {0, {true, false, false, false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        Input input;
        input.solo = c.solo;
        for (std::size_t node = 0; node < nodeCount; ++node)
            EXPECT_EQ(project(node, settings, input).opacity > 0.0f, c.shown[node])
                << "solo " << c.solo << " node " << node;
    }
}

TEST(Projection, AParentCycleStopsAfterTenAncestors)
{
    // Feet and body become each other's parent, so the walk up the chain would never end without a
    // limit. The depth sums to 1 + 50 + 5 = 56, small whole numbers that a float holds exactly.
    Settings settings = PaperStageView::defaults();
    settings.parts[Node::feet].parent = Node::body;
    settings.parts[Node::body].parent = Node::feet;
    settings.parts[Node::feet].z = 1.0f;
    settings.parts[Node::body].z = 10.0f;
    // Ten ancestors alternate body, feet, ...: five of each on top of the node's own depth.
    EXPECT_EQ(project(Node::feet, settings, Input{}).depth, 1.0f + 5.0f * 10.0f + 5.0f * 1.0f);

    Input solo;
    solo.solo = Node::mascot; // not an ancestor any more
    EXPECT_EQ(project(Node::feet, settings, solo).opacity, 0.0f);
}

TEST(Projection, FacingLeftMirrorsOnlyTheMascotParts)
{
    const Settings settings = PaperStageView::defaults();
    Input right;
    right.time = 0.2f;
    right.energy = 0.6f;
    Input left = right;
    left.faceLeft = true;
    // The mascot node is a single point, so any of its corners gives the mirror axis.
    const float cx = project(Node::mascot, settings, right).corners[0].x;
    for (std::size_t node = 0; node < nodeCount; ++node)
    {
        const Quad a = project(node, settings, right);
        const Quad b = project(node, settings, left);
        const bool mirrored = node >= Node::feet && node <= Node::head;
        for (std::size_t c = 0; c < 4; ++c)
        {
            // The reflection happens on the screen, after perspective: the head is nearer than the
            // mascot node, so mirroring it before the division would miss this axis by about a
            // pixel. Corners keep their index, which leaves corner 0 on the right of a mirrored
            // part.
            EXPECT_NEAR(b.corners[c].x, mirrored ? 2.0f * cx - a.corners[c].x : a.corners[c].x, tolerance)
                << node;
            EXPECT_NEAR(b.corners[c].y, a.corners[c].y, tolerance) << node;
        }
    }
}

TEST(Projection, EachSoundObjectMovesTheBandItsOwnWay)
{
    const Settings settings = PaperStageView::defaults();
    const float time = 0.05f;
    const struct
    {
        int object;
        float height;   // the band's height factor
        // At time 0.05 the stretch is 1 + 0.15 * sin(2.5), about 1.09, and the two swings are
        // about 3.80 and 3.94 degrees. Objects 8 and 42 neither stretch nor swing, while -1 swings
        // like object 1.
        float rotation; // degrees
    } cases[] = {
        {0, 1.0f + 0.15f * std::sin(50.0f * time), 0.0f},
        {6, 1.0f + 0.15f * std::sin(50.0f * time), 0.0f},
        {8, 1.0f, 0.0f},
        {42, 1.0f, 0.0f},
        {2, 1.0f, 4.0f * std::sin(25.0f * time)},
        {3, 1.0f, 4.0f * std::sin(25.0f * time)},
        {1, 1.0f, 4.0f * std::sin(35.0f * time)},
        {-1, 1.0f, 4.0f * std::sin(35.0f * time)},
    };
    for (const auto& c : cases)
    {
        Input input;
        input.time = time;
        input.energy = 1.0f;
        input.object = c.object;
        const Quad quad = project(Node::band, settings, input);
        const float w = quad.weights[0];
        SCOPED_TRACE(c.object);
        // Edge lengths and the top edge's slope give height and rotation back.
        EXPECT_NEAR(edgeLength(quad, 0, 2), 265.0f * c.height / w, 0.05f);
        // Perspective scales both axes alike when the corners share one depth, so the slope on the
        // screen is the rotation itself.
        const float slope =
            std::atan2(quad.corners[1].y - quad.corners[0].y, quad.corners[1].x - quad.corners[0].x);
        EXPECT_NEAR(slope / degreesToRadians, c.rotation, 0.02f);
    }
}
} // namespace
} // namespace pomwick::stage
