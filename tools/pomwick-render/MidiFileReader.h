#pragma once

#include "TimedEvent.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace pomwick::render
{
// Reads a standard MIDI file (format 0, 1 or 2; tracks merged, tempo changes from every track
// applied) into the channel events to play. The whole file is checked first: a damaged or
// meaningless one is refused with the reason, never played in part.
struct MidiFileReader
{
    struct Read
    {
        std::vector<TimedEvent> events; // in file order within each track, tracks one after another
        juce::String error;             // the reason, a phrase to follow "Could not read the MIDI file X: "
        bool ok() const noexcept { return error.isEmpty(); }
    };

    static Read read(const void* data, std::size_t size);
};
} // namespace pomwick::render
