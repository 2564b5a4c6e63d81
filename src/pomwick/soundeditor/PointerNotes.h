#pragma once

#include <array>
#include <vector>

namespace pomwick::ui
{
// Which note each of up to 16 mouse or touch pointers holds on the on-screen keyboard, and what a
// move or lift of one pointer means for the notes: a note starts when its first pointer arrives and
// stops when its last pointer leaves. Pointers beyond the 16 are ignored.
class PointerNotes
{
public:
    static constexpr int pointerCount = 16;

    // What one pointer's move asks for: the note to stop and the note to start, -1 for none.
    struct Change
    {
        int stop = -1;
        int start = -1;
        bool operator==(const Change&) const = default;
    };

    // The pointer is now over `note` (-1: over no key).
    Change move(int pointer, int note);
    // The pointer let go; the note to stop, -1 for none.
    int lift(int pointer);
    // Every pointer lets go; the notes to stop, each once.
    std::vector<int> liftAll();

    int noteOf(int pointer) const;

private:
    bool heldByAnother(int pointer, int note) const;

    std::array<int, pointerCount> notes{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
} // namespace pomwick::ui
