#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace pomwick
{
// Tempo-synced LFO divisions: the length of one cycle in beats, from two bars down to a 32nd.
struct LfoMath
{
    static constexpr std::array<double, 7> beats{8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125};

    static constexpr double beatsOf(std::int32_t division)
    {
        return beats[static_cast<std::size_t>(std::clamp(division, 0, 6))];
    }
};
} // namespace pomwick
