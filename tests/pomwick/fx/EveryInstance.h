/*
 * Builds rack settings for tests that need the whole effect chain running at once. Both functions
 * return a fresh value, so a test can change its copy freely. The second starts from the first and
 * overrides a few settings, so an edit to the first reaches the users of both.
 */
#pragma once

#include "pomwick/model/RackParameters.h"
#include "pomwick/model/TypedControls.h"

namespace pomwick::test
{

// Every instance present and on with settings that make each one audible.
inline RackParameters everythingOn()
{
    // Fields not set below keep their initial values, such as the flanger and phaser feedback.
    RackParameters p = initialRackParameters();
    auto& c = p.creative;
    c.fxSatOn = c.fxFlangeOn = c.fxPhaseOn = c.fxCrushOn = true;
    c.fxSatPresent = c.fxFlangePresent = c.fxPhasePresent = c.fxCrushPresent = true;
    c.fxSatDrive = 15.0f;
    c.fxSatMix = 0.7f;
    c.fxFlangeMix = c.fxPhaseMix = 0.6f;
    c.fxCrushBits = 6.0f;
    c.fxCrushMix = 0.5f;
    c.oversampling = 3;
    // The braced lists fill fields by position, so reordering a struct's fields would change these
    // settings, possibly without a compile error.
    p.shared = {true, 0.5f, 0.4f, 0.3f, -2.0f};
    p.fxDelayPresent = p.fxDelayOn = true;
    p.delay = {30.0f, 0.5f, 0.3f, false};
    p.fxDelay2Present = p.fxDelay2On = true;
    p.delay2 = {45.0f, 0.4f, 0.3f, true};
    p.fxCrush2Present = p.fxCrush2On = true;
    p.crush2 = {10.0f, 2.0f};
    p.fxCrush2Mix = 0.4f;
    p.fxFlange2Present = p.fxFlange2On = true;
    p.flange2 = {1.3f, 0.9f, -0.5f, 0.5f, 1, 0};
    p.fxPhase2Present = p.fxPhase2On = true;
    p.phase2 = {2.1f, 0.8f, 0.6f, 0.5f, 0, 1};
    p.fxSat2Present = p.fxSat2On = true;
    p.sat2 = {20.0f, -3.0f, 0.6f, 1};
    p.fxCompOn = true;
    p.compressor = {-24.0f, 4.0f, 5.0f, 80.0f, 6.0f, 3.0f, 1.0f};
    p.fxLimitOn = true;
    return p;
}

// Every instance on and audible, with tails that end within a few seconds.
inline RackParameters everyInstanceShortTails()
{
    RackParameters p = everythingOn();
    p.creative.fxFlangeFeedback = 0.5f;
    p.creative.fxPhaseFeedback = -0.4f;
    p.shared.fxLength = 0.1f;
    p.delay.feedback = 0.15f;
    p.delay2.feedback = 0.1f;
    p.crush2.hold = 3.0f;
    return p;
}

} // namespace pomwick::test
