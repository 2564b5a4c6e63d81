/*
 * Deals indices from the back of a shuffled bag and refills it once it is empty.
 */
#include "pomwick/core/RummageBag.h"

#include <utility>

namespace pomwick
{
int RummageBag::next(std::size_t count, const std::function<bool(int)>& isCurrent)
{
    // An unchanged count keeps the undealt indices; any other count, smaller ones too, starts
    // afresh.
    if (count == itemCount)
        std::erase_if(bag, isCurrent);
    else
    {
        bag.clear();
        itemCount = count;
    }
    if (bag.empty())
    {
        for (int index = 0; index < static_cast<int>(count); ++index)
            if (!isCurrent(index))
                bag.push_back(index);
        // Fisher-Yates shuffle: each slot, from the last down, swaps with a random one at or below
        // it.
        for (auto i = bag.size(); i >= 2; --i)
            std::swap(bag[i - 1], bag[static_cast<std::size_t>(random.nextInt(static_cast<int>(i)))]);
    }
    while (!bag.empty())
    {
        const int index = bag.back();
        bag.pop_back();
        if (!isCurrent(index))
            return index;
    }
    return -1;
}
} // namespace pomwick
