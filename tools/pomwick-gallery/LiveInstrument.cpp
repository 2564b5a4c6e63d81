/*
 * Owns a processor and, when asked, connects it to the audio output and the MIDI inputs. Notes
 * from the on-screen keyboard arrive through the listener methods and are queued in the player's
 * collector, beside those from MIDI devices.
 */
#include "LiveInstrument.h"

namespace pomwick::gallery
{
LiveInstrument::LiveInstrument(bool openDevices) : instrument(PomwickProcessor::createForApplication())
{
    keyboardState.addListener(this);
    // The processor exists either way, so pages can bind to it with no device open.
    if (!openDevices)
        return;

    // No inputs and up to two outputs. The returned text is empty on success; on failure it is
    // kept for deviceError() and the setup goes on.
    error = devices.initialiseWithDefaultDevices(0, 2);
    player.setProcessor(instrument.get());
    devices.addAudioCallback(&player);
    for (const auto& input : juce::MidiInput::getAvailableDevices())
    {
        devices.setMidiInputDeviceEnabled(input.identifier, true);
        devices.addMidiInputDeviceCallback(input.identifier, &player);
    }
    open = true;
}

LiveInstrument::~LiveInstrument()
{
    keyboardState.removeListener(this);
    // Undoes the constructor's connections before the members go: the player is destroyed before
    // the device manager, which must not call it any more.
    if (open)
    {
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            devices.removeMidiInputDeviceCallback(input.identifier, &player);
        devices.removeAudioCallback(&player);
        player.setProcessor(nullptr);
    }
}

void LiveInstrument::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    auto message = juce::MidiMessage::noteOn(channel, note, velocity);
    // The collector orders messages by time in seconds on this same clock, so 2500 ms becomes 2.5.
    message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);
    player.getMidiMessageCollector().addMessageToQueue(message);
}

void LiveInstrument::handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    auto message = juce::MidiMessage::noteOff(channel, note, velocity);
    message.setTimeStamp(juce::Time::getMillisecondCounterHiRes() * 0.001);
    player.getMidiMessageCollector().addMessageToQueue(message);
}
} // namespace pomwick::gallery
