#pragma once

#include "pomwick/voice/CuePlayer.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace pomwick
{
// The interface's cue requests to the audio thread, as one word: the cue kind in bits 0..2, the
// options in bits 8..11 and the request's sequence number in bits 32..63. A request not yet taken is
// replaced by a newer one.
class CueRequests
{
public:
    struct Request
    {
        scene::CueKind kind = scene::CueKind::regionAudition;
        std::uint32_t sequence = 0;
        bool option1 = false, option2 = false, option3 = false;
        bool withSampleParameters = false; // the audition plays the current sample window
    };

    // Message thread: each returns the request's sequence number.
    std::uint32_t post(scene::CueKind kind, bool option1 = false, bool option2 = false, bool option3 = false,
                       bool withSampleParameters = false);
    // The word the next block will take; 0 when none.
    std::uint64_t pending() const noexcept { return word.load(); }
    void drop() noexcept { word.store(0); }

    // Audio thread: takes the waiting request, if any.
    std::optional<Request> take() noexcept;

private:
    std::atomic<std::uint64_t> word{0};
    std::uint32_t sequence = 0;
};
} // namespace pomwick
