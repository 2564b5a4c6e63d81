/*
 * Keeps one held note per pointer, with -1 for none, and works out from the other pointers whether
 * a change should start or stop a note. It sends nothing itself: the caller must act on the
 * returned notes, because the record has already been updated.
 */
#include "pomwick/soundeditor/PointerNotes.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
bool isPointer(int pointer)
{
    return pointer >= 0 && pointer < PointerNotes::pointerCount;
}
} // namespace

bool PointerNotes::heldByAnother(int pointer, int note) const
{
    for (int p = 0; p < pointerCount; ++p)
        if (p != pointer && notes[static_cast<std::size_t>(p)] == note)
            return true;
    return false;
}

PointerNotes::Change PointerNotes::move(int pointer, int note)
{
    if (!isPointer(pointer))
        return {};
    auto& held = notes[static_cast<std::size_t>(pointer)];
    // Dragging within one key ends here, so the note is not retriggered.
    if (held == note)
        return {};
    Change change;
    const int old = held;
    held = -1;
    // With pointers 0 and 1 on 60, moving 0 to 62 only starts 62; moving 1 there afterwards only
    // stops 60.
    if (old >= 0 && !heldByAnother(pointer, old))
        change.stop = old;
    if (note >= 0)
    {
        held = note;
        if (!heldByAnother(pointer, note))
            change.start = note;
    }
    return change;
}

int PointerNotes::lift(int pointer)
{
    if (!isPointer(pointer))
        return -1;
    auto& held = notes[static_cast<std::size_t>(pointer)];
    const int old = held;
    held = -1;
    return old >= 0 && !heldByAnother(pointer, old) ? old : -1;
}

std::vector<int> PointerNotes::liftAll()
{
    std::vector<int> stopped;
    for (auto& held : notes)
    {
        // Pointers holding 60, 60 and 64 give 60 and 64.
        if (held >= 0 && std::find(stopped.begin(), stopped.end(), held) == stopped.end())
            stopped.push_back(held);
        held = -1;
    }
    return stopped;
}

int PointerNotes::noteOf(int pointer) const
{
    return isPointer(pointer) ? notes[static_cast<std::size_t>(pointer)] : -1;
}
} // namespace pomwick::ui
