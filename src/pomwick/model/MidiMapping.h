#pragma once

#include "pomwick/model/NoteEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace pomwick
{
// What one MIDI message asks of the block: at most one note event, and whether the running cues
// drop (a note on) or the effects rack resets (all notes off, all sound off) before it applies.
struct MidiMapping
{
    std::optional<NoteEvent> event;
    bool dropCues = false;
    bool resetRack = false;
};

MidiMapping mapMidi(const juce::MidiMessage& message) noexcept;
} // namespace pomwick
