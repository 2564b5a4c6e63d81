/*
 * Each pass of the loop fires the requests now due, picks a block length that stops at the next
 * request or the end, lets the schedule fill the MIDI and settle the final length, then processes
 * the block and hands it to the sink. The frame count is the render's clock: it moves only after
 * the sink accepts a block.
 */
#include "Renderer.h"

#include <algorithm>
#include <cmath>

namespace pomwick::render
{
Renderer::Outcome Renderer::run(juce::AudioProcessor& processor, EventSchedule& events, const Plan& plan,
                                const Sink& sink)
{
    const int channels = std::max(2, processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block(channels, plan.blockSize);
    juce::MidiBuffer midi;
    const auto end = plan.frames.value_or(plan.maxFrames);
    auto lastEvent = events.lastSample();
    if (!plan.requests.empty())
        lastEvent = std::max(lastEvent, plan.requests.back().first);
    std::int64_t silentSince = std::max<std::int64_t>(0, lastEvent + 1);
    std::size_t nextRequest = 0;

    Outcome outcome;
    while (outcome.frames < end)
    {
        const auto at = outcome.frames;
        // All requests due at one sample run here, so the next one lies past `at` and `wanted`
        // stays at least 1. With blocks of 512, a request at 700 cuts the second block to 188.
        while (nextRequest < plan.requests.size() && plan.requests[nextRequest].first <= at)
            plan.requests[nextRequest++].second();
        auto wanted = std::min<std::int64_t>(plan.blockSize, end - at);
        if (nextRequest < plan.requests.size())
            wanted = std::min(wanted, plan.requests[nextRequest].first - at);
        const int n = events.take(at, static_cast<int>(wanted), midi);
        block.setSize(channels, n, false, false, true);
        processor.processBlock(block, midi);

        int keep = n;
        bool silentEnough = false;
        if (!plan.frames)
            for (int i = 0; i < n; ++i)
            {
                float peak = 0.0f;
                for (int c = 0; c < channels; ++c)
                    peak = std::max(peak, std::abs(block.getSample(c, i)));
                if (peak > plan.silenceLevel || at + i <= lastEvent)
                    silentSince = std::max(silentSince, at + i + 1);
                else if (at + i + 1 - silentSince >= plan.silenceFrames)
                {
                    keep = i + 1;
                    silentEnough = true;
                    break;
                }
            }
        if (!sink(block, keep))
        {
            outcome.completed = false;
            return outcome;
        }
        outcome.frames += keep;
        if (silentEnough)
            break;
    }
    return outcome;
}
} // namespace pomwick::render
