#pragma once

#include <cstddef>
#include <functional>

namespace ovk::stretch
{
// Changes the duration of a multichannel signal without changing its pitch, offline: the whole input
// is known before the first output sample is made. The channels are stretched together (one phase
// for all), on the calling thread only, to exactly the requested number of output samples.
class OfflineStretcher
{
public:
    enum class Outcome
    {
        done,
        failed,   // the stretcher could not make the requested length, or the arguments are unusable
        cancelled // `cancel` answered true between two chunks
    };

    // Stretches `channels` inputs of `inputSamples` samples each into `outputs` of exactly
    // `outputSamples` samples each. `cancel` (may be empty) is asked between chunks of work.
    // Throws std::bad_alloc when memory runs out; nothing else.
    static Outcome stretch(const float* const* inputs, std::size_t channels, std::size_t inputSamples,
                           float* const* outputs, std::size_t outputSamples, double sampleRate,
                           const std::function<bool()>& cancel);

    // Samples handed to the stretcher per call: the granularity of cancellation.
    static constexpr std::size_t chunkSamples = 4096;
};
} // namespace ovk::stretch
