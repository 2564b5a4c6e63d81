#pragma once

#include <juce_events/juce_events.h>

// JUCE's own step of its message loop (defined by juce_events on this platform;
// the project builds without modal loops, so runDispatchLoopUntil is not
// available).
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// Runs the message loop on this thread for a while: timers and deferred calls
// get delivered.
inline void pumpMessagesFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

// Runs the message loop until the condition holds or the time is up; returns
// the condition.
template<typename Condition>
bool pumpMessagesUntil(Condition condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return condition();
}
