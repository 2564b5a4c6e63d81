#pragma once

#include "pomwick/library/Generated.h"

#include <array>
#include <cstdint>

namespace pomwick::drawings
{
// The shuffled deck of 60 cards behind "new drawing": cards 0..53 are the catalogue pictures, 54..59
// the gesture styles. It deals every card once per pass, never the same card twice in a row, mixes in
// a fresh random gesture one time in three and now and then the picture of the object in play.
class Deck
{
public:
    static constexpr std::uint64_t cardCount = 60;
    static constexpr std::string_view freshName = "Fresh random gesture";

    // `drawer` is the drawer object in play (0..8), anything else for none.
    Generated next(std::uint32_t seed, std::int32_t drawer) noexcept;

    // The seed a style card hands the gesture generator: the seed's own group of six with the style,
    // or the group below when that would pass 2^32 and name another style.
    static std::uint32_t styleSeed(std::uint32_t seed, std::uint32_t style) noexcept;

    std::array<std::uint64_t, cardCount> cards{};
    std::uint64_t remaining = 0;
    std::uint64_t last = cardCount;
};
} // namespace pomwick::drawings
