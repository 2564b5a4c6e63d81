#pragma once

#include "pomwick/model/ParameterTables.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace pomwick
{
// The raw values of all 221 parameters for one block, in control-number order and then the master
// trim. The typed records are built from it; only the master trim is made legal on the way in.
struct ParamSnapshot
{
    static constexpr std::size_t valueCount = control::count + sound::count + 1;
    using RawValues = std::array<const std::atomic<float>*, valueCount>;

    control::Values controls{};
    sound::Values sound{};
    float masterTrim = 0.0f; // dB

    // Copies the tree's raw values (10 controls, 210 sound rows, then "masterTrim"; none null).
    // Lock-free and allocation-free.
    void copyFrom(const RawValues& raw) noexcept;

    // The table defaults: the values of a fresh parameter tree.
    static ParamSnapshot defaults() noexcept;
};
} // namespace pomwick
