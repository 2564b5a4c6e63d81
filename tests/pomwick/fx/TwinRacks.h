#pragma once

#include "pomwick/fx/NativeEffectsRack.h"
#include "pomwick/model/LimiterParameters.h"
#include "pomwick/model/RackParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pomwick::test
{

// The same stereo input through two racks (modules, then limiter) that differ in one way of working.
struct TwinRacks
{
    NativeEffectsRack first, second;
    std::vector<float> left, right, secondLeft, secondRight;

    TwinRacks(double rate, FxRenderContext profile, const std::vector<float>& inLeft,
              const std::vector<float>& inRight)
        : left(inLeft),
          right(inRight),
          secondLeft(inLeft),
          secondRight(inRight)
    {
        first.prepare(rate, profile);
        second.prepare(rate, profile);
    }

    // Blocks of uneven sizes, so per-block work meets different block edges. `before(at, p)` moves
    // settings ahead of the block starting at sample `at`; `after()` looks at the racks after it.
    template<typename Before, typename After>
    void render(RackParameters& p, Before&& before, After&& after)
    {
        const auto limiter = initialLimiterParameters();
        const int blocks[] = {128, 64, 100, 128, 37, 512};
        const std::size_t length = left.size();
        for (std::size_t at = 0, b = 0; at < length; ++b)
        {
            before(at, p);
            const int block = static_cast<int>(std::min<std::size_t>(blocks[b % 6], length - at));
            first.renderModules(&left[at], &right[at], block, p, 1.0f);
            first.limit(&left[at], &right[at], block, p, limiter);
            second.renderModules(&secondLeft[at], &secondRight[at], block, p, 1.0f);
            second.limit(&secondLeft[at], &secondRight[at], block, p, limiter);
            after();
            at += static_cast<std::size_t>(block);
        }
    }

    // Both gave the same samples, to the last bit.
    void expectSameBits() const
    {
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(left[n]), std::bit_cast<std::uint32_t>(secondLeft[n]))
                << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(right[n]), std::bit_cast<std::uint32_t>(secondRight[n]))
                << n;
        }
    }
};

} // namespace pomwick::test
