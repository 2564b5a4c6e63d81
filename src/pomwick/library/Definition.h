#pragma once

#include "pomwick/model/ParameterTables.h"

#include <cstdint>
#include <string_view>

namespace pomwick::presets
{
// One built-in starting point: a complete sound written into the program. Values are plain parameter
// values, each within its row's range.
struct Definition
{
    std::string_view id;
    std::string_view name;
    std::string_view category;
    std::string_view description; // shown as the status line once the row is loaded
    std::int32_t drawerSource;    // built-in drawer object 0..8: the patch's source and drawer index
    std::int32_t rootNote;        // also the value of "sampleRoot"
    bool fixedPitch;
    std::int32_t shape; // sketch shape 0..6
    float positionA, positionB;
    bool doubleSpeed, reverse, jitter;
    float pace, texture, tail, output, bpm, sync, key, scale;
    bool waveLayer;
    float balance;
    bool waveOption; // the patch's `sketchBendsNotes`; matters only while the Wave layer is on
    float sketchAmount;
    std::uint8_t waveMode; // the patch's `bodyKind`, 0 or 1
    // The sound rows in table order; the "sampleRoot" position is not used, `rootNote` takes its place.
    sound::Values sound;

    // The ten performance controls in control-number order.
    control::Values controls() const
    {
        return {pace, texture, tail, output, bpm, sync, key, scale, balance, sketchAmount};
    }
};
} // namespace pomwick::presets
