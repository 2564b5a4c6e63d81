#pragma once

#include "pomwick/fx/Instance.h"

#include <array>
#include <cstdint>

namespace pomwick::fx
{
// The processing order as stored in seven sound parameters: a permutation index of the six base
// modules and the slot of each second instance and of the compressor, inserted one after another.
struct InstanceLayout
{
    std::int32_t fxOrder = 0;
    std::int32_t fxDelay2Position = 6;
    std::int32_t fxCrush2Position = 7;
    std::int32_t fxFlange2Position = 8;
    std::int32_t fxPhase2Position = 9;
    std::int32_t fxSat2Position = 10;
    std::int32_t fxCompPosition = 11;

    friend bool operator==(const InstanceLayout&, const InstanceLayout&) = default;
};

using InstanceOrder = std::array<Instance, instanceCount>;

// The processing order, first slot first. Any input is accepted; values are clamped.
InstanceOrder resolve(InstanceLayout layout);
// The layout whose resolution is `order`; `order` holds each instance exactly once.
InstanceLayout encode(const InstanceOrder& order);
// `moved` takes the place that `target` has in the resolved order. Either outside 0..11 returns
// the layout unchanged.
InstanceLayout moveInstance(InstanceLayout layout, int moved, int target);
// The layout with every value within its range.
InstanceLayout clamped(InstanceLayout layout);
} // namespace pomwick::fx
