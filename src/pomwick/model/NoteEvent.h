#pragma once

#include "pomwick/model/NoteOrigin.h"

#include <cstdint>

namespace pomwick
{
// One note or controller event, from MIDI input, the interface or the cue player's own instrument.
struct NoteEvent
{
    enum Kind : std::int32_t
    {
        noteOn = 0,           // value: velocity 0..1 (0 or less acts as a note off)
        noteOff = 1,          //
        sustain = 2,          // pedal down when the value is at least 0.5
        pitchWheel = 3,       // -1..1
        allNotesOff = 4,      //
        channelPressure = 5,  // 0..1
        polyPressure = 6,     // 0..1 for the event's note
        modWheel = 7,         // 0..1
        expression = 8,       // 0..1
        resetControllers = 9, //
        restrike = 10,        // made only inside the instrument
    };

    std::int32_t kind = noteOn;
    std::int32_t note = 48; // 48 for kinds that concern no single note
    std::int32_t channel = 0;
    float value = 1.0f;
    NoteOrigin origin = NoteOrigin::midi;

    // True for the kinds that start, end or shape one note (the rest set a controller or reset).
    bool concernsANote() const noexcept
    {
        return kind == noteOn || kind == noteOff || kind == polyPressure || kind == restrike;
    }
};
} // namespace pomwick
