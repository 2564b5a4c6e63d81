#pragma once

#include "pomwick/model/BodyDesignParameters.h"
#include "pomwick/model/ControllerParameters.h"
#include "pomwick/model/GestureParameters.h"
#include "pomwick/model/LayerEnvelopeSettings.h"
#include "pomwick/model/ModulationParameters.h"
#include "pomwick/model/PerformanceTimbre.h"
#include "pomwick/model/SampleParameters.h"
#include "pomwick/model/UtilityParameters.h"

#include <cstdint>

namespace pomwick
{
class PreparedSampleReadKernel;

// The typed, range-clamped values that the instrument and the cue player read for one block.
struct Controls
{
    float pace = 0.0f;
    float texture = 0.0f;
    float tail = 0.0f; // ms
    float output = 0.0f;
    float balance = 0.0f;
    float sketchAmount = 0.0f;
    LayerEnvelopeSettings envelopes;
    SampleParameters sample;
    BodyDesignParameters bodyDesign;
    UtilityParameters utility;
    ModulationParameters modulation;
    PerformanceTimbre timbre;
    ControllerParameters controllers;
    GestureParameters gesture;
    std::int32_t noteMode = 0;
    float glideTime = 0.0f; // ms
    bool objectLoop = false;
    float objectLoopStart = 0.0f; // fraction of the source
    float objectLoopEnd = 0.0f;   // fraction of the source
    float objectLoopSeam = 0.0f;  // percent
    bool objectLoopSoft = false;
    bool sketchObject = false;
    bool sketchPitch = false;
    float sketchObjectDepth = 0.0f;
    float sketchPitchDepth = 0.0f; // semitones
    float sketchBodyCutoff = 0.0f;
    float sketchUtilityCutoff = 0.0f;
    const PreparedSampleReadKernel* kernel = nullptr;

    bool operator==(const Controls&) const = default;
};
} // namespace pomwick
