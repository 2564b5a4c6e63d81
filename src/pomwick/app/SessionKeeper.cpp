#include "pomwick/app/SessionKeeper.h"

#include "pomwick/app/QuitSignals.h"

namespace pomwick::app
{
namespace
{
constexpr int checkMs = 1000;      // a change is looked for every second
constexpr int checksWhileBusy = 5; // a sound that never stays still is still saved every ~5 s
constexpr auto stateKey = "filterState";
} // namespace

SessionKeeper::SessionKeeper(ovk::files::SettingsFile& s, juce::AudioProcessor& p, juce::Component& w,
                             std::function<void(int)> quitAsCloseButton)
    : settings(s),
      processor(p),
      window(w),
      quit(std::move(quitAsCloseButton))
{
    processor.getStateInformation(stored);
    // A quit signal is seen as soon as it comes: the message loop watches the signals' pipe.
    if (const int fd = QuitSignals::readable(); fd >= 0)
    {
        juce::LinuxEventLoop::registerFdCallback(fd, [this](int) { quitIfSignalled(); });
        watchedFd = fd;
    }
    startTimer(checkMs);
}

SessionKeeper::~SessionKeeper()
{
    if (watchedFd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(watchedFd);
    stopTimer();
}

bool SessionKeeper::quitIfSignalled()
{
    const int signal = QuitSignals::received();
    if (signal == 0 || quitting)
        return signal != 0;
    quitting = true;
    stopTimer();
    if (watchedFd >= 0)
    {
        // Nothing more to read: the pipe would stay readable and the loop would call again.
        juce::LinuxEventLoop::unregisterFdCallback(watchedFd);
        watchedFd = -1;
    }
    quit(signal);
    return true;
}

void SessionKeeper::timerCallback()
{
    if (quitIfSignalled())
        return;

    if (takeChanges())
    {
        stillChecks = 0;
        ++changedChecks;
    }
    else
        ++stillChecks;
    if (settings.needsSaving() && (stillChecks > 0 || changedChecks >= checksWhileBusy))
    {
        settings.save();
        changedChecks = 0;
    }
}

bool SessionKeeper::takeChanges()
{
    bool changed = false;
    for (const auto& [key, value] :
         {std::pair{"windowX", window.getX()}, std::pair{"windowY", window.getY()}})
        if (settings.getIntValue(key, value - 1) != value)
        {
            settings.setValue(key, value);
            changed = true;
        }
    juce::MemoryBlock now;
    processor.getStateInformation(now);
    if (now != stored)
    {
        stored = std::move(now);
        settings.setValue(stateKey, stored.toBase64Encoding());
        changed = true;
    }
    return changed;
}
} // namespace pomwick::app
