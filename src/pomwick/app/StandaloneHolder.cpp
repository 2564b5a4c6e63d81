/*
 * Plays an audio processor through the computer's audio and MIDI devices. The constructor makes
 * the processor, restores its stored sound and starts a timer, which first serves as the fallback
 * for opening the devices and afterwards polls the list of MIDI inputs. Audio runs from the device
 * manager through the block limiter and the player to the processor, while MIDI goes from the
 * device manager straight to the player. The player doesn't own the processor, so it is made to
 * let go before the processor is destroyed or replaced. The sound, the device setup and the last
 * file chosen pass between runs through the settings.
 */
#include "pomwick/app/StandaloneHolder.h"

namespace pomwick::app
{
namespace
{
constexpr auto soundKey = "filterState";
constexpr auto deviceKey = "audioSetup";
constexpr auto lastFileKey = "lastStateFile";
constexpr int midiPollMs = 500; // how soon a MIDI input plugged in while running is opened
} // namespace

StandaloneHolder::StandaloneHolder(juce::PropertySet& s, ProcessorFactory makeProcessorWith,
                                   int outputChannels, int openAnywayAfterMs)
    : settings(s),
      factory(std::move(makeProcessorWith)),
      outputs(outputChannels)
{
    makeProcessor();
    juce::MemoryBlock sound;
    // A missing or malformed text decodes to nothing, and the new processor then stays in its
    // default state.
    if (sound.fromBase64Encoding(settings.getValue(soundKey)) && sound.getSize() > 0)
        plugin->setStateInformation(sound.getData(), static_cast<int>(sound.getSize()));
    // Should no frame ever be painted (a window the desktop never shows), the devices open anyway.
    startTimer(openAnywayAfterMs);
}

StandaloneHolder::~StandaloneHolder()
{
    stopTimer();
    cancelPendingUpdate();
    // The audio callback may still be running at this point, as it is removed only further down,
    // so the player must drop the processor before it is destroyed.
    player.setProcessor(nullptr);
    plugin = nullptr;
    if (opened)
    {
        saveDeviceState();
        // The limiter and the player are declared after the device manager and so are destroyed
        // before it; still registered, they would be called after their end.
        deviceManager.removeMidiInputDeviceCallback({}, &player);
        deviceManager.removeAudioCallback(&limit);
    }
}

void StandaloneHolder::makeProcessor()
{
    plugin = factory();
    plugin->disableNonMainBuses();
    // Provisional figures until a device is open; the player gives the processor the device's own
    // rate and block size when it prepares it.
    plugin->setRateAndBufferSizeDetails(44100, 512);
}

void StandaloneHolder::openDevices()
{
    if (opened)
        return;
    // Set before the call to `timerCallback` below, which would otherwise come back here instead
    // of looking at the MIDI inputs.
    opened = true;
    cancelPendingUpdate();
    deviceManager.addAudioCallback(&limit);
    deviceManager.addMidiInputDeviceCallback({}, &player);
    const auto saved = settings.getXmlValue(deviceKey);
    // No stored setup gives a null pointer and so the default device; the last argument also
    // allows the default when the stored device can't be opened.
    deviceManager.initialise(0, outputs, saved.get(), true);
    // Attached after the device is initialised, so that the player can prepare the processor with
    // the rate and block size really in use.
    player.setProcessor(plugin.get());
    // The MIDI inputs there now, and later the ones plugged in, are opened without a visit to the settings.
    timerCallback();
    // Replaces the interval set by the constructor: the same timer now repeats as the MIDI poll.
    startTimer(midiPollMs);
}

void StandaloneHolder::timerCallback()
{
    if (!opened)
    {
        openDevices();
        return;
    }
    const auto now = juce::MidiInput::getAvailableDevices();
    if (now == midiInputs)
        return;
    // Only the differences are acted on: if A and B become B and C, A is disabled, C enabled and B
    // left alone, so a poll doesn't undo a choice made in the settings for an input that stays
    // plugged in. On the first pass the old list is empty and each input present is enabled.
    for (const auto& gone : midiInputs)
        if (!now.contains(gone))
            deviceManager.setMidiInputDeviceEnabled(gone.identifier, false);
    for (const auto& added : now)
        if (!midiInputs.contains(added))
            deviceManager.setMidiInputDeviceEnabled(added.identifier, true);
    midiInputs = now;
}

void StandaloneHolder::saveDeviceState()
{
    const auto state = deviceManager.createStateXml();
    settings.setValue(deviceKey, state.get());
}

void StandaloneHolder::saveProcessorState()
{
    if (plugin == nullptr)
        return;
    juce::MemoryBlock sound;
    plugin->getStateInformation(sound);
    // This is JUCE's own text form, with the byte count in front, and has to be read back with
    // `fromBase64Encoding`.
    settings.setValue(soundKey, sound.toBase64Encoding());
}

void StandaloneHolder::resetProcessor()
{
    player.setProcessor(nullptr);
    plugin = nullptr;
    // Without this the next start would restore the sound just discarded. The new processor gets
    // no stored sound here, since only the constructor restores one.
    settings.removeValue(soundKey);
    makeProcessor();
    // While the devices are still closed this is left to `openDevices`, which attaches whichever
    // processor is current.
    if (opened)
        player.setProcessor(plugin.get());
}

void StandaloneHolder::showAudioSettings()
{
    // The selector shows and changes the device manager's state, so the stored setup has to be
    // loaded first.
    openDevices();
    int outputsShown = outputs;
    if (auto* bus = plugin->getBus(false, 0))
        outputsShown = std::max(0, bus->getDefaultLayout().size());
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent>(
        deviceManager, 0, 0, 0, outputsShown, true, plugin->producesMidi(), true, false);
    selector->setSize(500, 550);

    juce::DialogWindow::LaunchOptions dialog;
    // The dialog takes ownership of the selector, which already has the size the dialog is to fit.
    dialog.content.setOwned(selector.release());
    dialog.dialogTitle = TRANS("Audio/MIDI Settings");
    dialog.dialogBackgroundColour =
        dialog.content->getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    dialog.escapeKeyTriggersCloseButton = true;
    dialog.useNativeTitleBar = true;
    dialog.resizable = false;
    dialog.launchAsync();
}

juce::File StandaloneHolder::lastStateFile() const
{
    // An empty setting makes an empty `File`, so the first question opens in the documents folder.
    const juce::File last(settings.getValue(lastFileKey));
    return last == juce::File() ? juce::File::getSpecialLocation(juce::File::userDocumentsDirectory) : last;
}

void StandaloneHolder::askToSaveState()
{
    askForFile(
        TRANS("Save current state"),
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
        [this](const juce::File& file)
        {
            juce::MemoryBlock sound;
            plugin->getStateInformation(sound);
            return file.replaceWithData(sound.getData(), sound.getSize());
        },
        TRANS("Error whilst saving"), TRANS("The state could not be written to the file chosen."));
}

void StandaloneHolder::askToLoadState()
{
    askForFile(
        TRANS("Load a saved state"), juce::FileBrowserComponent::openMode,
        [this](const juce::File& file)
        {
            juce::MemoryBlock sound;
            if (!file.loadFileAsData(sound))
                return false;
            plugin->setStateInformation(sound.getData(), static_cast<int>(sound.getSize()));
            return true;
        },
        TRANS("Error whilst loading"), TRANS("The file chosen could not be read."));
}

void StandaloneHolder::askForFile(const juce::String& title, int mode,
                                  std::function<bool(const juce::File&)> use,
                                  const juce::String& failureTitle, const juce::String& failure)
{
    // Kept in a member because the chooser must outlive this call until its answer arrives.
    chooser = std::make_unique<juce::FileChooser>(title, lastStateFile());
    chooser->launchAsync(mode | juce::FileBrowserComponent::canSelectFiles,
                         [this, use = std::move(use), failureTitle, failure](const juce::FileChooser& chosen)
                         {
                             const auto file = chosen.getResult();
                             // A cancelled dialog gives an empty file; the remembered one then
                             // stays as it was.
                             if (file == juce::File())
                                 return;
                             settings.setValue(lastFileKey, file.getFullPathName());
                             if (!use(file))
                                 juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                                                        failureTitle, failure);
                         });
}

