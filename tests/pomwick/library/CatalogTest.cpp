#include "pomwick/library/Catalog.h"
#include "pomwick/library/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>

using pomwick::Sketch;
using pomwick::drawings::canvasAspect;
using pomwick::drawings::catalog;
using pomwick::drawings::Pen;
using pomwick::drawings::picture;

namespace
{
// The picture as its pen draws it, in the 0..100 box.
Sketch drawn(std::size_t row)
{
    Sketch s;
    Pen pen(s);
    catalog[row].pen(pen);
    return s;
}

int strokes(const Sketch& s)
{
    int n = 0;
    for (std::size_t i = 0; i < s.count; ++i)
        n += s.points[i].strokeStart ? 1 : 0;
    return n;
}

struct Counts
{
    int points, strokes;
};

// Points and strokes of every row, as the catalogue lists them.
constexpr std::array<Counts, 54> counts{{
    {74, 2},  {17, 1}, {29, 13}, {16, 3}, {79, 3},  {18, 4}, {21, 1},  {39, 12}, {95, 5}, {51, 7},  {55, 10},
    {34, 5},  {62, 5}, {60, 5},  {83, 7}, {42, 4},  {53, 4}, {147, 8}, {25, 4},  {74, 5}, {55, 5},  {23, 3},
    {88, 6},  {19, 2}, {21, 4},  {29, 6}, {50, 2},  {21, 2}, {70, 7},  {20, 5},  {69, 9}, {46, 5},  {110, 8},
    {67, 11}, {70, 4}, {28, 4},  {86, 5}, {153, 9}, {20, 1}, {21, 3},  {12, 3},  {17, 1}, {53, 11}, {13, 1},
    {49, 3},  {8, 1},  {13, 1},  {11, 1}, {68, 4},  {56, 4}, {15, 1},  {120, 1}, {10, 2}, {12, 2},
}};

// Sums of every row's coordinates, plain and weighted by point position (1, 2, ...), worked out in
// double precision from the drawings' own listing: a moved, missing or reordered point changes them.
struct Sums
{
    double x, y, weightedX, weightedY;
};

constexpr std::array<Sums, 54> sums{{
    {3781.0000, 3700.0000, 141658.000, 128051.471}, // 0 Rubber Band
    {573.0000, 774.0000, 5552.000, 7035.000},       // 1 Paper Clip
    {1351.0000, 1077.0000, 24298.000, 15689.000},   // 2 Ruler
    {798.0000, 802.0000, 7204.000, 7032.000},       // 3 Pencil
    {4013.0000, 3978.0000, 159873.000, 145239.911}, // 4 Coin
    {1107.0000, 834.0000, 11212.000, 7633.000},     // 5 Pen
    {1011.0000, 1137.0000, 12459.000, 12867.000},   // 6 String
    {1849.0000, 2247.0000, 37017.000, 52401.000},   // 7 Receipt Paper
    {3673.0000, 3200.0000, 187601.000, 140019.067}, // 8 Tape Dispenser
    {2609.0000, 2527.0000, 71325.000, 69699.862},   // 9 Dog
    {2739.0000, 3052.0000, 80506.000, 91881.077},   // 10 Cat
    {1245.0000, 1660.0000, 18020.000, 29841.835},   // 11 Shark
    {3367.0000, 3371.0000, 105148.000, 125159.460}, // 12 Pomwick
    {3528.0000, 2872.0000, 109787.000, 79560.166},  // 13 Fish
    {4897.0000, 3737.0000, 241055.000, 142923.159}, // 14 Snail
    {2107.0000, 2064.0000, 47056.000, 41587.562},   // 15 Butterfly
    {2602.0000, 2648.0000, 70812.000, 64971.077},   // 16 Octopus
    {7422.0000, 5747.0000, 582006.000, 386415.095}, // 17 Frog
    {1241.0000, 1084.0000, 16267.000, 13293.000},   // 18 Burrito
    {3755.0000, 3279.0000, 140680.000, 135429.289}, // 19 Soda Can
    {2725.0000, 2484.0000, 78633.000, 82320.341},   // 20 Pizza
    {1076.0000, 1118.0000, 14558.000, 12932.000},   // 21 Taco
    {4434.0000, 4383.0000, 196205.000, 184797.953}, // 22 Donut
    {794.0000, 1008.0000, 7825.000, 10260.000},     // 23 Banana
    {1037.0000, 824.0000, 12895.000, 7080.000},     // 24 Ice Cream
    {1340.0000, 1293.0000, 21116.000, 20686.000},   // 25 Burger
    {2513.0000, 3031.0000, 63794.000, 77110.958},   // 26 Avocado
    {962.0000, 862.0000, 11589.000, 10207.000},     // 27 Toast
    {3490.0000, 4461.0000, 138949.000, 154437.827}, // 28 Car
    {942.0000, 1097.0000, 10969.000, 11707.000},    // 29 Shoe
    {3339.0000, 2948.0000, 118149.000, 107167.699}, // 30 Mona Lisa
    {2293.0000, 2162.0000, 54868.000, 58154.062},   // 31 Rocket
    {5575.0000, 6557.0000, 317785.000, 372038.199}, // 32 Flying Saucer
    {3319.0000, 2457.0000, 116341.000, 95672.795},  // 33 Robot
    {3462.0000, 3682.0000, 121614.000, 127763.848}, // 34 Camera
    {1398.0000, 1400.0000, 22689.000, 23488.000},   // 35 Headphones
    {4400.0000, 5698.0000, 229839.000, 229169.435}, // 36 Bicycle
    {7686.0000, 5768.0000, 560238.000, 409545.194}, // 37 Flower
    {993.0000, 942.0000, 12879.000, 10477.000},     // 38 Cactus
    {1039.0000, 966.0000, 13007.000, 11277.000},    // 39 Tree
    {599.0000, 642.0000, 4349.000, 4064.000},       // 40 Mountain
    {826.0000, 844.0000, 8927.000, 8257.000},       // 41 Cloud
    {2673.0000, 2650.0000, 71161.000, 65088.139},   // 42 Sun
    {589.0000, 643.0000, 4373.000, 4716.000},       // 43 Moon
    {2492.0000, 2452.0000, 63139.000, 54165.549},   // 44 Planet
    {421.0000, 291.0000, 2049.000, 1117.000},       // 45 Lightning
    {653.0000, 468.0000, 5622.000, 3269.000},       // 46 Heart
    {550.0000, 505.0000, 2837.197, 3030.000},       // 47 Star
    {3446.0000, 3168.0000, 121033.000, 98328.655},  // 48 Smiley
    {3016.0000, 3986.0000, 100450.000, 106465.019}, // 49 Music Note
    {753.0000, 711.0000, 7345.000, 6139.000},       // 50 Infinity
    {6071.7325, 5758.9905, 374595.109, 332906.172}, // 51 Spiral
    {468.0000, 518.0000, 2924.000, 3125.000},       // 52 Crown
    {600.0000, 416.0000, 4233.000, 2851.000},       // 53 Diamond
}};
} // namespace

