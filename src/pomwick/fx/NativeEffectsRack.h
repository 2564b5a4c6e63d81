#pragma once

#include "pomwick/fx/FxRenderContext.h"
#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/fx/NativeLimiter.h"
#include "pomwick/fx/RackGraph.h"
#include "pomwick/model/LimiterParameters.h"
#include "pomwick/model/RackParameters.h"

#include <array>

namespace pomwick
{

// The effect chain after the instrument. Two complete graphs, one heard; when the order or a
// position changes, the other graph takes the heard one's state and the new layout, and the output
// crossfades to it over 10 ms. Outside a crossfade only the heard graph runs. The output limiter
// belongs here too and runs after the master trim.
class NativeEffectsRack
{
public:
    static constexpr int chunkLength = 128;

    NativeEffectsRack();

    // Allocates; never call on the audio thread.
    void prepare(double sampleRate, FxRenderContext context);
    // Host reset, all notes or sound off: clears the graphs and the limiter; the next block starts
    // on the requested layout with no crossfade. A reset with nothing rendered since the previous
    // one has nothing to clear (a panic sends 32 of them at once).
    void reset() noexcept;

    void renderModules(float* left, float* right, int count, const RackParameters& parameters,
                       float wheel) noexcept;
    // The output limiter over a span (only with the dynamics profile); returns the largest gain
    // reduction in dB of the span.
    float limit(float* left, float* right, int count, const RackParameters& parameters,
                const LimiterParameters& limiterParameters) noexcept;

    // Both saturation stages' fixed latency and the limiter's look-ahead, as the profile has them.
    int latencySamples() const noexcept;
    bool dynamicsEnabled() const noexcept { return nativeDynamics; }
    // The largest compressor gain reduction of the last renderModules call, in dB.
    float compressorReduction() const noexcept { return compressorMeter; }

    // On (the default), instances holding only silence pass silent blocks over (the same samples and
    // state); off, every block is processed.
    void setPassingOverSilence(bool on) noexcept
    {
        for (auto& graph : graphs)
            graph.setPassingOverSilence(on);
    }
    // How many instances of the heard graph passed over silence in the last chunk.
    int instancesPassedOver() const noexcept
    {
        return graphs[static_cast<std::size_t>(current)].instancesPassedOver();
    }

    // Off (the default), the spare graph runs only during a crossfade and starts it from the heard
    // graph's state. On, it processes every chunk as the heard one does, the way the rack kept it
    // warm before: the same samples up to the first crossfade, a reference for the state copy.
    void setRunningSpareAlways(bool on) noexcept { spareAlwaysRuns = on; }

    int crossfadeLength() const noexcept { return fadeLength; }
    bool crossfading() const noexcept { return fadePosition != 0; }
    int heardGraph() const noexcept { return current; }

private:
    std::array<RackGraph, 2> graphs{};
    std::array<fx::InstanceLayout, 2> layouts{};
    int current = 0;
    int fadePosition = 0;
    int fadeLength = 480;
    bool seeded = false;
    bool renderedSinceReset = true;
    bool nativeDynamics = false;
    bool spareAlwaysRuns = false;
    NativeLimiter limiter;
    float compressorMeter = 0.0f;
};

} // namespace pomwick
