#include "pomwick/app/SessionKeeper.h"

#include "pomwick/app/QuitSignals.h"

namespace pomwick::app
{
namespace
{
constexpr int tickMs = 100;         // how soon a quit signal is seen
constexpr int ticksPerCheck = 4;    // a change is looked for every 400 ms
constexpr int checksWhileBusy = 12; // a sound that never stays still is still saved every ~5 s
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
    startTimer(tickMs);
}

SessionKeeper::~SessionKeeper()
{
    stopTimer();
}

void SessionKeeper::timerCallback()
{
    if (const int signal = QuitSignals::received(); signal != 0)
    {
        stopTimer();
        quit(signal);
        return;
    }
    if (++ticks % ticksPerCheck != 0)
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