TEST(Catalog, EveryRowDrawsTheListedPointsAndStrokesStartingWithAStroke)
{
    ASSERT_EQ(catalog.size(), counts.size());
    for (std::size_t row = 0; row < catalog.size(); ++row)
    {
        SCOPED_TRACE(std::string(catalog[row].name));
        const auto s = drawn(row);
        EXPECT_EQ(s.count, counts[row].points);
        EXPECT_EQ(strokes(s), counts[row].strokes);
        EXPECT_TRUE(s.points[0].strokeStart);
        for (std::size_t i = 0; i < s.count; ++i)
        {
            EXPECT_TRUE(std::isfinite(s.points[i].x) && std::isfinite(s.points[i].y));
            EXPECT_GE(s.points[i].x, 0.0f);
            EXPECT_LE(s.points[i].x, 100.0f);
        }
    }
}

TEST(Catalog, EveryRowDrawsExactlyItsListedCoordinates)
{
    for (std::size_t row = 0; row < catalog.size(); ++row)
    {
        SCOPED_TRACE(std::string(catalog[row].name));
        const auto s = drawn(row);
        Sums got{};
        for (std::size_t i = 0; i < s.count; ++i)
        {
            const double w = static_cast<double>(i + 1);
            got.x += static_cast<double>(s.points[i].x);
            got.y += static_cast<double>(s.points[i].y);
            got.weightedX += w * static_cast<double>(s.points[i].x);
            got.weightedY += w * static_cast<double>(s.points[i].y);
        }
        EXPECT_NEAR(got.x, sums[row].x, 0.01);
        EXPECT_NEAR(got.y, sums[row].y, 0.01);
        EXPECT_NEAR(got.weightedX, sums[row].weightedX, 0.2);
        EXPECT_NEAR(got.weightedY, sums[row].weightedY, 0.2);
    }
}

