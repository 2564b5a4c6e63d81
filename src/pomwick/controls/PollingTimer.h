#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace pomwick::ui
{
// A message-thread timer that polls for changes: at its full rate while the polls find them, then,
// after a second in which none did, only a few times a second, until a poll finds one or `wake`
// reports one (an input event, a request) and the full rate comes back at once. A window left
// alone is then looked at a few times a second instead of sixty.
// All polling timers run from one shared clock, each polling on the ticks its own rate asks for: a
// window full of them wakes the message thread as often as the fastest one alone. While a window
// reports its frames (`frameArrived`, from its vertical blank, which JUCE's windows run anyway),
// those are the clock and the polls cost no wake of their own; otherwise a JUCE timer at the
// fastest rate any of them needs now.
class PollingTimer
{
public:
    PollingTimer(int fullHz, int idleHz);
    virtual ~PollingTimer();
    PollingTimer(const PollingTimer&) = delete;
    PollingTimer& operator=(const PollingTimer&) = delete;

    // Polling from now on, at the full rate.
    void startPolling();
    void stopPolling();
    // Something changed that the polls do not see by themselves: the full rate from now.
    void wake();
    bool polling() const { return hz > 0; }
    // The rate the polls run at now.
    int pollingHz() const { return hz; }
    // Every poll of every polling timer in the process so far (how often they fire is measured).
    static std::uint64_t pollsSoFar() { return polls.load(std::memory_order_relaxed); }
    // Every tick of the shared JUCE timer so far (once a second while frames are the clock): how
    // often the polls woke the message thread.
    static std::uint64_t ticksSoFar();
    // A frame of a window began (its vertical blank, on the message thread): the polls due run now.
    static void frameArrived();

protected:
    // One look; whether it found anything changed.
    virtual bool poll() = 0;

private:
    class Driver;
    void run(int rate);
    // A tick of the shared timer at `nowMs`: polls when this timer's next poll is due.
    void tick(double nowMs);

    const int fullHz, idleHz;
    int hz = 0;
    int quiet = 0; // polls in a row that found nothing
    double dueMs = 0.0;
    std::shared_ptr<Driver> driver;
    static std::atomic<std::uint64_t> polls;
};
} // namespace pomwick::ui
