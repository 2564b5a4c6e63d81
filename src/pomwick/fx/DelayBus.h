#pragma once

#include "pomwick/fx/PerformanceDelay.h"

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

    // The bus has produced delay output since it was last emptied.
    bool isActive() const noexcept { return active; }

private:
    PerformanceDelay delay;
    ovk::audio::LinearRamp onOff;
    bool active = false;
};

} // namespace pomwick
