#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pomwick
{
// The control state's parameter writes. Each is stamped before it is made, so that an interrupted
// change can tell which of its writes nothing newer (a host listener, another edit) has overwritten.
class StampedWrites
{
public:
    struct Value
    {
        const char* id;
        float value;
    };

    // `parameterCount`: the processor's parameters, by their index.
    explicit StampedWrites(int parameterCount);

    std::uint64_t write(juce::RangedAudioParameter& p, float value);
    std::uint64_t writeNormalised(juce::RangedAudioParameter& p, float normalised);
    bool lastWrittenBy(const juce::RangedAudioParameter& p, std::uint64_t stamp) const;

    // Writes `values` in order (an unknown id is passed over) while `superseded()` stays false. Once it
    // turns true, during the writes or after them, the values written are put back, unless something
    // newer has written them since, and the answer is false.
    bool writeAll(juce::AudioProcessorValueTreeState& tree, const std::vector<Value>& values,
                  const std::function<bool()>& superseded);

private:
    std::atomic<std::uint64_t> serial{0};
    std::unique_ptr<std::atomic<std::uint64_t>[]> lastWrite; // by the processor's parameter index
    int parameterCount = 0;
};
} // namespace pomwick
