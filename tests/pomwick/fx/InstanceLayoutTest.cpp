/*
 * Tests the two-way mapping between a layout of seven numbers and an order of twelve instances,
 * and the moves built on it. The first number ranks the order of instances 0 to 5; the other six
 * say where 6 to 11 are inserted, one after another, into the list so far. Fixed cases pin down
 * the numbering and the clamping, seeded random cases check that encode and resolve undo each
 * other, and the move cases compare either the resolved order or the raw layout.
 */
#include "pomwick/fx/InstanceLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace pomwick::fx
{
namespace
{
std::vector<int> asNumbers(const InstanceOrder& order)
{
    std::vector<int> numbers;
    for (const auto instance : order)
        numbers.push_back(static_cast<int>(instance));
    return numbers;
}

struct ResolveCase
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold no
    // spaces or punctuation.
    const char* name;
    InstanceLayout layout;
    std::vector<int> order;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase>
{
};

TEST_P(ResolveTest, GivesTheExpectedOrder)
{
    EXPECT_EQ(asNumbers(resolve(GetParam().layout)), GetParam().order);
}

// Order numbers count through the permutations of 0 to 5 lexicographically: 121 = 1 x 120 + 1 puts
// 1 first, leaving 0, 2, 3, 4, 5, whose last two then swap. Positions apply in turn: in the
// interleaved case 6 goes in at 1, giving 0, 6, 1, 2, and 7 then at 3, giving 0, 6, 1, 7, 2.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ResolveTest,
    ::testing::Values(
        ResolveCase{"Default", {0, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        ResolveCase{
            "OrderOneSwapsTheLastTwo", {1, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11}},
        ResolveCase{
            "LastOrderReversesTheBase", {719, 6, 7, 8, 9, 10, 11}, {5, 4, 3, 2, 1, 0, 6, 7, 8, 9, 10, 11}},
        ResolveCase{"EveryInsertionInFront", {719, 0, 0, 0, 0, 0, 0}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        ResolveCase{"MiddleOrder", {121, 6, 7, 8, 9, 10, 11}, {1, 0, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11}},
        ResolveCase{
            "NegativeOrderActsAsZero", {-5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        ResolveCase{
            "LargeOrderActsAsLast", {900, 6, 7, 8, 9, 10, 11}, {5, 4, 3, 2, 1, 0, 6, 7, 8, 9, 10, 11}},
        ResolveCase{"NegativePositionInsertsInFront",
                    {0, -3, 7, 8, 9, 10, 11},
                    {6, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}},
        ResolveCase{"LargePositionAppends", {0, 6, 7, 8, 9, 10, 40}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        ResolveCase{"CompressorFirst", {0, 6, 7, 8, 9, 10, 0}, {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        ResolveCase{
            "SecondInstancesInterleaved", {0, 1, 3, 5, 7, 9, 11}, {0, 6, 1, 7, 2, 8, 3, 9, 4, 10, 5, 11}}),
    [](const auto& row) { return std::string(row.param.name); });

InstanceLayout randomLayout(std::mt19937& random, int order)
{
    auto position = [&](int maximum) { return std::uniform_int_distribution<int>(0, maximum)(random); };
    // Each insertion sees a list one longer than the last, so the largest valid position grows
    // from 6 to 11. Staying in range matters here: a clamped position would not come back from
    // encode unchanged.
    return {order, position(6), position(7), position(8), position(9), position(10), position(11)};
}

TEST(InstanceLayoutTest, EncodeInvertsResolveForEveryOrderAndSampledPositions)
{
    std::mt19937 random(20240611);
    for (int order = 0; order < 720; ++order)
        for (int sample = 0; sample < 200; ++sample)
        {
            const InstanceLayout layout = randomLayout(random, order);
            ASSERT_EQ(encode(resolve(layout)), layout) << "order " << order << " sample " << sample;
        }
}

TEST(InstanceLayoutTest, ResolveInvertsEncodeForRandomOrdersOfAllTwelve)
{
    std::mt19937 random(7);
    InstanceOrder order{};
    for (int i = 0; i < instanceCount; ++i)
        order[static_cast<std::size_t>(i)] = static_cast<Instance>(i);
    for (int sample = 0; sample < 20000; ++sample)
    {
        std::shuffle(order.begin(), order.end(), random);
        ASSERT_EQ(asNumbers(resolve(encode(order))), asNumbers(order));
    }
}

TEST(InstanceLayoutTest, AnyInputResolvesToAllTwelveInstancesOnce)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<int> wild(-1000, 1000);
    for (int sample = 0; sample < 5000; ++sample)
    {
        // Tripling spreads the order number over -3000 to 3000, far past both ends of 0 to 719.
        const InstanceLayout layout{wild(random) * 3, wild(random), wild(random), wild(random),
                                    wild(random),     wild(random), wild(random)};
        auto numbers = asNumbers(resolve(layout));
        // Once sorted, the result must equal 0 to 11, so a missing instance fails as well as a
        // repeated one.
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> all(instanceCount);
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(numbers, all);
    }
}

struct MoveCase
{
    const char* name;
    InstanceLayout layout;
    // Both moved and target are instance numbers, not slots. The moved instance ends up in the
    // slot the target held.
    int moved;
    int target;
    std::vector<int> order;
};

class MoveInstanceTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveInstanceTest, PlacesTheMovedInstance)
{
    const auto& c = GetParam();
    EXPECT_EQ(asNumbers(resolve(moveInstance(c.layout, c.moved, c.target))), c.order);
}

constexpr InstanceLayout defaultLayout{0, 6, 7, 8, 9, 10, 11};

// The reversed case tells numbers from slots: instance 0 sits in slot 11 and goes to slot 0, where
// 11 was. Moving base module 2 behind 8 changes several layout numbers at once: the base order
// becomes 0, 1, 3, 4, 5, 2, and 6, 7 and 8 are each inserted one place earlier.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveInstanceTest,
    ::testing::Values(
        MoveCase{"LaterGoesAfterTheTarget", defaultLayout, 1, 4, {0, 2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 11}},
        MoveCase{"EarlierGoesBeforeTheTarget", defaultLayout, 4, 1, {0, 4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}},
        MoveCase{"CompressorToTheFront", defaultLayout, 11, 0, {11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        MoveCase{"FirstToTheEnd", defaultLayout, 0, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}},
        MoveCase{
            "SecondInstanceAmongBaseModules", defaultLayout, 9, 2, {0, 1, 9, 2, 3, 4, 5, 6, 7, 8, 10, 11}},
        MoveCase{
            "BaseModuleAfterASecondInstance", defaultLayout, 2, 8, {0, 1, 3, 4, 5, 6, 7, 8, 2, 9, 10, 11}},
        MoveCase{"NeighboursSwap", defaultLayout, 5, 6, {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11}},
        MoveCase{
            "FromAReversedOrder", {719, 0, 0, 0, 0, 0, 0}, 0, 11, {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}}),
    [](const auto& row) { return std::string(row.param.name); });

struct UnchangedCase
{
    const char* name;
    InstanceLayout layout;
    int moved;
    int target;
    InstanceLayout expected;
};

class MoveInstanceEdgeTest : public ::testing::TestWithParam<UnchangedCase>
{
};

TEST_P(MoveInstanceEdgeTest, ReturnsTheExpectedLayout)
{
    const auto& c = GetParam();
    // Compares raw layouts, since resolving them first would clamp both sides and hide whether the
    // input came back untouched.
    EXPECT_EQ(moveInstance(c.layout, c.moved, c.target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MoveInstanceEdgeTest,
    ::testing::Values(
        // The limiter's number is not a slot: the layout comes back exactly, unclamped.
        UnchangedCase{"TargetIsTheLimiter", {900, 6, 7, 8, 9, 10, 11}, 3, 12, {900, 6, 7, 8, 9, 10, 11}},
        UnchangedCase{"MovedIsNegative", {0, -3, 7, 8, 9, 10, 40}, -1, 2, {0, -3, 7, 8, 9, 10, 40}},
        // A move onto itself encodes the resolved order, which clamps.
        UnchangedCase{"OntoItselfClamps", {900, -3, 7, 8, 9, 10, 40}, 4, 4, {719, 0, 7, 8, 9, 10, 11}},
        UnchangedCase{"OntoItselfDefault", defaultLayout, 4, 4, defaultLayout}),
    [](const auto& row) { return std::string(row.param.name); });
} // namespace
} // namespace pomwick::fx
