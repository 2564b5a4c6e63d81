#pragma once

#include <cstdint>

namespace pomwick
{
// Keeps the three note sources apart in the instrument's note stacks.
enum class NoteOrigin : std::int32_t
{
    midi = 0,
    interface = 1,
    cuePlayer = 2, // the cue player's own instrument playing an object cue
};
} // namespace pomwick
