/*
 * Counts the holders of each pitch so that several sources can share it, and tells the processor
 * only when a count leaves or returns to 0. The computer keys are polled and play through the same
 * counts.
 */
#include "pomwick/editor/NoteHolds.h"

#include "pomwick/core/PomwickProcessor.h"

#include <algorithm>

namespace pomwick::ui
{
NoteHolds::NoteHolds(PomwickProcessor& p, KeyPoll keyPoll) : processor(p), poll(keyPoll) {}

void NoteHolds::hold(int note, float velocity)
{
    if (note < 0 || note > 127)
        return;
    if (counts[static_cast<std::size_t>(note)]++ == 0)
        processor.addNote({NoteEvent::noteOn, note, 0, velocity});
}

void NoteHolds::release(int note)
{
    if (note < 0 || note > 127 || counts[static_cast<std::size_t>(note)] == 0)
        return;
    if (--counts[static_cast<std::size_t>(note)] == 0)
        processor.addNote({NoteEvent::noteOff, note, 0, 1.0f});
}

bool NoteHolds::reconcileKeyboard(bool allowNew)
{
    bool changed = false;
    for (std::size_t i = 0; i < keyCodes.size(); ++i)
    {
        // Without a poll function each key reads as up, so notes still held by keys are let go.
        const bool down = poll != nullptr && poll(keyCodes[i]);
        if (down && allowNew && keyNotes[i] < 0)
        {
            // The note is remembered so that the later release matches this hold. Index 0 gives 48
            // and index 7 gives 55.
            keyNotes[i] = std::min(keyBase + static_cast<int>(i), 127);
            hold(keyNotes[i], keyVelocity);
            changed = true;
        }
        else if (!down && keyNotes[i] >= 0)
        {
            release(keyNotes[i]);
            keyNotes[i] = -1;
            changed = true;
        }
    }
    return changed;
}

void NoteHolds::releaseKeys()
{
    for (auto& note : keyNotes)
        if (note >= 0)
        {
            release(note);
            note = -1;
        }
}

unsigned NoteHolds::count(int note) const
{
    return note < 0 || note > 127 ? 0u : counts[static_cast<std::size_t>(note)];
}
} // namespace pomwick::ui
