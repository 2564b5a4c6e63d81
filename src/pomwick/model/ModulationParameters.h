/*
 * Collects the modulation sources and the four routes that link a source to a target, comparable
 * as a whole.
 */
#pragma once

#include "pomwick/model/AdsrParameters.h"
#include "pomwick/model/LfoParameters.h"

#include <array>
#include <cstdint>

namespace pomwick
{
struct ModulationParameters
{
    struct Route
    {
        std::int32_t source = 0; // 0..3
        std::int32_t target = 0; // 0..7
        // The parameter table gives route depth as -100..100, so 25 there corresponds to 0.25
        // here.
        float depth = 0.0f;      // -1..1

        bool operator==(const Route&) const = default;
    };

    LfoParameters lfo1;
    LfoParameters lfo2;
    bool modEnvOn = false;
    AdsrParameters modEnv;
    std::array<Route, 4> routes{};

    bool operator==(const ModulationParameters&) const = default;
};
} // namespace pomwick
