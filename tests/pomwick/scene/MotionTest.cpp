#include "pomwick/scene/Motion.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <cmath>

using pomwick::scene::Motion;
using pomwick::stage::Settings;

namespace
{
// Every part at x = `x`, opaque and visible; the wing (6) hangs from the body (5) and the head (7)
// from the wing, the feet (4) from the mascot group (3).
Settings targetsAt(float x)
{
    Settings s;
    for (auto& part : s.parts)
        part.x = x;
    s.parts[4].parent = 3;
    s.parts[6].parent = 5;
    s.parts[7].parent = 6;
    return s;
}
} // namespace

TEST(PartMotion, TheFirstCallCopiesItsTargetsWhateverDt)
{
    for (float dt : {0.0f, 0.016f, -1.0f, pomwick::test::notANumber})
    {
        Motion motion;
        auto targets = targetsAt(123.0f);
        targets.parts[2].width = 40.0f;
        targets.camera = 900.0f;
        const auto eased = motion.resolve(targets, -1, dt, false, false);
        EXPECT_EQ(eased, targets) << dt;
    }
}

TEST(PartMotion, EasesByAnExponentialOfAtMostATenthOfASecond)
{
    struct Row
    {
        float dt;
        bool immediate, reduced;
        float x;
    };
    const Row rows[]{
        {0.05f, false, false, 100.0f * (1.0f - std::exp(-1.1f))},
        {2.0f, false, false, 100.0f * (1.0f - std::exp(-2.2f))},
        {0.0f, false, false, 0.0f},
        {-0.5f, false, false, 0.0f},
        {pomwick::test::notANumber, false, false, 0.0f},
        {pomwick::test::infinity, false, false, 100.0f * (1.0f - std::exp(-2.2f))},
        {0.0f, true, false, 100.0f},
        {0.01f, false, true, 100.0f},
    };
    for (const auto& row : rows)
    {
        Motion motion;
        motion.resolve(targetsAt(0.0f), -1, 0.0f, false, false);
        auto targets = targetsAt(100.0f);
        targets.parts[2].width = 55.0f;
        targets.parts[2].parent = 7;
        const auto eased = motion.resolve(targets, -1, row.dt, row.immediate, row.reduced);
        EXPECT_NEAR(eased.parts[0].x, row.x, 1e-3f) << row.dt;
        EXPECT_TRUE(std::isfinite(eased.parts[9].x));
        // Sizes and links keep their first values.
        EXPECT_EQ(eased.parts[2].width, 0.0f);
        EXPECT_EQ(eased.parts[2].parent, -1);
    }
}

TEST(PartMotion, ASoloPartKeepsItsDescendantsAndTheMascotAndFadesTheRest)
{
    auto targets = targetsAt(0.0f);
    targets.parts[8].visible = false;
    Motion motion;
    motion.resolve(targets, -1, 0.0f, false, false);

    // The hidden part went at once (the first call takes its targets at once). Part 5's wing and the
    // wing's head stay; the feet hang from the mascot, not from part 5.
    const float expected[10]{0, 0, 0, 1, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(motion.resolve(targets, -1, 0.0f, false, false).parts[8].opacity, 0.0f);
    auto eased = motion.resolve(targets, 5, 0.05f, false, false);
    const float k = 1.0f - std::exp(-1.1f);
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_NEAR(eased.parts[i].opacity, i == 8 ? 0.0f : 1.0f - (1.0f - expected[i]) * k, 1e-5f) << i;
        EXPECT_TRUE(eased.parts[i].visible) << i;
    }
    eased = motion.resolve(targets, 5, 0.0f, true, false);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(eased.parts[i].opacity, expected[i]) << i;
}

TEST(PartMotion, AParentLoopEndsTheAncestorSearch)
{
    auto targets = targetsAt(0.0f);
    targets.parts[0].parent = 1;
    targets.parts[1].parent = 0;
    targets.parts[2].parent = 42;
    Motion motion;
    motion.resolve(targets, -1, 0.0f, false, false);
    const auto eased = motion.resolve(targets, 9, 0.0f, true, false);
    EXPECT_EQ(eased.parts[0].opacity, 0.0f);
    EXPECT_EQ(eased.parts[2].opacity, 0.0f);
    EXPECT_EQ(eased.parts[9].opacity, 1.0f);
}
