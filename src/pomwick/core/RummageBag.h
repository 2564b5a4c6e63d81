#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace pomwick
{
// The drawer's "Rummage": a shuffled bag of drawer indices, drawn from one at a time, so that every
// item comes up once before any comes up again; the current item never does.
class RummageBag
{
public:
    // The next index of a drawer of `itemCount` items; -1 when no item but the current one exists.
    // A drawer that grew since the bag was filled starts a fresh bag.
    int next(std::size_t itemCount, const std::function<bool(int)>& isCurrent);

private:
    std::vector<int> bag;
    std::size_t itemCount = 0;
    juce::Random random; // randomly seeded
};
} // namespace pomwick
