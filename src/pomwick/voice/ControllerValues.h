#pragma once

namespace pomwick
{
// What a voice's controllers give in one sample.
struct ControllerValues
{
    float pressure = 0.0f;
    float wheel = 0.0f;
    float expression = 1.0f;
    float pressureCutoff = 0.0f; // octaves
    float vibrato = 0.0f;        // semitones
    float expressionGain = 1.0f;
};
} // namespace pomwick
