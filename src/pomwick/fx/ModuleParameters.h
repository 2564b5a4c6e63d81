#pragma once

// Stand-in for the per-module records of the rack parameters until the core records are merged.

namespace pomwick
{

struct ModulationEffectParameters
{
    float rate = 0.25f;
    float depth = 0.7f;
    float feedback = 0.45f;
    float mix = 0.5f;
    int shape = 0;
    int stages = 0;
};

struct BitcrushParameters
{
    float bits = 8.0f;
    float hold = 4.0f;
};

struct PerformanceDelayParameters
{
    float time = 187.5f;
    float feedback = 0.42f;
    float mix = 0.0f;
    bool pingPong = false;
};

struct EffectsParameters
{
    bool fxEnabled = false;
    float fxCharacter = 0.0f;
    float fxSpace = 0.0f;
    float fxLength = 0.3f;
    float fxLevel = 0.0f;
};

} // namespace pomwick