TEST(Catalog, GroupsNamesAndAspectsFollowTheMenu)
{
    const std::array<std::pair<const char*, std::size_t>, 6> groups{{{"Drawer objects", 9},
                                                                     {"Animals", 9},
                                                                     {"Food and drink", 10},
                                                                     {"Odd bits", 9},
                                                                     {"Outside", 9},
                                                                     {"Marks", 8}}};
    std::size_t row = 0;
    for (const auto& [group, size] : groups)
        for (std::size_t i = 0; i < size; ++i, ++row)
            EXPECT_EQ(catalog[row].group, group) << row;
    EXPECT_EQ(row, 54u);

    const std::array<const char*, 9> drawer{"Rubber Band", "Paper Clip",    "Ruler",
                                            "Pencil",      "Coin",          "Pen",
                                            "String",      "Receipt Paper", "Tape Dispenser"};
    for (std::size_t i = 0; i < drawer.size(); ++i)
        EXPECT_EQ(catalog[i].name, drawer[i]);
    EXPECT_EQ(catalog[12].name, "Pomwick");
    EXPECT_EQ(catalog[32].name, "Flying Saucer");
    EXPECT_EQ(catalog[53].name, "Diamond");
    EXPECT_EQ(catalog[2].aspect, 3.6f);
    EXPECT_EQ(catalog[19].aspect, 0.75f);
    EXPECT_EQ(catalog[31].aspect, 0.85f);

    std::set<std::string> names;
    for (const auto& r : catalog)
        names.insert(std::string(r.name));
    EXPECT_EQ(names.size(), catalog.size());
}

TEST(Catalog, DrawnCoordinatesMatchHandComputedValues)
{
    struct Case
    {
        std::size_t row, point;
        float x, y;
        bool start;
    };
    // Formulas worked out by hand in double precision.
    const std::array<Case, 14> cases{{
        {47, 0, 50.0f, 5.0f, true},               // Star: the top corner
        {47, 1, 60.580135f, 35.437694f, false},   // radius 18 at -54 degrees
        {47, 2, 92.797543f, 36.094235f, false},   // radius 45 at -18 degrees
        {47, 10, 50.0f, 5.0f, false},             // closed exactly
        {51, 1, 52.310112f, 50.372805f, false},   // Spiral: angle 0.16, radius 2.34
        {51, 119, 91.692342f, 58.037423f, false}, // angle 19.04, radius 42.46
        {42, 33, 82.0f, 50.0f, true},             // Sun: ray 0 from radius 32
        {42, 35, 75.888544f, 68.809128f, true},   // ray 1 at 36 degrees, inner end
        {2, 11, 31.5f, 25.0f, true},              // Ruler: tick 3 (a long one)
        {2, 12, 31.5f, 52.0f, false},
        {2, 14, 38.0f, 43.0f, false},      // tick 4 (short)
        {37, 21, 72.5f, 54.186535f, true}, // Flower: the second petal's rightmost point
        {12, 24, 48.0f, 42.0f, true},      // Pomwick: the eye starts at its right
        {7, 37, 58.0f, 73.0f, true},       // Receipt: the seventh tick
    }};
    for (const auto& c : cases)
    {
        const auto s = drawn(c.row);
        SCOPED_TRACE(std::string(catalog[c.row].name) + " point " + std::to_string(c.point));
        EXPECT_NEAR(s.points[c.point].x, c.x, 1e-4);
        EXPECT_NEAR(s.points[c.point].y, c.y, 1e-4);
        EXPECT_EQ(s.points[c.point].strokeStart, c.start);
    }
    // An ellipse's quarter point sits straight below its centre (y grows downward).
    const auto coin = drawn(4);
    EXPECT_NEAR(coin.points[9].x, 50.0f, 1e-4);
    EXPECT_NEAR(coin.points[9].y, 90.0f, 1e-4);
    EXPECT_EQ(coin.points[36].x, coin.points[0].x); // the last point repeats the first
}

