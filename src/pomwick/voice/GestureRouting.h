#pragma once

#include "pomwick/core/GestureParameters.h"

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

// The sketch point combined with the pad. Neutral for now: the sketch point, no assignment terms.
inline GestureValues gestureValues(const GestureParameters&, GesturePosition, float, float pointX,
                                   float pointY, float)
{
    return {pointX, pointY, 0.0f, 0.0f};
}

// The XY routes of a performed point. Neutral for now: nothing is routed.
inline GestureRouteValues gestureRoutes(const GestureParameters&, const GestureValues&, float, float, float,
                                        float)
{
    return {};
}
} // namespace pomwick
