#pragma once

#include <array>

class PomwickProcessor;

namespace pomwick::ui
{
// The 128 per-note hold counts that every interface note source goes through (the computer keys, the
// on-screen keyboard): a note sounds once while any source holds it and stops when the last one lets
// go. Message thread only.
class NoteHolds
{
public:
    static constexpr int noteCount = 128;

    explicit NoteHolds(PomwickProcessor& processor);

    // One more hold of the note; the first sends its note-on at this velocity. Notes outside 0..127
    // are ignored.
    void hold(int note, float velocity);
    // One hold fewer; the last sends the note-off. A note nobody holds is ignored, so a second release
    // never sends a second note-off.
    void release(int note);
    // Sends all-notes-off and forgets every hold; the sources' later releases find nothing to release.
    void stopEverything();

    unsigned count(int note) const;

private:
    PomwickProcessor& processor;
    std::array<unsigned, noteCount> counts{};
};
} // namespace pomwick::ui
