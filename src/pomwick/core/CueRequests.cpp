/*
 * Packs a cue request into one atomic word and unpacks it for the audio thread, so its fields
 * arrive together without a lock.
 */
#include "pomwick/core/CueRequests.h"

namespace pomwick
{
namespace
{
constexpr std::uint64_t cueKindMask = 0x7;
constexpr std::uint64_t cueOption1 = 1u << 8;
constexpr std::uint64_t cueOption2 = 1u << 9;
constexpr std::uint64_t cueOption3 = 1u << 10;
constexpr std::uint64_t cueWithSampleParameters = 1u << 11;
} // namespace

std::uint32_t CueRequests::post(scene::CueKind kind, bool option1, bool option2, bool option3,
                                bool withSampleParameters)
{
    // Counting from 1 keeps the first request distinct from the empty word 0, even with kind 0 and
    // no options.
    ++sequence;
    // For example, kind value 1 with option1 and sequence 3 gives 0x300000101.
    word.store(static_cast<std::uint64_t>(kind) | (option1 ? cueOption1 : 0) | (option2 ? cueOption2 : 0) |
               (option3 ? cueOption3 : 0) | (withSampleParameters ? cueWithSampleParameters : 0) |
               (static_cast<std::uint64_t>(sequence) << 32));
    return sequence;
}

std::optional<CueRequests::Request> CueRequests::take() noexcept
{
    // Reading and clearing in one step keeps a request posted meanwhile from being erased unread.
    const auto w = word.exchange(0);
    if (w == 0)
        return std::nullopt;
    return Request{static_cast<scene::CueKind>(w & cueKindMask),
                   static_cast<std::uint32_t>(w >> 32),
                   (w & cueOption1) != 0,
                   (w & cueOption2) != 0,
                   (w & cueOption3) != 0,
                   (w & cueWithSampleParameters) != 0};
}
} // namespace pomwick
