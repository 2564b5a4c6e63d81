#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace pomwick::control
{
// The answer of every state-changing operation: a code, a whole sentence for the user, and on success
// of a sound change the sound-choice generation after it.
struct Result
{
    enum Code : std::int32_t
    {
        success = 0,
        superseded = 1, // a newer choice or edit interrupted it, or no publication slot was free
        refused = 2,
        tooLong = 3,
        unavailable = 4, // unavailable or unreadable sound
        cannotOpen = 5,
        tooLarge = 6,
        failed = 7, // a read, write, save or randomise failure
        busy = 8,   // the last change is still finishing
    };

    std::int32_t code = success;
    juce::String message;
    std::uint64_t generation = 0;

    bool succeeded() const noexcept { return code == success; }
};
} // namespace pomwick::control
