#pragma once

#include <cstdint>

namespace pomwick
{
// The first Saturation, Flanger, Phaser and Bitcrush instances. Depths, feedbacks and mixes are
// fractions.
struct CreativeParameters
{
    bool fxSatOn = false;
    bool fxFlangeOn = false;
    bool fxPhaseOn = false;
    bool fxCrushOn = false;
    float fxSatDrive = 0.0f; // dB
    float fxSatTrim = 0.0f;  // dB
    float fxSatMix = 0.0f;
    float fxFlangeRate = 0.0f; // Hz
    float fxFlangeDepth = 0.0f;
    float fxFlangeFeedback = 0.0f;
    float fxFlangeMix = 0.0f;
    float fxPhaseRate = 0.0f; // Hz
    float fxPhaseDepth = 0.0f;
    float fxPhaseFeedback = 0.0f;
    float fxPhaseMix = 0.0f;
    float fxCrushBits = 0.0f;
    float fxCrushHold = 0.0f; // samples
    float fxCrushMix = 0.0f;
    float fxWheelDepth = 0.0f;
    std::int32_t fxSatModel = 0;
    std::int32_t fxFlangeShape = 0;
    std::int32_t fxPhaseStages = 0;
    std::int32_t oversampling = 0; // 0 off, 1 2x, 2 4x, 3 8x
    bool fxSatPresent = false;
    std::int32_t fxSatGeneration = 0;
    bool fxCrushPresent = false;
    bool fxFlangePresent = false;
    bool fxPhasePresent = false;
    std::int32_t fxCrushGeneration = 0;
    std::int32_t fxFlangeGeneration = 0;
    std::int32_t fxPhaseGeneration = 0;

    bool operator==(const CreativeParameters&) const = default;
};
} // namespace pomwick
