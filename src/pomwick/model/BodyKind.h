#pragma once

#include <cstdint>

namespace pomwick
{
// The Wave body a sound carries in its Patch (set by the starting point it came from); it decides the
// Wave layer's sound only while "bodyWave" is 0.
enum class BodyKind : std::uint8_t
{
    hybrid = 0,   // the three-partial hybrid body
    harmonic = 1, // the additive harmonic recipe
};
} // namespace pomwick
