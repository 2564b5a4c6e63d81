#include "pomwick/editor/NoteHolds.h"

#include "pomwick/core/PomwickProcessor.h"

namespace pomwick::ui
{
namespace
{
bool isNote(int note) { return note >= 0 && note < NoteHolds::noteCount; }
} // namespace

NoteHolds::NoteHolds(PomwickProcessor& p) : processor(p) {}

void NoteHolds::hold(int note, float velocity)
{
    if (!isNote(note))
        return;
    if (counts[static_cast<std::size_t>(note)]++ == 0)
        processor.addNote({NoteEvent::noteOn, note, 0, velocity});
}

void NoteHolds::release(int note)
{
    if (!isNote(note) || counts[static_cast<std::size_t>(note)] == 0)
        return;
    if (--counts[static_cast<std::size_t>(note)] == 0)
        processor.addNote({NoteEvent::noteOff, note, 0, 1.0f});
}

void NoteHolds::stopEverything()
{
    processor.addNote({NoteEvent::allNotesOff, 48, 0, 1.0f});
    counts.fill(0);
}

unsigned NoteHolds::count(int note) const
{
    return isNote(note) ? counts[static_cast<std::size_t>(note)] : 0u;
}
} // namespace pomwick::ui
