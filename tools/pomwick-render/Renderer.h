#pragma once

#include "EventSchedule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace pomwick::render
{
// Runs a prepared processor over a schedule of events, block by block, and hands each rendered
// block to a sink (a file, a measurement). With a fixed length it renders exactly that many frames;
// otherwise it goes on after the last event until the output has stayed silent for a while, and at
// most until `maxFrames`.
class Renderer
{
public:
    struct Plan
    {
        int blockSize = 512;
        std::optional<std::int64_t> frames; // a fixed length
        std::int64_t maxFrames = 0;         // the latest end without a fixed length
        float silenceLevel = 0.0f;          // a sample at or below this is silent
        std::int64_t silenceFrames = 0;     // how long the output must stay silent to end
        // Requests made from the message side before the block that starts at their sample (blocks
        // are split there), in time order.
        std::vector<std::pair<std::int64_t, std::function<void()>>> requests;
    };

    // Returns false with the frames written so far if the sink refuses a block.
    using Sink = std::function<bool(const juce::AudioBuffer<float>&, int frames)>;

    struct Outcome
    {
        std::int64_t frames = 0;
        bool completed = true;
    };

    static Outcome run(juce::AudioProcessor& processor, EventSchedule& events, const Plan& plan,
                       const Sink& sink);
};
} // namespace pomwick::render
