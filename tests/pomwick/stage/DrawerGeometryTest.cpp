/*
 * Pins the projected shapes of the drawer to numbers worked out by hand. Each geometry test calls
 * geometry with an openness and settings, then reads points, counts or alpha by shape index, so
 * the tests depend on the order in which shapes are returned. The last test covers how settings
 * compare.
 */
#include "pomwick/stage/DrawerGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace pomwick::drawer
{
namespace
{
TEST(DrawerGeometry, TheCabinetsFrontCornerSitsOnTheFloorLine)
{
    const auto shapes = geometry(0.0f, Settings{});
    // The right side (shape 1) starts at model (L + W, 0, F).
    const auto right = shapes[1].points[0];
    // The front plane has depth 1200, so offsets from the centre 600 shrink by 1000 / 1200: -588 +
    // 264 = -324 becomes -270, which gives x = 330.
    EXPECT_NEAR(right.x, 600.0f + (-588.0f + 264.0f) * 1000.0f / 1200.0f, 1.0e-3f);
    EXPECT_NEAR(right.y, 390.0f, 1.0e-3f);
    EXPECT_NEAR(right.z, 1200.0f, 1.0e-3f);
    // The opening's corners lie on the front plane too: (L + 8, 10, F).
    EXPECT_NEAR(shapes[2].points[0].x, 600.0f + (-580.0f) * 1000.0f / 1200.0f, 1.0e-3f);
}

TEST(DrawerGeometry, TheClosedDrawerBoxIsClippedAwayAndTheOpenOneStandsOut)
{
    const auto closed = geometry(0.0f, Settings{});
    for (std::size_t i = 7; i <= 12; ++i)
        EXPECT_EQ(closed[i].count, 0) << i;

    const auto open = geometry(1.0f, Settings{});
    // Both start values lie outside the expected depths, so if no shape had points the checks
    // below would fail.
    float nearest = 1.0e9f, farthest = 0.0f;
    for (std::size_t i = 7; i <= 12; ++i)
        for (int k = 0; k < open[i].count; ++k)
        {
            nearest = std::min(nearest, open[i].points[static_cast<std::size_t>(k)].z);
            farthest = std::max(farthest, open[i].points[static_cast<std::size_t>(k)].z);
        }
    EXPECT_NEAR(nearest, 1200.0f - 96.0f, 1.0e-3f);
    EXPECT_NEAR(farthest, 1200.0f, 1.0e-3f);

    // Openness is clamped: 1.7 is the same as fully open.
    const auto beyond = geometry(1.7f, Settings{});
    for (std::size_t i = 0; i < shapeCount; ++i)
        for (int k = 0; k < open[i].count; ++k)
            EXPECT_EQ(beyond[i].points[static_cast<std::size_t>(k)].x,
                      open[i].points[static_cast<std::size_t>(k)].x);
}

TEST(DrawerGeometry, AHiddenPartGivesItsShapesNoAlpha)
{
    Settings settings;
    settings.parts[0].visible = false;
    settings.parts[3].opacity = 0.25f;
    const auto shapes = geometry(0.5f, settings);
    // Part 0 governs shapes 0 to 6 and part 3 those from 15 on; shapes 7 to 14 keep full alpha.
    for (std::size_t i = 0; i < shapeCount; ++i)
        EXPECT_EQ(shapes[i].alpha, i <= 6 ? 0.0f : (i >= 15 ? 0.25f : 1.0f)) << i;
    EXPECT_FALSE(shapes[0].outlined);
}

TEST(DrawerGeometry, SettingsAreEqualByValue)
{
    Settings a, b;
    EXPECT_EQ(a, b);
    b.parts[2].rotation = 1.0f;
    EXPECT_NE(a, b);
    // NaN is unequal to itself, so settings holding one never compare equal, even to themselves.
    a.travel = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(a, a);
}
} // namespace
} // namespace pomwick::drawer
