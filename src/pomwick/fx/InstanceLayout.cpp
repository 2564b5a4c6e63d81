/*
 * Converts between the stored layout numbers and the processing order they describe. resolve()
 * unpacks the base modules from a permutation index and then inserts the other instances one by
 * one; encode() takes them out in reverse and packs what is left. moveInstance() goes through
 * both. They share one insertion sequence, so changing it would change what stored layouts mean.
 */
#include "pomwick/fx/InstanceLayout.h"

#include <algorithm>

namespace pomwick::fx
{
namespace
{
// The second instances and the compressor in the order they are inserted after the base modules.
constexpr std::array<Instance, 6> insertionOrder{Instance::delay2,      Instance::bitcrush2,
                                                 Instance::flanger2,    Instance::phaser2,
                                                 Instance::saturation2, Instance::compressor};

// Entry k must belong to insertionOrder[k], as resolve() pairs the two by index.
std::array<std::int32_t, 6> positionsOf(const InstanceLayout& layout)
{
    return {layout.fxDelay2Position, layout.fxCrush2Position, layout.fxFlange2Position,
            layout.fxPhase2Position, layout.fxSat2Position,   layout.fxCompPosition};
}

// Factorial-base radices of the permutation index: 120, 24, 6, 2, 1.
constexpr std::array<int, 5> radixWeights{120, 24, 6, 2, 1};
} // namespace

InstanceLayout clamped(InstanceLayout layout)
{
    // Six modules have 720 permutations, hence 0..719. Each position's upper bound is the list
    // length when that instance goes in: 6 for the first, 11 for the last.
    layout.fxOrder = std::clamp(layout.fxOrder, 0, 719);
    layout.fxDelay2Position = std::clamp(layout.fxDelay2Position, 0, 6);
    layout.fxCrush2Position = std::clamp(layout.fxCrush2Position, 0, 7);
    layout.fxFlange2Position = std::clamp(layout.fxFlange2Position, 0, 8);
    layout.fxPhase2Position = std::clamp(layout.fxPhase2Position, 0, 9);
    layout.fxSat2Position = std::clamp(layout.fxSat2Position, 0, 10);
    layout.fxCompPosition = std::clamp(layout.fxCompPosition, 0, 11);
    return layout;
}

InstanceOrder resolve(InstanceLayout layout)
{
    std::array<int, 6> remaining{0, 1, 2, 3, 4, 5};
    int remainingCount = 6;
    InstanceOrder order{};
    int length = 0;

    int rest = std::clamp(layout.fxOrder, 0, 719);
    for (const int weight : radixWeights)
    {
        // Each digit picks from the modules still unused. For 121 the digits are 1, 0, 0, 0, 1,
        // giving modules 1, 0, 2, 3, 5 and finally 4. The clamp above keeps every index below
        // remainingCount.
        const int index = rest / weight;
        rest %= weight;
        order[static_cast<std::size_t>(length++)] =
            static_cast<Instance>(remaining[static_cast<std::size_t>(index)]);
        std::copy(remaining.begin() + index + 1, remaining.begin() + remainingCount,
                  remaining.begin() + index);
        --remainingCount;
    }
    order[static_cast<std::size_t>(length++)] = static_cast<Instance>(remaining[0]);

    const auto positions = positionsOf(layout);
    for (std::size_t k = 0; k < insertionOrder.size(); ++k)
    {
        // A position equal to the length appends.
        const int at = std::clamp(positions[k], 0, length);
        // Copies from the back because the ranges overlap.
        std::copy_backward(order.begin() + at, order.begin() + length, order.begin() + length + 1);
        order[static_cast<std::size_t>(at)] = insertionOrder[k];
        ++length;
    }
    return order;
}

InstanceLayout encode(const InstanceOrder& order)
{
    std::array<Instance, instanceCount> list = order;
    int length = instanceCount;
    std::array<std::int32_t, 6> positions{};
    // Last inserted, first removed: a position counts only the entries present when its instance
    // went in, so later ones must be gone before it is read.
    for (int k = static_cast<int>(insertionOrder.size()) - 1; k >= 0; --k)
    {
        const auto end = list.begin() + length;
        const auto found = std::find(list.begin(), end, insertionOrder[static_cast<std::size_t>(k)]);
        // An absent instance gets the current length as its position, and nothing is removed.
        positions[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(found - list.begin());
        if (found != end)
        {
            std::copy(found + 1, end, found);
            --length;
        }
    }

    // Lehmer code of what remains: for each entry, how many later entries are smaller.
    const int baseCount = std::min(length, 6);
    // Reverses the digits of resolve(): 1, 0, 2, 3, 5, 4 has one smaller later entry at the first
    // and fifth places, so 120 + 1 = 121.
    int permutation = 0;
    for (int i = 0; i < std::min(baseCount, 5); ++i)
    {
        int smaller = 0;
        for (int j = i + 1; j < baseCount; ++j)
            if (list[static_cast<std::size_t>(j)] < list[static_cast<std::size_t>(i)])
                ++smaller;
        permutation += smaller * radixWeights[static_cast<std::size_t>(i)];
    }

    InstanceLayout layout;
    layout.fxOrder = permutation;
    layout.fxDelay2Position = positions[0];
    layout.fxCrush2Position = positions[1];
    layout.fxFlange2Position = positions[2];
    layout.fxPhase2Position = positions[3];
    layout.fxSat2Position = positions[4];
    layout.fxCompPosition = positions[5];
    return clamped(layout);
}

InstanceLayout moveInstance(InstanceLayout layout, int moved, int target)
{
    // The limiter's number, 12, is refused here too.
    if (moved < 0 || moved >= instanceCount || target < 0 || target >= instanceCount)
        return layout;
    InstanceOrder order = resolve(layout);
    // The entries between the two places shift by one towards the gap, so moving the first of A B
    // C D onto D gives B C D A.
    const auto from = std::find(order.begin(), order.end(), static_cast<Instance>(moved)) - order.begin();
    const auto to = std::find(order.begin(), order.end(), static_cast<Instance>(target)) - order.begin();
    if (from < to)
        std::rotate(order.begin() + from, order.begin() + from + 1, order.begin() + to + 1);
    else if (from > to)
        std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
    // All seven values are encoded anew, since one move can change several positions.
    return encode(order);
}
} // namespace pomwick::fx
