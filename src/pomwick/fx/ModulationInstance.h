#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/fx/AllpassSweepTable.h"
#include "pomwick/fx/FlangerCore.h"
#include "pomwick/fx/LifecycleRestart.h"
#include "pomwick/fx/QuietMemory.h"
#include "pomwick/model/ModulationEffectParameters.h"

#include <array>

namespace pomwick
{

enum class ModulationKind : int
{
    flanger = 0,
    phaser = 1,
};

// One stereo flanger or phaser instance of the rack. Both variants (the sine and triangle sweeps of
// the flanger, the 4- and 8-stage chains of the phaser) always run while the instance is wet, so a
// change of variant is a 10 ms raised-cosine blend rather than a jump.
template<ModulationKind Kind>
class ModulationInstance
{
public:
    void prepare(double rate);
    // Clears the memory, jumps to the target variant, zeroes the LFO phase and the wet share and
    // forgets the lifecycle state; settings and their ramp targets are kept.
    void reset() noexcept;

    // Once per block, before processing.
    void configure(bool present, bool on, unsigned generation, const ModulationEffectParameters& parameters,
                   float mixScale) noexcept;
    void apply() noexcept;

    // One stereo sample in place; false when the samples were left untouched.
    bool process(float& left, float& right) noexcept;
    // process() for each of `count` samples in place.
    void processSamples(float* left, float* right, int count) noexcept;
    // True while process() would leave every sample untouched and only move the sweep: dry, settled,
    // nothing to clear or restart. It stays true for the rest of the block.
    bool idle() const noexcept;
    // What process() does to the instance over `count` idle samples.
    void skip(int count) noexcept;
    // True while a silent block would leave the memory silent and come out silent: wet, settled,
    // no variant crossfade, nothing held in the lines or the allpass chains.
    bool resting() const noexcept;
    // What process() does to a resting instance over `count` silent samples.
    void rest(int count) noexcept;
    // After process() has run over a block: whether that block's input was silent.
    void heard(bool silentInput, int count) noexcept;

    // The variant being heard: the flanger's shape (0 sine, 1 triangle) or the phaser's stage count.
    int heardVariant() const noexcept;
    float wetShare() const noexcept { return wet.value(); }

private:
    static constexpr bool isFlanger = Kind == ModulationKind::flanger;
    static constexpr float defaultFeedback = isFlanger ? 0.45f : 0.25f;
    static constexpr float defaultRate = isFlanger ? 0.25f : 0.3f;

    bool targetVariant() const noexcept; // true: triangle shape / 8 stages
    bool isWet() const noexcept { return wasWet || wet.value() != 0.0f; }
    void clearMemory() noexcept;
    // Empty memory, the target variant heard, no crossfade, the LFO at its start.
    void startClean() noexcept;
    void restart() noexcept;
    float crossfadeWeight() noexcept;
    void advanceCrossfade() noexcept;
    void advancePhase() noexcept;
    bool memoryHoldsSilence() const noexcept;
    // Wet, nothing moving, no variant crossfade due: every sample takes the same path.
    bool steady() const noexcept;
    // processSamples() for the flanger and for the phaser while steady(), at depth `d`, feedback `f`
    // and wet share `w`.
    void flangeSteady(float* left, float* right, int count, float d, float f, float w) noexcept;
    void phaseSteady(float* left, float* right, int count, float d, float f, float w) noexcept;
    // Both channels' allpass chains for one sample; leaves the outputs in the feedback values.
    void runPhaser(const float (&x)[2], const float (&sweeps)[2], float depth, float feedback) noexcept;

    double sampleRate = 48000.0;
    ovk::audio::LinearRamp depth, feedback, wet;
    double phase = 0.0;
    double increment = 0.0;
    bool heardAlternate = false; // triangle shape / 8 stages heard
    int crossfadePosition = 0;
    int crossfadeLength = 480;
    ModulationEffectParameters settings{};
    float mix = 0.0f;
    bool enabled = false;
    fx::LifecycleRestart lifecycle;
    bool wasWet = false;
    fx::QuietMemory memory;

    // Flanger: one core per sweep shape.
    FlangerCore sineCore, triangleCore;

    // Phaser: a 4-stage and an 8-stage allpass chain with each channel's last outputs. The states
    // of the stages both chains have sit side by side (short left, right, long left, right), then
    // the long chain's other four (left, right and two unused lanes), so a stage runs as one vector.
    std::array<std::array<float, 4>, 4> sharedStages{};
    std::array<std::array<float, 4>, 4> longStages{};
    std::array<float, 2> shortFeedback{};
    std::array<float, 2> longFeedback{};
    // Phaser: the stages' coefficient along the sweep (corner 180 Hz .. 180 x 20^depth Hz).
    AllpassSweepTable sweepTable;
};

using FlangerInstance = ModulationInstance<ModulationKind::flanger>;
using PhaserInstance = ModulationInstance<ModulationKind::phaser>;

extern template class ModulationInstance<ModulationKind::flanger>;
extern template class ModulationInstance<ModulationKind::phaser>;

} // namespace pomwick
