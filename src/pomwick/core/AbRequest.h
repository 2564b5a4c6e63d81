#pragma once

#include "pomwick/core/PomwickProcessor.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// Carries out the editor's A/B and random-sound requests on the message thread, retrying every 2 ms
// while the control state answers busy, for up to 300 ms after the request was posted.
class PomwickProcessor::AbRequest : public juce::Timer
{
public:
    enum Kind : std::int32_t
    {
        none = 0,
        switchSlots = 1,
        copySlot = 2,
        randomSound = 3,
    };

    static constexpr std::uint64_t retryWindowMs = 300;
    static constexpr int retryIntervalMs = 2;

    explicit AbRequest(PomwickProcessor& owner);
    ~AbRequest() override;

    // Any thread. A request posted while another is pending on the message thread is dropped.
    void post(Kind kind, std::uint64_t value);
    void timerCallback() override;

    Kind pending() const { return kind; }
    // Milliseconds of a monotonic 64-bit clock: the deadline never wraps around.
    static std::uint64_t nowMs();
    // Tests run the retry window on their own clock.
    std::function<std::uint64_t()> clock = nowMs;

private:
    PomwickProcessor* processor;
    Kind kind = none;
    std::uint64_t value = 0;
    std::uint64_t deadline = 0;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};
