#pragma once

#include "ovk/files/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace pomwick::app
{
// Keeps the session in the settings file while the application runs, not only at quit: soon after
// the sound or the window's place changes (once it has been still for a moment), the settings file
// is saved (atomically; the message thread encodes, the audio thread is not involved), looking once
// a second. It also notices a quit signal as it comes and calls `quitAsCloseButton` with it.
class SessionKeeper : private juce::Timer
{
public:
    SessionKeeper(ovk::files::SettingsFile& settings, juce::AudioProcessor& processor,
                  juce::Component& window, std::function<void(int signal)> quitAsCloseButton);
    ~SessionKeeper() override;

private:
    void timerCallback() override;
    // Quits once when a quit signal has come; whether one has.
    bool quitIfSignalled();
    // Puts the current sound and place into the settings; true when either differs from before.
    bool takeChanges();

    ovk::files::SettingsFile& settings;
    juce::AudioProcessor& processor;
    juce::Component& window;
    std::function<void(int)> quit;
    juce::MemoryBlock stored;
    int watchedFd = -1;
    bool quitting = false;
    int stillChecks = 0;
    int changedChecks = 0;
};
} // namespace pomwick::app
