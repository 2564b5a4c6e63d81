#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>

namespace pomwick::ui
{
// A message-thread timer that polls for changes: at its full rate while the polls find them, then,
// after a second in which none did, only a few times a second, until a poll finds one or `wake`
// reports one (an input event, a request) and the full rate comes back at once. A window left
// alone is then looked at a few times a second instead of sixty.
class PollingTimer : private juce::Timer
{
public:
    PollingTimer(int fullHz, int idleHz);
    ~PollingTimer() override = default;

    // Polling from now on, at the full rate.
    void startPolling();
    void stopPolling();
    // Something changed that the polls do not see by themselves: the full rate from now.
    void wake();
    bool polling() const { return isTimerRunning(); }
    // The rate the polls run at now.
    int pollingHz() const { return hz; }
    // Every poll of every polling timer in the process so far (how often they fire is measured).
    static std::uint64_t pollsSoFar() { return polls.load(std::memory_order_relaxed); }

protected:
    // One look; whether it found anything changed.
    virtual bool poll() = 0;

private:
    void timerCallback() override;
    void run(int rate);

    const int fullHz, idleHz;
    int hz = 0;
    int quiet = 0; // polls in a row that found nothing
    static std::atomic<std::uint64_t> polls;
};
} // namespace pomwick::ui
