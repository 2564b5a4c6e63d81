/*
 * Collects the rack's settings for one block into a plain value that can be copied and compared
 * whole. rackParametersFrom fills it from a snapshot and the finished Controls, and
 * initialRackParameters gives the starting value. The first saturation, flanger, phaser and
 * crusher sit together in one record, while their second instances each have their own flags,
 * generation, position and settings.
 */
#pragma once

#include "pomwick/model/BitcrushParameters.h"
#include "pomwick/model/CompressorParameters.h"
#include "pomwick/model/CreativeParameters.h"
#include "pomwick/model/EffectsParameters.h"
#include "pomwick/model/ModulationEffectParameters.h"
#include "pomwick/model/PerformanceDelayParameters.h"
#include "pomwick/model/SaturationParameters.h"

#include <cstdint>

namespace pomwick
{
// Everything the effects rack reads for one block: the instances' settings, their order and
// positions, their Present flags and lifecycle revisions.
struct RackParameters
{
    CreativeParameters creative;
    EffectsParameters shared;
    PerformanceDelayParameters delay;
    bool fxDelayOn = false;
    std::int32_t fxOrder = 0; // 0..719
    bool fxDelayPresent = false;
    bool fxDelay2Present = false;
    bool fxDelay2On = false;
    std::int32_t fxDelayGeneration = 0;
    std::int32_t fxDelay2Generation = 0;
    std::int32_t fxDelay2Position = 0;
    PerformanceDelayParameters delay2;
    bool fxCrush2Present = false;
    bool fxCrush2On = false;
    std::int32_t fxCrush2Generation = 0;
    std::int32_t fxCrush2Position = 0;
    BitcrushParameters crush2;
    // Kept beside crush2 because that record is filled with bits and hold only.
    float fxCrush2Mix = 0.0f;
    bool fxFlange2Present = false;
    bool fxFlange2On = false;
    bool fxPhase2Present = false;
    bool fxPhase2On = false;
    std::int32_t fxFlange2Generation = 0;
    std::int32_t fxPhase2Generation = 0;
    std::int32_t fxFlange2Position = 0;
    std::int32_t fxPhase2Position = 0;
    ModulationEffectParameters flange2;
    ModulationEffectParameters phase2;
    bool fxSat2Present = false;
    bool fxSat2On = false;
    std::int32_t fxSat2Generation = 0;
    std::int32_t fxSat2Position = 0;
    SaturationParameters sat2;
    bool fxCompOn = false;
    // Only the switch is here; limiterParametersFrom supplies the limiter's drive, ceiling and
    // release.
    bool fxLimitOn = false;
    std::int32_t fxCompPosition = 0;
    CompressorParameters compressor;

    // Compares every member, so a new field takes part without further code.
    bool operator==(const RackParameters&) const = default;
};
} // namespace pomwick
