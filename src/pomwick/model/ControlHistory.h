#pragma once

#include "ovk/stateflow/HistoryRecorder.h"
#include "pomwick/model/ControlNumbers.h"
#include "pomwick/model/SoundSnapshot.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>

namespace pomwick
{
// The undo history of the control state and its open UI edit. Every step holds the whole state from
// before a change and, once undone, the state the change led to, so undo and redo republish whole
// sounds. Not synchronised: the control state calls it under its operation lock.
class ControlHistory
{
public:
    using Snapshot = SoundSnapshot;
    // Bit n: control number n was touched by the open UI edit and its host gesture is open.
    using Mask = std::bitset<control::numberCount>;

    static constexpr std::size_t stepLimit = 30;

    struct Edit
    {
        Snapshot before;
        std::optional<Snapshot> after; // empty until the step is first undone
    };

    // What a cancellation takes out of the history before it restores values.
    struct Cancel
    {
        Snapshot base;
        Mask touched;
    };

    ControlHistory();

    void reset();
    void append(Snapshot before);
    // Closes the open UI edit without a step; returns its mask (empty when none was open).
    Mask closeEdit();

    // UI edits.
    std::uint64_t begin(Snapshot base);
    bool isCurrent(std::uint64_t id) const { return editBase.has_value() && id == editId; }
    bool isOpen() const { return editBase.has_value(); }
    std::optional<std::uint64_t> openEdit() const;
    std::uint64_t currentEditId() const { return editId; }
    // Marks a control touched; true when it was not touched before (its gesture must begin).
    bool touch(std::size_t number);
    bool touched(std::size_t number) const { return touchedMask.test(number); }
    // Closes edit `id`, appending one step when a touched value moved from the edit's base.
    Mask commit(std::uint64_t id, const Snapshot& now);
    // Closes edit `id` and hands back what it must restore; none for a stale id.
    std::optional<Cancel> cancel(std::uint64_t id);

    // Undo and redo, driven by the control state.
    bool canUndo() const { return recorder.canUndo(); }
    bool canRedo() const { return recorder.canRedo(); }
    const std::shared_ptr<Edit>& currentStep() const { return current; }
    // The step a redo would restore, without moving; null at the newest entry.
    std::shared_ptr<Edit> nextStep();
    void stepBack();
    void stepForward();
    std::uint64_t revisionNumber() const { return revision; }

    static std::optional<std::size_t> parameterIndex(const char* id);
    static float value(const Snapshot& s, std::size_t number);
    static void setValue(Snapshot& s, std::size_t number, float v);
    // Values that differ, a NaN on either side counting as a difference.
    static bool differs(float a, float b) { return !(a == b); }

private:
    ovk::stateflow::HistoryRecorder<std::shared_ptr<Edit>> recorder;
    std::shared_ptr<Edit> current;
    std::optional<Snapshot> editBase;
    Mask touchedMask;
    std::uint64_t editId = 0;
    std::uint64_t revision = 0;
};
} // namespace pomwick
