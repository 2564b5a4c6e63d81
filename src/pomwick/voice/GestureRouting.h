#pragma once

#include "pomwick/model/GestureParameters.h"

namespace pomwick
{
// A position on the XY pad.
struct GesturePosition
{
    float x = 0.5f;
    float y = 0.5f;
};

// The performed point with the assignment terms it gives.
struct GestureValues
{
    float x = 0.5f;
    float y = 0.5f;
    float material = 0.0f;
    float texture = 0.0f;
};

// What the XY routes add to a voice.
struct GestureRouteValues
{
    float waveCutoff = 0.0f;    // octaves
    float utilityCutoff = 0.0f; // octaves
    float wavePitch = 0.0f;     // semitones
    float objectPitch = 0.0f;   // semitones
    float position = 0.0f;      // offset of the Object playback position
    float tone = 0.0f;          // offset of the scrub tone
    float utilityLevel = 0.0f;  // level offset, factor 1 + offset
    float blend = 0.0f;         // offset of the Object / Wave balance
    float objectDepth = 0.0f;   // offset of the object depth
};

// The pad takes part: an assignment is chosen, or either axis has a destination of its own.
bool gestureInUse(const GestureParameters& parameters);

// The sketch point (px, py) moved toward the pad by `mix`, with the assignment terms of the result.
GestureValues gestureValues(const GestureParameters& parameters, GesturePosition pad, float mix, float pointX,
                            float pointY, float amount);

// What the two XY axes route to their destinations. `sketchBodyCutoff` and `sketchUtilityCutoff` are
// the sketch's own tone depths; the cutoffs returned are relative to the plain sketch tone, which the
// instrument always adds. `objectDepth` is the sketch's object depth when that is on, else 0.
GestureRouteValues gestureRoutes(const GestureParameters& parameters, const GestureValues& values,
                                 float amount, float sketchBodyCutoff, float sketchUtilityCutoff,
                                 float objectDepth);
} // namespace pomwick
