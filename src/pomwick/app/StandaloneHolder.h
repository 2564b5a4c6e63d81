#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace pomwick::app
{
// The standalone application's processor and the computer's audio and MIDI devices that play it.
// The processor is made and given its stored sound at once; the devices are opened only when asked
// (`openDevicesSoon`, after the window's first frame) or, if no one asks, a moment after start:
// scanning and opening them took about a third of the start's processor time before the first
// frame. A note asked for before then sounds once they are open. The device settings ("audioSetup")
// are read when the devices open and written back when the holder goes, only if they were opened,
// so a quit before then leaves the stored choice as it was.
class StandaloneHolder : private juce::Timer, private juce::AsyncUpdater
{
public:
    using ProcessorFactory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    StandaloneHolder(juce::PropertySet& settings, ProcessorFactory makeProcessor, int outputChannels,
                     int openAnywayAfterMs = 2000);
    ~StandaloneHolder() override;

    juce::AudioProcessor& processor() const { return *plugin; }
    juce::AudioDeviceManager& devices() { return deviceManager; }
    bool devicesOpen() const { return opened; }

    // Opens the devices on the message thread once the messages already waiting are handled.
    void openDevicesSoon() { triggerAsyncUpdate(); }
    // Opens the devices as the settings last left them (the first call only).
    void openDevices();

    // The processor's sound into the settings ("filterState"), as JUCE's own wrapper keeps it.
    void saveProcessorState();
    // A new processor in the default state in place of the current one (the stored sound forgotten);
    // whoever held the old processor or its editor lets go first.
    void resetProcessor();

    void showAudioSettings();
    void askToSaveState();
    void askToLoadState();

private:
    void timerCallback() override;
    void handleAsyncUpdate() override { openDevices(); }
    void makeProcessor();
    void saveDeviceState();
    juce::File lastStateFile() const;
    // Asks for a file (remembered for the next question) and hands it to `use`; a failure is said.
    void askForFile(const juce::String& title, int mode, std::function<bool(const juce::File&)> use,
                    const juce::String& failureTitle, const juce::String& failure);

    // Hands the processor blocks no longer than the device's buffer size, which it was prepared for.
    class BlockLimit final : public juce::AudioIODeviceCallback
    {
    public:
        explicit BlockLimit(juce::AudioIODeviceCallback& inner) : player(inner) {}
        void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
        void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs,
                                              float* const* outputs, int numOutputs, int numSamples,
                                              const juce::AudioIODeviceCallbackContext& context) override;
        void audioDeviceStopped() override { player.audioDeviceStopped(); }

    private:
        juce::AudioIODeviceCallback& player;
        int largest = 0;
        std::vector<const float*> ins;
        std::vector<float*> outs;
    };

    juce::PropertySet& settings;
    ProcessorFactory factory;
    const int outputs;
    std::unique_ptr<juce::AudioProcessor> plugin;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    BlockLimit limit{player};
    juce::Array<juce::MidiDeviceInfo> midiInputs;
    std::unique_ptr<juce::FileChooser> chooser;
    bool opened = false;
};
} // namespace pomwick::app
