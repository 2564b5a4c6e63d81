/*
 * Pins the order in which presets are tried when stepping away from the current one: its neighbour
 * first, then round the list, with the current one last.
 */
#include "ovk/preset/PresetNavigation.h"

#include <gtest/gtest.h>

using namespace ovk::preset;
using Order = std::vector<std::size_t>;

TEST(PresetNavigation, AttemptOrder)
{
    const std::vector<std::string> four{"a", "b", "c", "d"};
    constexpr auto fwd = PresetNavigationDirection::forward;
    constexpr auto back = PresetNavigationDirection::backward;
    // "b" is index 1, so forward starts at 2, wraps after 3 and ends at 1.
    EXPECT_EQ(presetNavigationAttemptOrder(four, "b", fwd), (Order{2, 3, 0, 1}));
    EXPECT_EQ(presetNavigationAttemptOrder(four, "b", back), (Order{0, 3, 2, 1}));
    // An unknown or empty name has no neighbour, so the order starts at the end of the list that
    // the direction comes from.
    EXPECT_EQ(presetNavigationAttemptOrder(four, "x", fwd), (Order{0, 1, 2, 3}));
    EXPECT_EQ(presetNavigationAttemptOrder(four, "", back), (Order{3, 2, 1, 0}));
    // With duplicates the first match, index 0, counts as current.
    EXPECT_EQ(presetNavigationAttemptOrder({"a", "b", "a"}, "a", fwd), (Order{1, 2, 0}));
    EXPECT_EQ(presetNavigationAttemptOrder({"a"}, "a", fwd), (Order{0}));
    EXPECT_EQ(presetNavigationAttemptOrder({"a"}, "a", back), (Order{0}));
    EXPECT_TRUE(presetNavigationAttemptOrder({}, "a", fwd).empty());
}
