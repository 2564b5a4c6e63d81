#pragma once

#include <cstdint>

namespace ovk::rt
{
// Marks the calling thread as an audio thread for as long as the scope lives, so that code which
// may wait can ask, without a lock, whether it runs on an audio thread right now. Lock-free and
// allocation-free: the audio callback builds one every block.
class AudioThreadScope
{
public:
    AudioThreadScope() noexcept;
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;

    static bool isAudioThread() noexcept;

private:
    std::int32_t slot = -1;
    bool overflowed = false;
};

// Keeps this module linked into the processor; this build has no real-time guard overrides.
void ensureOverridesLinked() noexcept;
} // namespace ovk::rt
