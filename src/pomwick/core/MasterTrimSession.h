#pragma once

#include "pomwick/core/StampedWrites.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

namespace pomwick
{
// Session edits of "masterTrim": a change of the output trim outside the undo history, previewed and
// then committed or cancelled. The control state calls it under its operation lock; a host listener
// may re-enter during a write, so every write is followed by a check that the edit is still open.
class MasterTrimSession
{
public:
    // Without the parameter (`parameter` null) an edit opens, and previews and writes do nothing.
    MasterTrimSession(std::atomic<float>* raw, juce::RangedAudioParameter* parameter, StampedWrites& writes);

    std::uint64_t begin();
    bool isCurrent(std::uint64_t id) const;
    bool preview(std::uint64_t id, float value);
    void commit(std::uint64_t id);
    void cancel(std::uint64_t id);

    // A whole-state change takes the trim over: an open edit is interrupted, and the answer says that
    // its host gesture must end.
    bool interrupt();
    void set(float value);
    void endGesture();
    // The trim as stored, in dB (0 without the parameter).
    float stored() const;

private:
    enum class State
    {
        none,
        open,
        interrupted // by a whole-state change
    };

    std::atomic<float>* raw;
    juce::RangedAudioParameter* parameter;
    StampedWrites& writes;
    State state = State::none;
    std::uint64_t editId = 0, counter = 0;
    float startTrim = 0.0f;
};
} // namespace pomwick
