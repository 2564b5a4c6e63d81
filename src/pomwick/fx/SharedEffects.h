#pragma once

#include "ovk/audio/LinearRamp.h"
#include "ovk/audio/PlateReverb.h"
#include "pomwick/fx/QuietMemory.h"
#include "pomwick/model/EffectsParameters.h"

namespace pomwick
{

// The "Character / Space" module: a tanh character stage whose drive grows with its amount, the
// plate reverb added at a quarter of its level, and an output trim, all behind a 5 ms on/off ramp.
// An idle module leaves its samples untouched.
class SharedEffects
{
public:
    void prepare(double rate);
    // Clears the reverb and fades its last output to silence over 5 ms instead of cutting it.
    void reset() noexcept;

    void render(float* left, float* right, int count, const EffectsParameters& parameters) noexcept;
    // render() inside a chain that knows whether the block is silent (`silent`, updated for the next
    // module): silence into a silent reverb, with every setting settled, only moves the reverb's
    // positions; the samples and the state are those of render(). Returns true when it did.
    bool render(float* left, float* right, int count, const EffectsParameters& parameters,
                bool& silent) noexcept;

    const ovk::audio::PlateReverb& reverb() const noexcept { return plate; }

private:
    void clearReverb() noexcept;
    // The block's targets; true when the module is off and settled (it leaves the samples alone).
    bool begin(const EffectsParameters& parameters) noexcept;
    void renderSamples(float* left, float* right, int count) noexcept;

    ovk::audio::PlateReverb plate;
    ovk::audio::LinearRamp onOff, character, space, gain;
    double sampleRate = 48000.0;
    float appliedLength = -1.0f;
    float lastWetLeft = 0.0f, lastWetRight = 0.0f;
    float fadeLeft = 0.0f, fadeRight = 0.0f;
    int fadeCounter = 0;
    int fadeLength = 240;
    bool rampsPrimed = false;
    bool reverbActive = false;
    fx::QuietMemory reverbMemory;
};

} // namespace pomwick
