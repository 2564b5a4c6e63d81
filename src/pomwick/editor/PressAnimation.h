#pragma once

#include <cstdint>

namespace pomwick::ui
{
// How the paper answers notes and the pointer: a press while voices are held, a quick attack when
// notes start, a springy recoil when the last one ends, and attention for the part under the
// pointer (which fades on the part it was on).
struct PressAnimation
{
    struct Values
    {
        float press = 0.0f;
        float attack = 0.0f;
        float recoil = 0.0f;
        float attention = 0.0f;
        int focus = -1;
    };

    bool initialised = false;
    bool held = false;
    std::uint64_t lastStrikes = 0;
    float pressClock = 2.0f;
    float releaseClock = 2.0f;
    float press = 0.0f;
    float attention = 0.0f;
    int lastFocus = -1;

    // One frame of `d` seconds (0..0.1): `strikes` changes whenever notes start, `heldVoices` counts
    // the voices held, `focus` is the part under the pointer (-1 none).
    Values step(std::uint64_t strikes, int heldVoices, int focus, float d, bool reduced);
};
} // namespace pomwick::ui
