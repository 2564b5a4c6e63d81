/*
 * Translates one MIDI message into at most one `NoteEvent` plus the flags the block acts on before
 * it. The branches form a single chain, so the first match wins, and a message that matches none
 * returns an empty event with both flags false.
 */
#include "pomwick/model/MidiMapping.h"

#include <algorithm>

namespace pomwick
{
MidiMapping mapMidi(const juce::MidiMessage& message) noexcept
{
    // MIDI channels 1..16 become 0..15; a message without a channel reports 0 and also lands on 0.
    const int channel = message.getChannel() <= 0 ? 0 : std::min(message.getChannel(), 16) - 1;
    MidiMapping m;
    const auto make = [channel](std::int32_t kind, int note, float value) {
        return NoteEvent{kind, note, channel, value, NoteOrigin::midi};
    };
    const bool controller = message.isController();
    // -1 matches no controller number below, so other messages fall through those tests.
    const int number = controller ? message.getControllerNumber() : -1;

    // `false` keeps a note on with velocity 0 out of this branch; `isNoteOff(true)` then takes it
    // as a note off.
    if (message.isNoteOn(false))
    {
        m.dropCues = true;
        m.event = make(NoteEvent::noteOn, message.getNoteNumber(), message.getVelocity() / 127.0f);
    }
    else if (message.isNoteOff(true))
        m.event = make(NoteEvent::noteOff, message.getNoteNumber(), 1.0f);
    else if (number == 64)
        m.event = make(NoteEvent::sustain, 48, message.getControllerValue() >= 64 ? 1.0f : 0.0f);
    else if (message.isChannelPressure())
        m.event = make(NoteEvent::channelPressure, 48, message.getChannelPressureValue() / 127.0f);
    else if (message.isAftertouch())
        m.event =
            make(NoteEvent::polyPressure, message.getNoteNumber(), message.getAfterTouchValue() / 127.0f);
    else if (number == 1)
        m.event = make(NoteEvent::modWheel, 48, message.getControllerValue() / 127.0f);
    else if (number == 11)
        m.event = make(NoteEvent::expression, 48, message.getControllerValue() / 127.0f);
    else if (number == 121)
    {
        // Controller 121 with a non-zero value produces no event.
        if (message.getControllerValue() == 0)
            m.event = make(NoteEvent::resetControllers, 48, 1.0f);
    }
    else if (message.isPitchWheel())
        m.event = make(NoteEvent::pitchWheel, 48,
                       static_cast<float>(message.getPitchWheelValue() - 8192) / 8192.0f);
    else if (number == 123 || number == 120)
    {
        m.resetRack = true;
        m.event = make(NoteEvent::allNotesOff, 48, 1.0f);
    }
    return m;
}
} // namespace pomwick
