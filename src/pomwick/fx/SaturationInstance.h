#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/fx/LifecycleRestart.h"
#include "pomwick/fx/QuietMemory.h"
#include "pomwick/fx/SaturationStage.h"
#include "pomwick/model/SaturationParameters.h"

#include <array>

namespace pomwick
{

// One saturation module: a driven, anti-aliased waveshaper mixed with a dry signal delayed by the
// stage's fixed latency. A dry instance still delays by that latency, so the chain's latency never
// changes with its settings.
class SaturationInstance
{
public:
    void prepare(double rate, SaturationQuality quality);
    // Both paths reconfigured, nothing recorded, dry and forgetting the lifecycle revision.
    void reset() noexcept;

    // Once per block, before processing. `oversampling`: 0 off, 1 = 2x, 2 = 4x, 3 = 8x.
    void configure(bool present, bool on, unsigned generation, const SaturationParameters& parameters,
                   int oversampling, float mixScale) noexcept;
    void apply() noexcept;

    // One stereo sample in place; false when the samples were left untouched.
    bool process(float& left, float& right) noexcept;
    // process() over a buffer in place: runs of steady wet samples go through the stage together.
    void render(float* left, float* right, int count) noexcept;
    // render() inside a chain that knows whether the block is silent (`silent`, updated for the next
    // module): silence into silent memory only moves the positions, with the same samples and state.
    // Returns true when the block was passed over so.
    bool render(float* left, float* right, int count, bool& silent) noexcept;

    int latency() const noexcept { return stage.latency(); }
    const SaturationStage& saturationStage() const noexcept { return stage; }
    float wetShare() const noexcept { return wet.value(); }

private:
    void restart() noexcept;
    float delayedDry(int channel, float x) noexcept;
    // delayedDry() over a buffer in place, both channels.
    void passThroughLatency(float* left, float* right, int count) noexcept;
    void renderSteadyRun(float* left, float* right, int count) noexcept;
    bool offAndSettled() const noexcept;
    void renderBlock(float* left, float* right, int count) noexcept;

    SaturationStage stage;
    std::array<std::array<float, 32>, 2> dryRing{};
    int dryPosition = 0;
    ovk::audio::LinearRamp wet, drive, trim;
    SaturationParameters settings{};
    int oversamplingChoice = 0;
    float mix = 0.0f;
    bool enabled = false;
    fx::LifecycleRestart lifecycle;
    bool wasWet = false;
    // The wet stage's memory (the oversampler's histories), too long to read every block.
    fx::QuietMemory stageMemory;
};

} // namespace pomwick
