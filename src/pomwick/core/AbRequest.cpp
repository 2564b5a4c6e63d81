/*
 * Runs one A/B or random-sound request at a time from a timer on the message thread. A post from
 * another thread is first forwarded there; the request is then stored with its deadline, and the
 * timer callback carries it out and re-arms itself while the answer is busy.
 */
#include "pomwick/core/AbRequest.h"

#include <chrono>

PomwickProcessor::AbRequest::AbRequest(PomwickProcessor& owner) : processor(&owner) {}

PomwickProcessor::AbRequest::~AbRequest()
{
    alive->store(false);
    stopTimer();
    kind = none;
}

std::uint64_t PomwickProcessor::AbRequest::nowMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PomwickProcessor::AbRequest::post(Kind k, std::uint64_t v)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || !messages->isThisTheMessageThread())
    {
        // The lambda owns a share of the flag, so it can still read it after this object is gone
        // and then skip the post.
        juce::MessageManager::callAsync(
            [flag = alive, self = this, k, v]
            {
                if (flag->load())
                    self->post(k, v);
            });
        return;
    }
    if (kind != none || k == none)
        return;
    kind = k;
    value = v;
    // Fixed once and not extended by retries: a request posted at 1000 is retried only while the
    // clock is below 1300.
    deadline = clock() + retryWindowMs;
    startTimer(retryIntervalMs);
}

void PomwickProcessor::AbRequest::timerCallback()
{
    stopTimer();
    const auto k = kind;
    kind = none;
    pomwick::control::Result result;
    switch (k)
    {
    case none:
        return;
    case copySlot:
        result = processor->controlState().copyAb();
        break;
    case switchSlots:
        result = processor->controlState().switchAb();
        if (result.succeeded())
        {
            // Counted only after a switch that succeeded; a busy answer comes back here later.
            ++processor->stateGeneration;
            processor->controlState().awaitRegionSettled();
        }
        break;
    case randomSound:
        // An import in flight would be overtaken by the random sound; the user tries again after it.
        if (processor->importing())
            result = {pomwick::control::Result::superseded, "A sound is opening. Try again when it finishes.",
                      0};
        else if (processor->randomSoundRequest)
            result = processor->randomSoundRequest(value);
        break;
    }
    if (result.code == pomwick::control::Result::busy && clock() < deadline)
    {
        kind = k;
        startTimer(retryIntervalMs);
        return;
    }
    if (!result.succeeded())
        processor->controlState().report(result);
}
