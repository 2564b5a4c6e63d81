/*
 * Sends a table of MIDI messages through mapMidi and compares the result: an optional note event
 * and two flags. Messages that matter to the instrument become an event with a zero-based channel
 * and a value scaled to a fraction of full range; others give no event and leave both flags down.
 * The loop checks the flags first, because they count for ignored messages as well.
 */
#include "pomwick/model/MidiMapping.h"

#include <gtest/gtest.h>

using juce::MidiMessage;
using pomwick::NoteEvent;

TEST(MidiMapping, EveryMessageTheInstrumentUnderstands)
{
    struct Case
    {
        const char* what;
        MidiMessage message;
        int kind; // -1: ignored
        // Messages without a note number carry 48, the note of a default NoteEvent.
        int note;
        // JUCE counts channels from 1 to 16, the event from 0 to 15, so a note off on channel 16
        // arrives as 15.
        int channel;
        // Velocity and pressure are divided by 127. Sustain is a switch: 64 gives 1, 63 gives 0.
        // The pitch wheel is (raw - 8192) / 8192, so 16383 stays just below 1. A release velocity
        // is dropped and leaves 1.
        float value;
        // Set for a real note on, however quiet; velocity 0 means note off and leaves it down.
        bool dropCues;
        bool resetRack;
    };
    const Case cases[] = {
        {"note on", MidiMessage::noteOn(3, 64, static_cast<juce::uint8>(127)), NoteEvent::noteOn, 64, 2, 1.0f,
         true, false},
        {"quiet note on", MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(1)), NoteEvent::noteOn, 60, 0,
         1.0f / 127.0f, true, false},
        {"note off", MidiMessage::noteOff(16, 61, static_cast<juce::uint8>(40)), NoteEvent::noteOff, 61, 15,
         1.0f, false, false},
        {"note on with velocity 0", MidiMessage(0x90, 62, 0), NoteEvent::noteOff, 62, 0, 1.0f, false, false},
        {"sustain down", MidiMessage::controllerEvent(1, 64, 64), NoteEvent::sustain, 48, 0, 1.0f, false,
         false},
        {"sustain up", MidiMessage::controllerEvent(1, 64, 63), NoteEvent::sustain, 48, 0, 0.0f, false,
         false},
        {"channel pressure", MidiMessage::channelPressureChange(2, 127), NoteEvent::channelPressure, 48, 1,
         1.0f, false, false},
        {"poly pressure", MidiMessage::aftertouchChange(1, 70, 127), NoteEvent::polyPressure, 70, 0, 1.0f,
         false, false},
        {"mod wheel", MidiMessage::controllerEvent(1, 1, 127), NoteEvent::modWheel, 48, 0, 1.0f, false,
         false},
        {"expression", MidiMessage::controllerEvent(1, 11, 0), NoteEvent::expression, 48, 0, 0.0f, false,
         false},
        {"reset controllers", MidiMessage::controllerEvent(5, 121, 0), NoteEvent::resetControllers, 48, 4,
         1.0f, false, false},
        {"reset controllers with a value", MidiMessage::controllerEvent(5, 121, 5), -1, 0, 0, 0.0f, false,
         false},
        {"pitch wheel up", MidiMessage::pitchWheel(1, 16383), NoteEvent::pitchWheel, 48, 0, 8191.0f / 8192.0f,
         false, false},
        {"pitch wheel down", MidiMessage::pitchWheel(1, 0), NoteEvent::pitchWheel, 48, 0, -1.0f, false,
         false},
        {"pitch wheel centre", MidiMessage::pitchWheel(1, 8192), NoteEvent::pitchWheel, 48, 0, 0.0f, false,
         false},
        {"all notes off", MidiMessage::allNotesOff(1), NoteEvent::allNotesOff, 48, 0, 1.0f, false, true},
        {"all sound off", MidiMessage::allSoundOff(1), NoteEvent::allNotesOff, 48, 0, 1.0f, false, true},
        {"other controller", MidiMessage::controllerEvent(1, 7, 100), -1, 0, 0, 0.0f, false, false},
        {"program change", MidiMessage::programChange(1, 3), -1, 0, 0, 0.0f, false, false},
        {"clock", MidiMessage::midiClock(), -1, 0, 0, 0.0f, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto m = pomwick::mapMidi(c.message);
        EXPECT_EQ(m.dropCues, c.dropCues);
        EXPECT_EQ(m.resetRack, c.resetRack);
        if (c.kind < 0)
        {
            EXPECT_FALSE(m.event.has_value());
            continue;
        }
        // The checks below read through the optional, so an empty one has to end the test here.
        ASSERT_TRUE(m.event.has_value());
        EXPECT_EQ(m.event->kind, c.kind);
        EXPECT_EQ(m.event->note, c.note);
        EXPECT_EQ(m.event->channel, c.channel);
        EXPECT_FLOAT_EQ(m.event->value, c.value);
        EXPECT_EQ(m.event->origin, pomwick::NoteOrigin::midi);
    }
}
