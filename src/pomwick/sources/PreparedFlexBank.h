#pragma once

#include "pomwick/sources/SampleRegionKey.h"
#include "pomwick/sources/Source.h"

#include <array>
#include <cstddef>

namespace pomwick
{
// A region rendered at every semitone from -24 to +24 with its duration kept, so that flex
// playback picks a render instead of reading the region faster or slower. Immutable once made
// and shared as a pointer to const.
struct PreparedFlexBank
{
    static constexpr int lowestStep = -24;
    static constexpr int highestStep = 24;
    static constexpr std::size_t renderCount = highestStep - lowestStep + 1;

    std::array<Source, renderCount> sources; // index j + 24: the render at j + cents/100 semitones
    SampleRegionKey key;
    const Source* origin = nullptr; // identity only, never read through
    std::size_t bytes = 0;          // sample data held by the renders, levels included
    float cents = 0.0f;             // fine tuning baked into every render, -100..100

    // The render `step` semitones (plus the bank's cents) from the region; null outside -24..24.
    const Source* render(int step) const
    {
        if (step < lowestStep || step > highestStep)
            return nullptr;
        return &sources[static_cast<std::size_t>(step - lowestStep)];
    }
};
} // namespace pomwick
