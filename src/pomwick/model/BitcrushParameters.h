/*
 * Bit depth and hold settings; the zero defaults lie below both noted ranges.
 */
#pragma once

namespace pomwick
{
struct BitcrushParameters
{
    float bits = 0.0f; // 2..16
    float hold = 0.0f; // samples, 1..32

    bool operator==(const BitcrushParameters&) const = default;
};
} // namespace pomwick
