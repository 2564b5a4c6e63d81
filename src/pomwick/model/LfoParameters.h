/*
 * Holds one LFO's settings as plain comparable values; `ModulationParameters` keeps two of them
 * beside its envelope and routes.
 */
#pragma once

#include <cstdint>

namespace pomwick
{
struct LfoParameters
{
    bool on = false;
    std::int32_t shape = 0; // 0..4
    std::int32_t mode = 0;  // 0..2
    bool tempo = false;
    float hz = 0.0f;
    std::int32_t division = 0; // 0..6
    float phase = 0.0f;        // degrees
    bool unipolar = false;

    bool operator==(const LfoParameters&) const = default;
};
} // namespace pomwick
