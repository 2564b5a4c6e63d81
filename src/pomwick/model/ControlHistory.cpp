/*
 * Collects the controls touched during one UI edit and turns them into a single undo step. begin
 * stores the base state, touch marks controls, and commit or cancel closes the edit through
 * closeEdit. The recorder holds the steps, while current follows the one last recorded or moved
 * to.
 */
#include "pomwick/model/ControlHistory.h"

namespace pomwick
{
// The history serves the region worker and the import thread too, always under the control state's
// lock, so the recorder's owner-thread check is off.
ControlHistory::ControlHistory() : recorder(stepLimit, false) {}

void ControlHistory::reset()
{
    touchedMask.reset();
    editBase.reset();
    ++editId;
    recorder.resetToInitial(nullptr);
    current = nullptr;
    ++revision;
}

ControlHistory::Mask ControlHistory::closeEdit()
{
    const auto mask = touchedMask;
    touchedMask.reset();
    editBase.reset();
    // A new number makes the closed edit's id stale, so a late commit or cancel cannot act on the
    // next edit.
    ++editId;
    return mask;
}

void ControlHistory::append(Snapshot before)
{
    auto edit = std::make_shared<Edit>();
    edit->before = std::move(before);
    recorder.record(edit, "Edit");
    current = std::move(edit);
    ++revision;
}

std::uint64_t ControlHistory::begin(Snapshot base)
{
    editBase = std::move(base);
    return editId;
}

std::optional<std::uint64_t> ControlHistory::openEdit() const
{
    if (editBase && touchedMask.any())
        return editId;
    return std::nullopt;
}

bool ControlHistory::touch(std::size_t number)
{
    const bool fresh = !touchedMask.test(number);
    touchedMask.set(number);
    return fresh;
}

ControlHistory::Mask ControlHistory::commit(std::uint64_t id, const Snapshot& now)
{
    if (!isCurrent(id))
        return {};
    // Starts from the present state and puts back touched controls only, so undo leaves other
    // changes alone. If touched control 5 went from 0.2 to 0.8 while untouched control 7 went from
    // 0.1 to 0.4, the step stores 0.2 and 0.4.
    auto before = now;
    bool changed = false;
    for (std::size_t n = 0; n < control::numberCount; ++n)
        if (touchedMask.test(n))
        {
            const float base = value(*editBase, n);
            changed = changed || differs(value(now, n), base);
            setValue(before, n, base);
        }
    const auto mask = closeEdit();
    if (changed)
        append(std::move(before));
    return mask;
}

std::optional<ControlHistory::Cancel> ControlHistory::cancel(std::uint64_t id)
{
    if (!isCurrent(id))
        return std::nullopt;
    // Base and mask must be taken out before closeEdit clears them.
    Cancel taken{std::move(*editBase), touchedMask};
    closeEdit();
    return taken;
}

std::shared_ptr<ControlHistory::Edit> ControlHistory::nextStep()
{
    if (!recorder.canRedo())
        return nullptr;
    // Peeks by redoing and undoing at once; current and revision stay unchanged because the
    // position ends where it began.
    auto next = recorder.redo();
    recorder.undo();
    return next;
}

void ControlHistory::stepBack()
{
    current = recorder.undo();
    ++revision;
}

void ControlHistory::stepForward()
{
    current = recorder.redo();
    ++revision;
}

std::optional<std::size_t> ControlHistory::parameterIndex(const char* id)
{
    if (id == nullptr)
        return std::nullopt;
    return control::numberOf(id);
}

float ControlHistory::value(const Snapshot& s, std::size_t number)
{
    return number < control::firstSoundNumber ? s.controls[number]
                                              : s.sound[number - control::firstSoundNumber];
}

void ControlHistory::setValue(Snapshot& s, std::size_t number, float v)
{
    if (number < control::firstSoundNumber)
        s.controls[number] = v;
    else
        s.sound[number - control::firstSoundNumber] = v;
}
} // namespace pomwick
