#pragma once

#include "pomwick/core/PomwickProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace pomwick::gallery
{
// The parameter id of a sound control, as the edit bindings and readouts name it.
inline const char* idOf(sound::Id id)
{
    return sound::row(id).id;
}

// The real processor, playing through the default audio device with every MIDI input and an
// on-screen keyboard connected. Without an audio device it still runs, silent.
class LiveInstrument : private juce::MidiKeyboardState::Listener
{
public:
    explicit LiveInstrument(bool openDevices);
    ~LiveInstrument() override;

    PomwickProcessor& processor() { return *instrument; }
    juce::MidiKeyboardState& keyboard() { return keyboardState; }
    // What the audio device said when it was opened (empty when it opened or was not asked to).
    const juce::String& deviceError() const { return error; }

private:
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;

    std::unique_ptr<PomwickProcessor> instrument;
    juce::AudioDeviceManager devices;
    juce::AudioProcessorPlayer player;
    juce::MidiKeyboardState keyboardState;
    juce::String error;
    bool open = false;
};
} // namespace pomwick::gallery
