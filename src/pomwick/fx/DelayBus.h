#pragma once

#include "pomwick/fx/PerformanceDelay.h"
#include "pomwick/fx/QuietMemory.h"

namespace pomwick
{

// One delay slot of the rack: a PerformanceDelay behind a 5 ms on/off ramp. Switched off, the
// echoes fade over the ramp and then the lines are emptied, so a later switch-on starts clean.
class DelayBus
{
public:
    void prepare(double rate, const PerformanceDelayParameters& parameters);
    // Lines zeroed, times on target, inactive, on/off ramp at 0.
    void reset() noexcept;

    void render(float* left, float* right, int count, bool enabled,
                const PerformanceDelayParameters& parameters) noexcept;
    // render() inside a chain that knows whether the block is silent (`silent`, updated for the next
    // module): silence into silent lines only moves the write positions, as render() would. Returns
    // true when it did.
    bool render(float* left, float* right, int count, bool enabled,
                const PerformanceDelayParameters& parameters, bool& silent) noexcept;

    // The bus has produced delay output since it was last emptied.
    bool isActive() const noexcept { return active; }

private:
    // Returns false when the bus is off and empty and leaves the samples alone.
    bool begin(bool enabled, const PerformanceDelayParameters& parameters) noexcept;
    void renderSamples(float* left, float* right, int count, bool enabled) noexcept;

    PerformanceDelay delay;
    fx::QuietMemory lines;
    ovk::audio::LinearRamp onOff;
    bool active = false;
};

} // namespace pomwick
