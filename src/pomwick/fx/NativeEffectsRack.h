#pragma once

#include "pomwick/core/LimiterParameters.h"
#include "pomwick/core/RackParameters.h"
#include "pomwick/fx/FxRenderContext.h"

namespace pomwick
{
// The effects rack after the instrument (a pass-through until its modules are built).
class NativeEffectsRack
{
public:
    void prepare(double sampleRate, FxRenderContext context);
    void reset() {}
    void renderModules(float*, float*, int, const RackParameters&, float) {}
    int latencySamples() const { return latency; }
    bool dynamicsEnabled() const { return dynamics; }
    float limit(float*, float*, int, const RackParameters&, const LimiterParameters&) { return 0.0f; }
    float compressorReduction() const { return 0.0f; }

private:
    int latency = 0;
    bool dynamics = false;
};
} // namespace pomwick
