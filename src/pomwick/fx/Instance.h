#pragma once

#include <cstdint>

namespace pomwick::fx
{
// The twelve processing instances of the rack: the six base modules, the five optional second
// instances and the compressor. Editing code adds 12 for the output limiter.
enum class Instance : std::int32_t
{
    saturation = 0,
    flanger = 1,
    phaser = 2,
    bitcrush = 3,
    characterSpace = 4,
    delay = 5,
    delay2 = 6,
    bitcrush2 = 7,
    flanger2 = 8,
    phaser2 = 9,
    saturation2 = 10,
    compressor = 11,
};

inline constexpr int instanceCount = 12;
inline constexpr int limiterNumber = 12;

// The kind of a module, shared by its first and second instance.
enum class Module : std::int32_t
{
    saturation = 0,
    flanger = 1,
    phaser = 2,
    bitcrush = 3,
    characterSpace = 4,
    delay = 5,
    compressor = 6,
    limiter = 7,
};

// One effect-instance edit.
enum class InstanceAction : std::int32_t
{
    addDelay = 0,
    duplicate = 1,
    remove = 2,
    addBitcrush = 3,
    addFlanger = 4,
    addPhaser = 5,
    addSaturation = 6,
};
} // namespace pomwick::fx
