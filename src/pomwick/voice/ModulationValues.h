#pragma once

namespace pomwick
{
// What a voice's modulation adds in one sample.
struct ModulationValues
{
    float pitch = 0.0f;         // semitones, Wave and Object layers
    float waveCutoff = 0.0f;    // octaves
    float pulseWidth = 0.0f;    // percent points
    float utilityCutoff = 0.0f; // octaves
    float waveLevel = 1.0f;     // factor 0..2
    float utilityLevel = 1.0f;  // factor 0..2
    float objectLevel = 1.0f;   // factor 0..2
    bool anyRouteActive = false;
    float lfo1 = 0.0f;
    float lfo2 = 0.0f;
    float envelope = 0.0f;
};
} // namespace pomwick
