#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/fx/LifecycleRestart.h"
#include "pomwick/model/BitcrushParameters.h"

namespace pomwick
{

// Reduces resolution and sample rate of a stereo signal: each captured sample is held for `hold`
// samples and quantised to 2^(bits - 1) levels per unit of amplitude.
class BitcrushInstance
{
public:
    void prepare(double rate);
    // Clears the held samples, the counter, the wet share and the lifecycle state.
    void reset() noexcept;

    // Once per block, before processing.
    void configure(bool present, bool on, unsigned generation, const BitcrushParameters& parameters,
                   float mix, float mixScale) noexcept;

    // One stereo sample in place; false when the samples were left untouched.
    bool process(float& left, float& right) noexcept;
    // process() for each of `count` samples in place.
    void processSamples(float* left, float* right, int count) noexcept;
    // True while process() would leave every sample untouched: dry, settled, no restart pending.
    bool idle() const noexcept
    {
        return !wasWet && !lifecycle.pending() && wet.value() == 0.0f && !wet.moving() && !bitDepth.moving();
    }
    void skip(int) noexcept {}
    // True while a silent block comes out silent: wet, settled, both held samples silent.
    bool resting() const noexcept
    {
        return wasWet && !lifecycle.pending() && wet.value() != 0.0f && !wet.moving() && !bitDepth.moving() &&
               heldLeft == 0.0f && heldRight == 0.0f;
    }
    // What process() does to a resting instance over `count` silent samples: the hold counter runs.
    void rest(int count) noexcept;
    // The held samples are the whole memory, read directly.
    void heard(bool, int) noexcept {}

    int holdLength() const noexcept { return hold; }

private:
    void applySettings() noexcept;
    void clearHeld() noexcept;
    // The scale for depth `b`, worked out again only when the depth changed.
    void takeDepth(float b) noexcept;
    // Captures the limited input pair when the hold has run out (or trims the counter to a
    // shortened hold) and quantises the held pair if it or the scale is new.
    void holdFrom(float x, float y) noexcept;

    ovk::audio::LinearRamp bitDepth, wet;
    float heldLeft = 0.0f, heldRight = 0.0f;
    BitcrushParameters settings{};
    fx::LifecycleRestart lifecycle;
    int counter = 0;
    int hold = 4;
    bool wasWet = false;
    bool enabled = false;
    float mixShare = 0.0f;
    // 2^(depth - 1), kept for the depth it was computed for.
    float scaledDepth = 8.0f;
    float scale = 128.0f;
    // The held samples quantised at quantizedScale (0 when they are to be quantised again).
    float quantizedLeft = 0.0f, quantizedRight = 0.0f;
    float quantizedScale = 0.0f;
};

} // namespace pomwick
