/*
 * Exercises the edit protocol of the undo history: begin opens an edit on a base snapshot and
 * returns its id, touch marks the values the edit is about, and commit or cancel closes it by that
 * id. Commit returns the touched values even when nothing moved, while a step is stored only if a
 * touched value differs from the base. The last test walks a stored step back and forward and
 * watches the revision number.
 */
#include "pomwick/model/ControlHistory.h"
#include "pomwick_test/TestConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pomwick::ControlHistory;

namespace
{
using pomwick::test::notANumber;
const std::size_t pace = pomwick::control::number(pomwick::control::Id::pace);
const std::size_t cutoff = pomwick::control::number(pomwick::sound::Id::bodyCutoff);
} // namespace

TEST(ControlHistory, ACommitRecordsAStepOnlyWhenATouchedValueMoved)
{
    struct Case
    {
        const char* name;
        float base, now;
        bool step;
    };
    const Case cases[] = {
        {"unchanged", 4.0f, 4.0f, false},
        {"moved", 4.0f, 5.0f, true},
        {"NaN now", 4.0f, notANumber, true},
        {"NaN at the base", notANumber, 4.0f, true},
        {"negative zero equals zero", 0.0f, -0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlHistory h;
        h.reset();
        ControlHistory::Snapshot base;
        ControlHistory::setValue(base, pace, c.base);
        const auto id = h.begin(base);
        EXPECT_TRUE(h.touch(pace));
        EXPECT_FALSE(h.touch(pace)) << "touched once";

        auto now = base;
        ControlHistory::setValue(now, pace, c.now);
        ControlHistory::setValue(now, cutoff, 500.0f); // untouched: taken as it is now
        const auto mask = h.commit(id, now);
        EXPECT_TRUE(mask.test(pace));
        EXPECT_EQ(mask.count(), 1u);
        EXPECT_FALSE(h.isCurrent(id));
        EXPECT_EQ(h.canUndo(), c.step);
        if (c.step)
        {
            // The before side is put together from two snapshots: pace from the base, cutoff from
            // the snapshot given to commit. An untouched value therefore reads 500 here too.
            const auto& before = h.currentStep()->before;
            // NaN compares unequal to itself, so this compares whether each side is NaN.
            EXPECT_EQ(std::isnan(ControlHistory::value(before, pace)), std::isnan(c.base));
            EXPECT_EQ(ControlHistory::value(before, cutoff), 500.0f);
        }
    }
}

TEST(ControlHistory, StaleIdsCloseNothing)
{
    ControlHistory h;
    h.reset();
    const auto first = h.begin({});
    h.touch(pace);
    // An id that was not handed out gives an empty mask and leaves the open edit alone.
    EXPECT_TRUE(h.commit(first + 1, {}).none());
    EXPECT_FALSE(h.cancel(first + 1).has_value());
    EXPECT_TRUE(h.isCurrent(first));

    const auto taken = h.cancel(first);
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->touched.test(pace));
    EXPECT_FALSE(h.isOpen());
    // Closing moves the id on, so first no longer names the current edit.
    EXPECT_GT(h.currentEditId(), first);
    EXPECT_FALSE(h.canUndo());
}

TEST(ControlHistory, RevisionMovesWithEveryChangeOfTheSteps)
{
    ControlHistory h;
    h.reset();
    auto r = h.revisionNumber();
    h.append({});
    EXPECT_GT(h.revisionNumber(), r);
    r = h.revisionNumber();
    EXPECT_EQ(h.nextStep(), nullptr) << "nothing to redo at the newest entry";
    EXPECT_EQ(h.revisionNumber(), r);
    h.stepBack();
    EXPECT_GT(h.revisionNumber(), r);
    EXPECT_EQ(h.currentStep(), nullptr) << "back at the initial entry";
    const auto next = h.nextStep();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(h.canRedo()) << "looking ahead leaves the cursor";
    h.stepForward();
    EXPECT_EQ(h.currentStep(), next);
}
