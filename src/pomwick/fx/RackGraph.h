#pragma once

#include "pomwick/fx/BitcrushInstance.h"
#include "pomwick/fx/CreativeEffects.h"
#include "pomwick/fx/DelayBus.h"
#include "pomwick/fx/FxRenderContext.h"
#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/fx/ModulationInstance.h"
#include "pomwick/fx/NativeCompressor.h"
#include "pomwick/fx/SaturationInstance.h"
#include "pomwick/fx/SharedEffects.h"
#include "pomwick/model/RackParameters.h"

namespace pomwick
{

// One complete copy of the effect chain: all twelve instances, run in the order a layout gives.
class RackGraph
{
public:
    void prepare(double sampleRate, FxRenderContext context);
    // Clears every instance's memory; parameters and ramp targets are kept.
    void reset() noexcept;

    void render(float* left, float* right, int count, const RackParameters& parameters, float wheel,
                fx::InstanceLayout layout) noexcept;

    // Takes every instance's state from a graph prepared alike: afterwards this graph renders what
    // the other would. Copies memories in place (up to ~3 MB at 8x with both delays), allocates
    // nothing.
    void copyStateFrom(const RackGraph& other) noexcept { *this = other; }

    // On (the default), instances whose memory holds only silence pass silent blocks over, which
    // gives the same samples and state as processing them; off, every block is processed.
    void setPassingOverSilence(bool on) noexcept { passesOverSilence = on; }
    // How many instances passed over silence in the last render.
    int instancesPassedOver() const noexcept { return passedOver; }

    int saturationLatency() const noexcept { return creative.saturationInstance().latency(); }
    int saturation2Latency() const noexcept { return twoSaturation ? saturation2.latency() : 0; }
    bool dynamics() const noexcept { return nativeDynamics; }
    // The largest compressor gain reduction of the last render (0 when the compressor did not run).
    float compressorMeter() const noexcept { return compressorPeak; }

private:
    // A delay slot with its lifecycle: a replaced delay drains its old echoes before it restarts.
    struct DelaySlot
    {
        DelayBus bus;
        bool seen = false;
        int revision = 0;
        bool restartPending = false;
        PerformanceDelayParameters lastParameters{};

        void forget() noexcept
        {
            seen = false;
            restartPending = false;
        }
    };

    static bool renderDelay(DelaySlot& slot, float* left, float* right, int count, bool present, bool on,
                            int generation, const PerformanceDelayParameters& parameters,
                            bool& silent) noexcept;
    void renderCompressor(float* left, float* right, int count, const RackParameters& parameters) noexcept;

    CreativeEffects creative;
    SharedEffects shared;
    DelaySlot delay, delay2;
    BitcrushInstance crush2;
    FlangerInstance flange2;
    PhaserInstance phase2;
    SaturationInstance saturation2;
    bool twoSaturation = false;
    bool nativeDynamics = false;
    NativeCompressor compressor;
    float compressorPeak = 0.0f;
    bool passesOverSilence = true;
    int passedOver = 0;
    // The order of the last layout rendered, worked out again only when the layout changes.
    fx::InstanceLayout resolvedLayout{};
    fx::InstanceOrder order = fx::resolve(fx::InstanceLayout{});
};

} // namespace pomwick
