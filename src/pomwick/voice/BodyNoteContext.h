#pragma once

#include <cstdint>

namespace pomwick
{
// What a Wave voice knows about its note beyond the design record: the per-note seed that makes
// its noise repeat for the same note and channel.
struct BodyNoteContext
{
    std::uint32_t seed = 0;
};
} // namespace pomwick
