/*
 * Exercises an undo history of int values whose cursor starts at the entry given by resetToInitial
 * and moves back and forth with undo and redo. The tests reset before they record, so entry 0 is
 * the starting value and the recorded values follow it. undoAll drains a history to count the
 * steps that survived the limit. The last test swaps a shared handler to see which calls from a
 * second thread get reported.
 */
#include "ovk/stateflow/HistoryRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using ovk::stateflow::HistoryRecorder;

namespace
{
// Undoes until nothing is left and returns the values met on the way.
std::vector<int> undoAll(HistoryRecorder<int>& r)
{
    std::vector<int> seen;
    while (r.canUndo())
        seen.push_back(r.undo());
    return seen;
}
} // namespace

TEST(HistoryRecorder, KeepsAtMostTheLimitOfUndoableSteps)
{
    struct Case
    {
        std::size_t limit;
        int records;
        std::size_t undos;
        int oldestReached; // the value at the cursor after undoing everything
    };
    // With limit 30, the initial 0 and 31 records make 32 entries; 31 may stay, so 0 is dropped
    // and undoing ends at 1. With limit 0 just the newest value, 4, stays and there is nothing to
    // undo.
    const Case cases[] = {
        {30, 0, 0, 0},   {30, 1, 1, 0},    {30, 29, 29, 0}, {30, 30, 30, 0},
        {30, 31, 30, 1}, {30, 45, 30, 15}, {1, 3, 1, 2},    {0, 4, 0, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << ", records " << c.records);
        HistoryRecorder<int> r(c.limit);
        r.resetToInitial(0);
        for (int i = 1; i <= c.records; ++i)
            r.record(i, "Edit");
        // The entry under the cursor comes on top of the undoable steps, hence the extra one.
        EXPECT_LE(r.size(), c.limit + 1);
        const auto seen = undoAll(r);
        EXPECT_EQ(seen.size(), c.undos);
        EXPECT_EQ(r.at(r.position()).value, c.oldestReached);
        EXPECT_EQ(r.undo(), 0) << "undo at the oldest entry gives an empty value";
        EXPECT_EQ(r.position(), 0u);
    }
}

TEST(HistoryRecorder, UndoAndRedoWalkTheEntriesInOrder)
{
    HistoryRecorder<int> r(30);
    r.resetToInitial(100);
    for (int v : {1, 2, 3})
        r.record(v, "Edit");
    EXPECT_FALSE(r.canRedo());
    EXPECT_EQ(r.redo(), 0) << "redo at the newest entry gives an empty value";
    EXPECT_EQ(r.undo(), 2);
    EXPECT_EQ(r.undo(), 1);
    EXPECT_EQ(r.undo(), 100);
    EXPECT_FALSE(r.canUndo());
    EXPECT_EQ(r.redo(), 1);
    EXPECT_EQ(r.redo(), 2);
    EXPECT_EQ(r.redo(), 3);
    EXPECT_FALSE(r.canRedo());
    EXPECT_EQ(r.at(0).label, "");
    EXPECT_EQ(r.at(3).label, "Edit");
}

TEST(HistoryRecorder, ARecordAfterUndoDropsTheRedoBranch)
{
    HistoryRecorder<int> r(30);
    r.resetToInitial(0);
    for (int v : {1, 2, 3, 4})
        r.record(v, "Edit");
    r.undo();
    r.undo();
    ASSERT_TRUE(r.canRedo());
    r.record(9, "Edit");
    EXPECT_FALSE(r.canRedo());
    // Two undos from 4 put the cursor on 2, so the new record replaces 3 and 4: the entries are 0,
    // 1, 2, 9.
    EXPECT_EQ(r.size(), 4u);
    EXPECT_EQ(r.undo(), 2);
}

TEST(HistoryRecorder, ResetLeavesOneEntry)
{
    HistoryRecorder<int> r(30);
    r.resetToInitial(0);
    r.record(1, "Edit");
    r.record(2, "Edit");
    r.undo();
    r.resetToInitial(7);
    EXPECT_EQ(r.size(), 1u);
    EXPECT_FALSE(r.canUndo());
    EXPECT_FALSE(r.canRedo());
    EXPECT_EQ(r.at(0).value, 7);
}

TEST(HistoryRecorder, ReportsOperationsFromAnotherThreadOnlyWhileChecksAreOn)
{
    std::vector<std::string> reported;
    auto& handler = ovk::stateflow::detail::threadAffinityHandlerRef();
    const auto saved = handler;
    // This lambda refers to a local vector, so the saved handler has to go back before the test
    // returns.
    handler = [&reported](const char* name) { reported.emplace_back(name); };

    HistoryRecorder<int> checked(30);
    HistoryRecorder<int> unchecked(30, false);
    checked.resetToInitial(0);
    unchecked.resetToInitial(0);
    // The join ends the thread before the list is read, so the vector needs no lock.
    std::thread(
        [&]
        {
            for (auto* r : {&checked, &unchecked})
            {
                r->record(1, "Edit");
                r->undo();
                r->redo();
                r->resetToInitial(0);
            }
        })
        .join();
    handler = saved;

    EXPECT_EQ(reported, (std::vector<std::string>{"record", "undo", "redo", "resetToInitial"}));
}
