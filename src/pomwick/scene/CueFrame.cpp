#include "pomwick/scene/CueFrame.h"

#include <bit>
#include <cmath>

namespace pomwick::scene
{
CueFrame CueFrame::decode(std::uint64_t first, std::uint64_t second)
{
    const auto bit = [first](int n) { return ((first >> n) & 1u) != 0; };
    CueFrame c;
    c.id = static_cast<std::uint32_t>(first >> 32);
    c.kind = bit(30) ? 4u : static_cast<std::uint32_t>((first >> 24) & 3u);
    c.seconds = static_cast<float>(first & 0xffffffu) / 48000.0f;
    c.quick = bit(26);
    c.active = bit(27);
    c.struck = bit(28);
    c.reduced = bit(29);
    if (static_cast<std::uint32_t>(second >> 32) == c.id)
    {
        const auto length = std::bit_cast<float>(static_cast<std::uint32_t>(second));
        // A length the player could not have meant (not a number, infinite, negative) reads as none.
        c.length = std::isfinite(length) && length > 0.0f ? length : 0.0f;
    }
    return c;
}
} // namespace pomwick::scene
