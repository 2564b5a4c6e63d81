#include "pomwick/fx/DelayBus.h"

#include "pomwick/fx/ModuleValues.h"

namespace pomwick
{

void DelayBus::prepare(double rate, const PerformanceDelayParameters& parameters)
{
    delay.prepare(rate, parameters);
    onOff.setLength(fx::settingRampLength(fx::moduleRate(rate)));
    onOff.reset(0.0f);
    active = false;
}

void DelayBus::reset() noexcept
{
    if (delay.isPrepared())
        delay.clear();
    onOff.reset(0.0f);
    active = false;
}

void DelayBus::render(float* left, float* right, int count, bool enabled,
                      const PerformanceDelayParameters& parameters) noexcept
{
    onOff.setTarget(enabled ? 1.0f : 0.0f);
    if (!enabled && !active)
        return;
    delay.setParameters(parameters);
    for (int i = 0; i < count; ++i)
    {
        const float e = onOff.next();
        if (!enabled && e == 0.0f)
        {
            // Faded out: empty the lines so the next switch-on starts from silence.
            delay.clear();
            active = false;
            return;
        }
        float dL = 0.0f, dR = 0.0f;
        delay.process(left[i], right[i], dL, dR);
        active = true;
        left[i] += (dL - left[i]) * e;
        right[i] += (dR - right[i]) * e;
    }
}

} // namespace pomwick
