#pragma once

#include <cstdint>

namespace pomwick::scene
{
// The scene cue as the processor publishes it after every block, decoded from its two words.
struct CueFrame
{
    std::uint32_t id = 0;   // the sequence number of the cue request it reports
    std::uint32_t kind = 0; // a `CueKind`: 4 the slate, else bits 24..25 of the first word
    float seconds = 0.0f;   // how long the cue has been playing
    bool quick = false;     // the request asked for no wind-up
    bool active = false;    // the cue is sounding
    bool struck = false;    // the cue's object note has been struck
    bool reduced = false;   // the request was made with reduced motion
    float length = 0.0f;    // seconds; 0 unless both words report the same request

    // The two words may come from different blocks: the length is trusted only when both carry
    // the same id.
    static CueFrame decode(std::uint64_t first, std::uint64_t second);

    bool operator==(const CueFrame&) const = default;
};
} // namespace pomwick::scene
