/*
 * Checks what a deck of 60 cards deals, both in the gesture it returns and in the state it keeps.
 * The seed picks the branch: a first draw divisible by 3 makes a fresh gesture, and any other seed
 * deals a card or, when a drawer object is given, sometimes that object's picture. Tests that need
 * a deal filter their seeds first, then compare cards, remaining and last around the call.
 */
#include "pomwick/library/Deck.h"
#include "pomwick/library/Catalog.h"
#include "pomwick/library/Gestures.h"
#include "pomwick/library/Picture.h"
#include "pomwick/library/Xorshift32.h"

#include <gtest/gtest.h>

#include <set>

using pomwick::drawings::Deck;
using pomwick::drawings::Xorshift32;

namespace
{
// Seeds whose first draw is not a multiple of 3 (a deck deal, not a fresh gesture).
std::uint32_t dealingSeed(std::uint32_t& from)
{
    // The post-increment moves the caller's counter past the seed it returns, so repeated calls
    // never hand out the same seed. Seed 1 is skipped: its first draw is 270369, which is 3 *
    // 90123.
    for (;; ++from)
        if (Xorshift32(from).next() % 3 != 0)
            return from++;
}
} // namespace

TEST(Deck, DealsAllSixtyCardsOncePerPass)
{
    Deck deck;
    std::uint32_t seed = 1;
    for (int pass = 0; pass < 3; ++pass)
    {
        std::set<std::uint64_t> dealt;
        for (int i = 0; i < 60; ++i)
        {
            // Taken before the deal so that the check also covers the seam between passes, where a
            // new shuffle could start with the card just dealt.
            const auto previous = deck.last;
            const auto g = deck.next(dealingSeed(seed), -1);
            dealt.insert(deck.last);
            EXPECT_NE(deck.last, previous);
            // Cards 0 to 53 are catalog pictures; 54 to 59 are the six musical styles, so card 59
            // is style 5.
            EXPECT_EQ(g.picture, deck.last < 54);
            if (deck.last < 54)
                EXPECT_EQ(g.name, pomwick::drawings::catalog[deck.last].name);
            else
                EXPECT_EQ(g.name, pomwick::drawings::musicalNames[deck.last - 54]);
        }
        EXPECT_EQ(dealt.size(), 60u) << "pass " << pass;
        EXPECT_EQ(deck.remaining, 0u);
    }
}

TEST(Deck, FreshGesturesLeaveTheDeckAlone)
{
    Deck deck;
    std::uint32_t seed = 1;
    deck.next(dealingSeed(seed), -1);
    const auto before = deck;
    std::uint32_t fresh = 1;
    while (Xorshift32(fresh).next() % 3 != 0)
        ++fresh;
    // Object 4 is given on purpose: a fresh gesture wins over the drawer picture and must not
    // touch the pile.
    const auto g = deck.next(fresh, 4);
    EXPECT_EQ(g.name, "Fresh random gesture");
    EXPECT_FALSE(g.picture);
    EXPECT_EQ(g.sketch.points, pomwick::drawings::procedural(fresh).points);
    EXPECT_EQ(deck.cards, before.cards);
    EXPECT_EQ(deck.remaining, before.remaining);
    EXPECT_EQ(deck.last, before.last);
}

TEST(Deck, DrawerPictureComesNowAndThenButNeverTwiceInARow)
{
    Deck deck;
    int drawerPictures = 0, deals = 0;
    std::uint32_t seed = 1;
    for (int i = 0; i < 3000; ++i)
    {
        const auto lastBefore = deck.last;
        const auto remainingBefore = deck.remaining;
        const auto g = deck.next(dealingSeed(seed), 6);
        ++deals;
        // A deal from the pile lowers remaining, so an unchanged count marks a drawer picture.
        if (deck.remaining == remainingBefore && remainingBefore != 0)
        {
            ++drawerPictures;
            EXPECT_EQ(deck.last, 6u);
            EXPECT_NE(lastBefore, 6u);
            EXPECT_EQ(g.name, "String");
            EXPECT_TRUE(g.picture);
        }
    }
    // One deal in four asks for the object's picture while it is not the last card.
    EXPECT_GT(drawerPictures, deals / 6);
    EXPECT_LT(drawerPictures, deals / 3);

    // None of these names a drawer object with a picture, so each deal must take a card. An empty
    // pile is refilled by the next deal, which leaves 59.
    for (const int none : {-1, 9, 100})
    {
        Deck other;
        std::uint32_t s = 1;
        for (int i = 0; i < 200; ++i)
        {
            const auto remainingBefore = other.remaining;
            other.next(dealingSeed(s), none);
            EXPECT_EQ(other.remaining, remainingBefore == 0 ? 59u : remainingBefore - 1);
        }
    }
}

TEST(Deck, ARepeatedCardIsSwappedAwayUnlessItIsTheLastOfThePass)
{
    Deck deck;
    for (std::uint64_t i = 0; i < 60; ++i)
        deck.cards[i] = i;
    // The next card is cards[remaining - 1], here cards[2], which holds 2.
    deck.remaining = 3;
    deck.last = 2; // the next card would repeat it
    std::uint32_t seed = 1;
    deck.next(dealingSeed(seed), -1);
    EXPECT_EQ(deck.last, 1u);
    EXPECT_EQ(deck.cards[1], 2u); // the repeat is dealt next

    // With one card left there is none below it to swap with.
    deck.remaining = 1;
    deck.cards[0] = 7;
    deck.last = 7;
    deck.next(dealingSeed(seed), -1);
    EXPECT_EQ(deck.last, 7u); // the final card of a pass is dealt anyway
    EXPECT_EQ(deck.remaining, 0u);
}

TEST(Deck, PicturesAreVariedAndStylesKeepTheGivenSeed)
{
    Deck deck;
    for (std::uint64_t i = 0; i < 60; ++i)
        deck.cards[i] = i;
    deck.remaining = 60; // next deal: card 59 ("Scribble"), then 58 ...
    std::uint32_t seed = 1;
    const auto s1 = dealingSeed(seed);
    const auto style = deck.next(s1, -1);
    EXPECT_EQ(style.name, "Scribble");
    // The sketch reports the seed it was given, although its points come from the seed fitted to
    // style 5.
    EXPECT_EQ(style.sketch.seed, s1);
    EXPECT_EQ(style.sketch.points, pomwick::newSketch(Deck::styleSeed(s1, 5)).points);

    deck.remaining = 54; // card 53, a picture
    const auto s2 = dealingSeed(seed);
    const auto pic = deck.next(s2, -1);
    EXPECT_EQ(pic.name, "Diamond");
    EXPECT_EQ(pic.sketch.points,
              pomwick::drawings::picture(53, s2, true, pomwick::drawings::canvasAspect).points);
}

TEST(Deck, StyleSeedsNeverWrapIntoAnotherStyle)
{
    // The high seeds matter because 2^32 is not a multiple of 6. 0xFFFFFFFF is style 3; going up
    // by 2 to reach style 5 would wrap to 1, which is style 1.
    for (const std::uint32_t seed : {0u, 1u, 5u, 6u, 0x50540036u, 0xFFFFFFF9u, 0xFFFFFFFAu, 0xFFFFFFFBu,
                                     0xFFFFFFFCu, 0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu})
        for (std::uint32_t e = 0; e < 6; ++e)
        {
            const auto s = Deck::styleSeed(seed, e);
            EXPECT_EQ(s % 6, e) << seed;
            EXPECT_LT(seed > s ? seed - s : s - seed, 12u) << seed;
        }
}
