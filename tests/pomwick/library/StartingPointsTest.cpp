/*
 * Checks how a factory preset row turns into a drawn sketch. The first test pins the fields of the
 * opening row of the factory table and holds its control values to the parameter ranges. The other
 * two copy that row, change its shape, positions or option flags, and compare what sketch() makes
 * of it with expected points and flags. Since the copies start from the opening row, a change to
 * that row reaches all three tests.
 */
#include "pomwick/library/StartingPoints.h"
#include "pomwick/library/SoundPresets.h"

#include <gtest/gtest.h>

#include <vector>

using pomwick::Sketch;
using pomwick::presets::Definition;

namespace
{
Definition rowWithShape(int shape, float a, float b)
{
    // A copy by value, so edits stay out of the shared table and fields not set here keep the
    // opening row's values.
    auto d = pomwick::presets::factory[0];
    d.shape = shape;
    d.positionA = a;
    d.positionB = b;
    return d;
}

struct Expected
{
    float x, y;
    bool start;
};
} // namespace

TEST(StartingPoints, TheOpeningRowIsPocketPluck)
{
    const auto& row = pomwick::presets::factory[0];
    EXPECT_EQ(row.id, "pocket-pluck");
    EXPECT_EQ(row.name, "Pocket Pluck");
    EXPECT_EQ(row.category, "Plucks");
    EXPECT_EQ(
        row.description,
        "Play C2-C5. Recorded rubber-band strike with a tuned wave; short notes, held notes or chords.");
    EXPECT_EQ(row.drawerSource, 0);
    EXPECT_EQ(row.rootNote, 43);
    EXPECT_FALSE(row.fixedPitch);
    EXPECT_TRUE(row.waveLayer);
    EXPECT_FALSE(row.waveOption);
    EXPECT_EQ(row.waveMode, 0);
    EXPECT_EQ(row.controls(),
              (pomwick::control::Values{4.0f, 90.0f, 160.0f, 0.93f, 120.0f, 1.0f, 0.0f, 2.0f, 0.35f, 0.25f}));
    EXPECT_EQ(row.sound, pomwick::sound::defaults);
    // Every value lies within its row.
    const auto controls = row.controls();
    // Values and parameters are paired by index, so the order of controls() must match that of the
    // parameter table.
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        const auto& p = pomwick::control::parameters[i];
        EXPECT_GE(controls[i], p.minimum) << p.id;
        EXPECT_LE(controls[i], p.maximum) << p.id;
    }
}

TEST(StartingPoints, SketchShapesDrawTheirPoints)
{
    // EXPECT_EQ compares floats exactly, so a shorter literal such as 0.2083f would fail.
    constexpr float h = 0.20833334f;
    struct Case
    {
        int shape;
        float a, b;
        std::vector<Expected> points;
    };
    // Shapes 0, 7 and -1 must give an empty sketch, not an error. Equal positions are not merged:
    // shape 1 with 0.15 twice still gives two points. In shapes 4 and 5 every second point starts
    // a stroke, so eight points make four separate strokes.
    const Case cases[] = {
        {0, 0.0f, 1.0f, {}},
        {7, 0.2f, 0.4f, {}},
        {-1, 0.2f, 0.4f, {}},
        {1, 0.15f, 0.15f, {{0.15f, 0.5f, false}, {0.15f, 0.5f, false}}},
        {2, 0.08f, 0.86f, {{0.08f, 0.5f, false}, {0.86f, 0.5f, false}}},
        {3, 0.04f, 0.9f, {{0.04f, 0.5f, false}, {0.9f, 0.5f, false}, {0.04f, 0.5f, false}}},
        {4,
         0.08f,
         0.08f,
         {{0.08f, 0.5f, true},
          {0.08f, 0.5f, false},
          {0.08f, h, true},
          {0.08f, h, false},
          {0.08f, 0.0f, true},
          {0.08f, 0.0f, false},
          {0.08f, h, true},
          {0.08f, h, false}}},
        {5,
         0.015f,
         0.55f,
         {{0.015f, 0.5f, true},
          {0.55f, 0.5f, false},
          {0.015f, 0.5f, true},
          {0.55f, 0.5f, false},
          {0.015f, 0.5f, true},
          {0.55f, 0.5f, false},
          {0.015f, 0.5f, true},
          {0.55f, 0.5f, false}}},
        {6,
         0.08f,
         0.75f,
         {{0.08f, 0.75f, false},
          {0.75f, 0.2f, false},
          {0.08f, 0.8f, false},
          {0.75f, 0.15f, false},
          {0.08f, 0.5f, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape);
        const auto s = pomwick::presets::sketch(rowWithShape(c.shape, c.a, c.b));
        // Must stop the test on a mismatch, because the loop below indexes by the expected size.
        ASSERT_EQ(s.count, c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_EQ(s.points[i].x, c.points[i].x) << i;
            EXPECT_EQ(s.points[i].y, c.points[i].y) << i;
            EXPECT_EQ(s.points[i].strokeStart, c.points[i].start) << i;
        }
        EXPECT_EQ(s.seed, 0x50545001u);
        for (std::size_t i = s.count; i < Sketch::capacity; ++i)
            ASSERT_EQ(s.points[i], Sketch::Point{}) << "the rest stay at (0, 0.5)";
        // Also holds for the empty sketches.
        EXPECT_TRUE(s.isValid());
    }
}

TEST(StartingPoints, SketchOptionsComeFromTheRow)
{
    struct Case
    {
        bool doubleSpeed, reverse, jitter;
    };
    // One flag is set at a time, so a flag copied into the wrong field shows up.
    for (const auto& c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}})
    {
        auto d = rowWithShape(6, 0.08f, 0.75f);
        d.doubleSpeed = c.doubleSpeed;
        d.reverse = c.reverse;
        d.jitter = c.jitter;
        const auto s = pomwick::presets::sketch(d);
        EXPECT_EQ(s.doubleSpeed, c.doubleSpeed);
        EXPECT_EQ(s.reverse, c.reverse);
        EXPECT_EQ(s.jitter, c.jitter);
    }
    // Compares addresses, not contents: both calls must return a reference to the same object.
    EXPECT_EQ(&pomwick::presets::soundPresets(), &pomwick::presets::soundPresets()) << "built once";
}
