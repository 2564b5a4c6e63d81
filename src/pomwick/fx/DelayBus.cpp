/*
 * Fades a delay in and out around a stereo signal and skips the work when it is off or holds only
 * silence. begin() sets the fade target and decides whether there is anything to run;
 * renderSamples() then processes in runs where it can and sample by sample where it must. active
 * stays true from the first processed sample until the fade-out ends, which keeps the delay
 * running after it is switched off. lines records whether the delay's memory is known to be
 * silent, so each path that feeds or clears it must update that record.
 */
#include "pomwick/fx/DelayBus.h"

#include "pomwick/fx/ModuleValues.h"
#include "pomwick/fx/SampleLoop.h"

namespace pomwick
{

void DelayBus::prepare(double rate, const PerformanceDelayParameters& parameters)
{
    delay.prepare(rate, parameters);
    onOff.setLength(fx::settingRampLength(fx::moduleRate(rate)));
    onOff.reset(0.0f);
    active = false;
    lines.cleared();
}

void DelayBus::reset() noexcept
{
    if (delay.isPrepared())
        delay.clear();
    lines.cleared();
    onOff.reset(0.0f);
    active = false;
}

bool DelayBus::begin(bool enabled, const PerformanceDelayParameters& parameters) noexcept
{
    onOff.setTarget(enabled ? 1.0f : 0.0f);
    // Off and already faded out: nothing to do. Off but still active continues, because the
    // fade-out has yet to finish.
    if (!enabled && !active)
        return false;
    delay.setParameters(parameters);
    return true;
}

void DelayBus::render(float* left, float* right, int count, bool enabled,
                      const PerformanceDelayParameters& parameters) noexcept
{
    if (!begin(enabled, parameters))
        return;
    renderSamples(left, right, count, enabled);
    // This overload does not follow silence, so the record is dropped; otherwise a later silent
    // block could be skipped while echoes remain in the lines.
    lines.unknown();
}

bool DelayBus::render(float* left, float* right, int count, bool enabled,
                      const PerformanceDelayParameters& parameters, bool& silent) noexcept
{
    if (!begin(enabled, parameters))
        return false;
    // On and settled: silent lines send silence back, mixed with silence.
    if (silent && enabled && !onOff.moving() && lines.silent() && delay.restsInSilence())
    {
        // The delay still has to advance by the block's length even though no samples are
        // computed.
        delay.rest(count);
        active = true;
        return true;
    }
    // Kept aside because silent is overwritten below with the state of the output.
    const bool silentInput = silent;
    renderSamples(left, right, count, enabled);
    lines.heard(silentInput, count, 16384, [this] { return delay.holdsSilence(); });
    // Silent input can still come out as echoes, so the output is scanned before the next module
    // is told it is silent.
    silent = silentInput && fx::silentSpan(left, right, count);
    return false;
}

void DelayBus::renderSamples(float* left, float* right, int count, bool enabled) noexcept
{
    // Once a run is refused (a time crossfade or a setting moving), the rest of the block goes sample
    // by sample rather than asking again at every sample.
    bool runs = true;
    for (int i = 0; i < count;)
    {
        // A run uses one fade value for all its samples, so the fade must be settled, and above 0
        // to be worth mixing.
        if (runs && !onOff.moving() && onOff.value() != 0.0f)
        {
            float dL[PerformanceDelay::longestRun], dR[PerformanceDelay::longestRun];
            const int done = delay.processRun(left + i, right + i, dL, dR, count - i);
            if (done > 0)
            {
                const float e = onOff.value();
                for (int k = 0; k < done; ++k)
                {
                    left[i + k] += (dL[k] - left[i + k]) * e;
                    right[i + k] += (dR[k] - right[i + k]) * e;
                }
                active = true;
                i += done;
                continue;
            }
            runs = false;
        }
        const float e = onOff.next();
        // Testing enabled as well keeps a fade-in that starts at 0 from clearing the lines. On
        // return the rest of the block stays dry, which matches a fade value of 0.
        if (!enabled && e == 0.0f)
        {
            // Faded out: empty the lines so the next switch-on starts from silence.
            delay.clear();
            lines.cleared();
            active = false;
            return;
        }
        float dL = 0.0f, dR = 0.0f;
        delay.process(left[i], right[i], dL, dR);
        active = true;
        // A crossfade, not an addition: input 0.8 and delay output 0.4 at e = 0.25 give 0.7, and
        // at e = 1 the delay's output replaces the input.
        left[i] += (dL - left[i]) * e;
        right[i] += (dR - right[i]) * e;
        ++i;
    }
}

} // namespace pomwick
