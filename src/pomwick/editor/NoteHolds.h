#pragma once

#include <array>

class PomwickProcessor;

namespace pomwick::ui
{
// The interface's per-note hold counts and the eight computer keys that play through them. A note
// sounds once however many sources hold it and stops when the last lets go.
class NoteHolds
{
public:
    using KeyPoll = bool (*)(int keyCode);

    static constexpr std::array<int, 8> keyCodes{65, 83, 68, 70, 71, 72, 74, 75}; // A S D F G H J K
    static constexpr int keyBase = 48;
    static constexpr float keyVelocity = 0.85f;

    NoteHolds(PomwickProcessor& processor, KeyPoll poll);

    // Holds a note: a note-on when its count leaves 0. Notes outside 0..127 are ignored.
    void hold(int note, float velocity);
    // Releases a note: a note-off when its count returns to 0. A count of 0 ignores the release.
    void release(int note);
    // Brings the key notes in line with the keys that are down; without `allowNew` keys only stop.
    bool reconcileKeyboard(bool allowNew);
    // Releases the note of every computer key that holds one.
    void releaseKeys();

    unsigned count(int note) const;
    int keyNote(int index) const { return keyNotes[static_cast<std::size_t>(index)]; }

private:
    PomwickProcessor& processor;
    KeyPoll poll;
    std::array<unsigned, 128> counts{};
    std::array<int, 8> keyNotes{-1, -1, -1, -1, -1, -1, -1, -1};
};
} // namespace pomwick::ui
