/*
 * Each call draws from a random stream seeded by the caller and returns a fresh gesture, the
 * picture of the object in play, or the next card of a shuffled pile. The pile and the last card
 * dealt persist between calls, so the same seed can give different drawings.
 */
#include "pomwick/library/Deck.h"

#include "pomwick/library/Catalog.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"
#include "pomwick/library/Xorshift32.h"

#include <utility>

namespace pomwick::drawings
{
namespace
{
Generated pictureCard(std::uint64_t card, std::uint32_t seed) noexcept
{
    return {picture(card, seed, true, canvasAspect), catalog[card].name, true};
}
} // namespace

std::uint32_t Deck::styleSeed(std::uint32_t seed, std::uint32_t style) noexcept
{
    // Rounding down to a multiple of 6 makes the result mod 6 equal the style. For seed 4294967295
    // and style 5 the sum is 4294967297, so 6 comes off: 4294967291, still 5 mod 6.
    const std::uint64_t group = static_cast<std::uint64_t>(seed) - seed % 6u;
    const std::uint64_t value = group + style;
    return static_cast<std::uint32_t>(value > 0xFFFFFFFFu ? value - 6u : value);
}

Generated Deck::next(std::uint32_t seed, std::int32_t drawer) noexcept
{
    Xorshift32 random(seed);
    if (random.next() % 3u == 0)
        return {procedural(seed), freshName, false};

    // A negative drawer wraps to a huge number, so the test against 8 rejects it too.
    const auto object = static_cast<std::uint64_t>(static_cast<std::uint32_t>(drawer));
    if (object <= 8 && object != last && (random.next() & 3u) == 0)
    {
        last = object;
        return pictureCard(object, seed);
    }

    if (remaining == 0)
    {
        for (std::uint64_t i = 0; i < cardCount; ++i)
            cards[i] = i;
        for (std::uint64_t i = cardCount; i >= 2; --i)
            std::swap(cards[i - 1], cards[random.next() % i]);
        remaining = cardCount;
    }
    --remaining;
    auto card = cards[remaining];
    // A repeat becomes the next card to deal instead.
    if (remaining != 0 && card == last)
    {
        std::swap(cards[remaining], cards[remaining - 1]);
        card = cards[remaining];
    }
    last = card;

    if (card < catalog.size())
        return pictureCard(card, seed);
    const auto style = static_cast<std::uint32_t>(card - catalog.size());
    auto sketch = newSketch(styleSeed(seed, style));
    // newSketch stored the adjusted seed; the caller's own replaces it.
    sketch.seed = seed;
    return {sketch, musicalNames[style], false};
}
} // namespace pomwick::drawings