TEST(Picture, CentredFittingKeepsTheRowsProportion)
{
    const auto s = picture(0, 99, false, canvasAspect);
    // The rightmost point (94, 50) of the outer band.
    EXPECT_NEAR(s.points[0].x, 0.689978f, 1e-5);
    EXPECT_NEAR(s.points[0].y, 0.5f, 1e-6);
    EXPECT_EQ(s.seed, 99u);
    EXPECT_EQ(s.count, 74);
    EXPECT_FALSE(s.reverse || s.doubleSpeed || s.jitter);

    // Without variation only the stored seed depends on the seed.
    auto other = picture(0, 12345, false, canvasAspect);
    other.seed = 99;
    EXPECT_EQ(other.points, s.points);

    // A narrow canvas caps the width factor at 0.86: the ruler's corners land at 0.5 -+ 0.45 * 0.86.
    const auto capped = picture(2, 1, false, 0.1f);
    EXPECT_NEAR(capped.points[0].x, 0.5f - 0.45f * 0.86f, 1e-5);
    EXPECT_NEAR(capped.points[1].x, 0.5f + 0.45f * 0.86f, 1e-5);
}

TEST(Picture, VariedPlacementFollowsTheSeed)
{
    // Seed 1: h = 0.681934, w = 0.166036, centre (0.165395, 0.517967), worked out by hand.
    const auto s = picture(12, 1, true, canvasAspect);
    EXPECT_NEAR(s.points[0].x, 0.148791f, 1e-5);
    EXPECT_NEAR(s.points[0].y, 0.374761f, 1e-5);

    auto zero = picture(12, 0, true, canvasAspect);
    EXPECT_EQ(zero.seed, 1u);
    EXPECT_EQ(zero.points, s.points);

    for (std::uint32_t seed = 1; seed < 400; seed += 7)
        for (std::size_t row = 0; row < catalog.size(); ++row)
        {
            const auto v = picture(row, seed * 2654435761u, true, 1.3f);
            for (std::size_t i = 0; i < v.count; ++i)
            {
                ASSERT_GE(v.points[i].x, 0.03f);
                ASSERT_LE(v.points[i].x, 0.97f);
                ASSERT_GE(v.points[i].y, 0.03f);
                ASSERT_LE(v.points[i].y, 0.97f);
            }
        }
}

TEST(Picture, InvalidInputGivesTheDefaultSketch)
{
    const Sketch none;
    const float inf = std::numeric_limits<float>::infinity();
    for (const float aspect : {0.0f, -1.0f, inf, std::numeric_limits<float>::quiet_NaN()})
    {
        const auto s = picture(3, 5, true, aspect);
        EXPECT_EQ(s.count, 0);
        EXPECT_EQ(s.seed, 1u);
        EXPECT_EQ(s.points, none.points);
    }
    EXPECT_EQ(picture(54, 5, false, canvasAspect).count, 0);
    EXPECT_EQ(picture(std::uint64_t{1} << 40, 5, false, canvasAspect).count, 0);
    // A positive subnormal aspect is still an aspect.
    EXPECT_EQ(picture(3, 5, false, std::numeric_limits<float>::denorm_min()).count, 16);
}

TEST(Pen, StopsAtTheSketchCapacity)
{
    Sketch s;
    Pen pen(s);
    for (int i = 0; i < 30; ++i)
        pen.ellipse(50, 50, 10, 10, 100);
    EXPECT_EQ(s.count, Sketch::capacity);
}
