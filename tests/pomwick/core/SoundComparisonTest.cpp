/*
 * Checks when two sounds count as the same, and what a sound built from a starting point holds.
 * The comparison test builds two equal sounds for each case, lets the case change one or both, and
 * compares them in both directions. The second test checks a built sound against its row in the
 * preset table.
 */
#include "pomwick/core/SoundComparison.h"

#include "pomwick/library/StartingPoints.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using pomwick::ControlHistory;

namespace
{
std::shared_ptr<const pomwick::Source> comparedSource(float level)
{
    // Each call makes a new object, so two calls with one level give equal audio but different
    // pointers, which is what the source case needs.
    auto source = std::make_shared<pomwick::Source>();
    source->left.assign(480, level);
    return source;
}

// A starting point with a drawn sketch, so that sketch changes have points to move.
std::size_t sketchedStartingPoint()
{
    for (std::size_t i = 0; i < pomwick::presets::factory.size(); ++i)
        if (pomwick::presets::sketch(pomwick::presets::factory[i]).count > 0)
            return i;
    // With no sketched row the first one is used, and the ASSERT_GT on the sketch count then stops
    // the test.
    return 0;
}

struct ComparisonCase
{
    const char* what;
    std::function<void(ControlHistory::Snapshot& a, ControlHistory::Snapshot& b)> change;
    bool same;
};
} // namespace

TEST(SoundComparison, TellsSoundsApartByValuesPatchAndSketchButNotByTheirNumber)
{
    const auto source = comparedSource(0.1f);
    const auto other = comparedSource(0.1f); // equal audio, but another source
    // The first two value cases bracket the tolerance: 0.5 and 0.50005 are 0.00005 apart and count
    // as equal, while 0.5 and 0.5002 are 0.0002 apart and do not. A NaN never equals anything,
    // itself included. Whether the sketch bends notes matters only while the wave layer is on.
    const ComparisonCase cases[] = {
        {"unchanged", [](auto&, auto&) {}, true},
        {"a value within 0.0001",
         [](auto& a, auto& b)
         {
             a.controls[0] = 0.5f;
             b.controls[0] = 0.50005f;
         },
         true},
        {"a value 0.0002 away",
         [](auto& a, auto& b)
         {
             a.controls[0] = 0.5f;
             b.controls[0] = 0.5002f;
         },
         false},
        {"a sound value 0.0002 away", [](auto&, auto& b) { b.sound[3] += 0.0002f; }, false},
        {"a NaN on both sides", [](auto& a, auto& b) { a.sound[3] = b.sound[3] = pomwick::test::notANumber; },
         false},
        {"another source with equal audio", [&](auto&, auto& b) { b.patch.source = other; }, false},
        {"another root note", [](auto&, auto& b) { ++b.patch.rootNote; }, false},
        {"a sketch point moved", [](auto&, auto& b) { b.patch.sketch.points[0].x += 0.01f; }, false},
        {"another sketch seed", [](auto&, auto& b) { ++b.patch.sketch.seed; }, false},
        {"the sketch bending notes, Wave on",
         [](auto& a, auto& b)
         {
             a.patch.waveLayer = b.patch.waveLayer = true;
             b.patch.sketchBendsNotes = !a.patch.sketchBendsNotes;
         },
         false},
        {"the sketch bending notes, Wave off",
         [](auto& a, auto& b)
         {
             a.patch.waveLayer = b.patch.waveLayer = false;
             b.patch.sketchBendsNotes = !a.patch.sketchBendsNotes;
         },
         true},
        {"another saved-sound number", [](auto&, auto& b) { b.savedSoundIndex = 70; }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto a = pomwick::startingPointSound(sketchedStartingPoint(), source);
        auto b = pomwick::startingPointSound(sketchedStartingPoint(), source);
        ASSERT_GT(a.patch.sketch.count, 0u);
        c.change(a, b);
        // Asked both ways round, since the answer must not depend on which sound comes first.
        EXPECT_EQ(pomwick::sameSound(a, b), c.same);
        EXPECT_EQ(pomwick::sameSound(b, a), c.same);
    }
}

TEST(SoundComparison, AStartingPointOpensAtItsRootNoteAndIsNumberedByItsPosition)
{
    const auto& row = pomwick::presets::factory[5];
    const auto s = pomwick::startingPointSound(5, comparedSource(0.2f));
    EXPECT_EQ(s.savedSoundIndex, 5);
    EXPECT_EQ(s.patch.rootNote, row.rootNote);
    // The root note is held twice, in the patch and as a sound value, and both must match the row.
    EXPECT_EQ(s.sound[pomwick::sound::index(pomwick::sound::Id::sampleRoot)],
              static_cast<float>(row.rootNote));
    EXPECT_EQ(s.patch.drawerIndex, row.drawerSource);
}