void StandaloneHolder::BlockLimit::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    largest = device->getCurrentBufferSizeSamples();
    // Sized before the audio starts, so that the callback only fills the arrays and doesn't
    // allocate on the audio thread.
    ins.resize(static_cast<size_t>(device->getActiveInputChannels().countNumberOfSetBits()));
    outs.resize(static_cast<size_t>(device->getActiveOutputChannels().countNumberOfSetBits()));
    player.audioDeviceAboutToStart(device);
}

void StandaloneHolder::BlockLimit::audioDeviceIOCallbackWithContext(
    const float* const* inputs, int numInputs, float* const* outputChannels, int numOutputs, int numSamples,
    const juce::AudioIODeviceCallbackContext& context)
{
    const auto inCount = std::min(ins.size(), static_cast<size_t>(std::max(0, numInputs)));
    const auto outCount = std::min(outs.size(), static_cast<size_t>(std::max(0, numOutputs)));
    for (int done = 0; done < numSamples;)
    {
        // With a buffer size of 512, a block of 1200 samples is handed on as 512, 512 and 176. If
        // the device reported no size, the block goes through whole.
        const int length = largest > 0 ? std::min(largest, numSamples - done) : numSamples - done;
        for (size_t c = 0; c < inCount; ++c)
            ins[c] = inputs[c] + done;
        for (size_t c = 0; c < outCount; ++c)
            outs[c] = outputChannels[c] + done;
        player.audioDeviceIOCallbackWithContext(ins.data(), static_cast<int>(inCount), outs.data(),
                                                static_cast<int>(outCount), length, context);
        done += length;
    }
}
} // namespace pomwick::app
