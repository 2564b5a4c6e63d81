#pragma once

namespace pomwick
{
// "Character / Space". Character and Space include the XY pad's offsets.
struct EffectsParameters
{
    bool fxEnabled = false;
    float fxCharacter = 0.0f; // 0..1
    float fxSpace = 0.0f;     // 0..1
    float fxLength = 0.0f;    // 0..1
    float fxLevel = 0.0f;     // dB

    bool operator==(const EffectsParameters&) const = default;
};
} // namespace pomwick
