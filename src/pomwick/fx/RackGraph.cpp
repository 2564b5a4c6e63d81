/*
 * Runs a block of stereo audio in place through a chain of effect instances, in the order resolved
 * from a layout. render() walks that order, gives the instances their parameters and threads one
 * silence flag along, so that an instance holding silence can pass a silent block over. Both
 * delays share renderDelay(), which drains the old echoes when a slot's generation changes, and
 * the compressor goes through renderCompressor(), which keeps its peak for the meter. prepare()
 * has to come first: it stores the two profile flags that decide whether the second saturation and
 * the compressor take part.
 */
#include "pomwick/fx/RackGraph.h"

#include "pomwick/fx/ModuleValues.h"
#include "pomwick/fx/SampleLoop.h"

#include <algorithm>

namespace pomwick
{

namespace
{

// Fills both slots until their first block, when renderDelay() replaces lastParameters with the
// ones it is given.
const PerformanceDelayParameters preparedDelay{187.5f, 0.42f, 0.0f, false};

} // namespace

void RackGraph::prepare(double sampleRate, FxRenderContext context)
{
    const double rate = fx::moduleRate(sampleRate);
    twoSaturation = context.twoSaturationProfile;
    nativeDynamics = context.nativeDynamicsProfile;
    // The same flag guards the compressor in reset() and render(), so an instance skipped here is
    // not touched later; saturation2 follows the same pattern.
    if (nativeDynamics)
        compressor.prepare(rate);
    if (twoSaturation)
        saturation2.prepare(rate, context.saturationQuality);
    creative.prepare(rate, context.saturationQuality);
    shared.prepare(rate);
    for (auto* slot : {&delay, &delay2})
    {
        slot->bus.prepare(rate, preparedDelay);
        slot->forget();
        slot->lastParameters = preparedDelay;
    }
    crush2.prepare(rate);
    flange2.prepare(rate);
    phase2.prepare(rate);
    compressorPeak = 0.0f;
}

void RackGraph::reset() noexcept
{
    creative.reset();
    if (nativeDynamics)
        compressor.reset();
    if (twoSaturation)
        saturation2.reset();
    shared.reset();
    for (auto* slot : {&delay, &delay2})
    {
        slot->bus.reset();
        // With the bus emptied there is nothing to drain, so the next block must adopt its
        // generation as a first sight and not treat it as a replacement.
        slot->forget();
    }
    crush2.reset();
    flange2.reset();
    phase2.reset();
}

bool RackGraph::renderDelay(DelaySlot& slot, float* left, float* right, int count, bool present, bool on,
                            int generation, const PerformanceDelayParameters& parameters,
                            bool& silent) noexcept
{
    // The first block after prepare() or reset() adopts the generation it finds; comparing it with
    // a stale revision would start a needless drain.
    if (!slot.seen)
    {
        slot.seen = true;
        slot.revision = generation;
        slot.lastParameters = parameters;
    }
    // A changed generation means another delay now sits in this slot. If the old generation comes
    // back while its echoes still drain, and the delay is on, the restart is called off and the
    // echoes carry on.
    if (generation != slot.revision)
        slot.restartPending = true;
    else if (slot.restartPending && present && on)
        slot.restartPending = false;

    // Counts the samples spent on draining. If the bus falls inactive after 20 of 64 samples,
    // start is 20 and the new delay renders the remaining 44.
    int start = 0;
    if (slot.restartPending)
    {
        // The old echoes fade out and the lines are emptied before the replacement starts.
        while (start < count && slot.bus.isActive())
        {
            // One sample at a time, because isActive() has to be asked after each to find where
            // the new delay may begin. The old parameters keep the tail sounding as it did.
            slot.bus.render(left + start, right + start, 1, false, slot.lastParameters);
            ++start;
        }
        // The block ended before the echoes did. The revision and lastParameters stay as they
        // were, so the next block goes on draining with the old settings.
        if (slot.bus.isActive())
        {
            silent = silent && fx::silentSpan(left, right, count);
            return false;
        }
        slot.revision = generation;
        slot.restartPending = false;
    }
    slot.lastParameters = parameters;
    // Without a drain the bus gets the whole block and the silence flag, and can pass it over.
    // After a drain the block was partly rendered already, so it is not reported as passed over.
    if (start == 0)
        return slot.bus.render(left, right, count, present && on, parameters, silent);
    slot.bus.render(left + start, right + start, count - start, present && on, parameters);
    silent = silent && fx::silentSpan(left, right, count);
    return false;
}

void RackGraph::renderCompressor(float* left, float* right, int count, const RackParameters& p) noexcept
{
    compressor.configure(p.fxCompOn, p.compressor);
    // When the compressor leaves the block as it is, the meter reading is still taken, so the
    // display does not depend on which path ran.
    if (compressor.passUnchanged(left, right, count))
    {
        compressorPeak = compressor.meter();
        return;
    }
    compressorPeak = compressor.processRun(left, right, count);
}

void RackGraph::render(float* left, float* right, int count, const RackParameters& p, float wheel,
                       fx::InstanceLayout layout) noexcept
{
    // Cleared up front so that a chain without the compressor reads 0 and not the peak of an
    // earlier block.
    compressorPeak = 0.0f;
    const float mixScale = CreativeEffects::mixScale(p.creative.fxWheelDepth, wheel);
    // Whether the block is silent where it stands in the chain; a silent block passes over every
    // instance that holds only silence (no notes costs next to nothing).
    bool silent = passesOverSilence && fx::silentSpan(left, right, count);
    passedOver = 0;
    // resolvedLayout and order start out as a matching pair, so this comparison holds from the
    // first block on.
    if (layout != resolvedLayout)
    {
        order = fx::resolve(layout);
        resolvedLayout = layout;
    }
    for (const auto instance : order)
    {
        switch (instance)
        {
        case fx::Instance::saturation:
            passedOver += creative.render(left, right, count, p.creative, wheel,
                                          CreativeEffects::saturationKind, silent)
                              ? 1
                              : 0;
            break;
        case fx::Instance::flanger:
            passedOver +=
                creative.render(left, right, count, p.creative, wheel, CreativeEffects::flangerKind, silent)
                    ? 1
                    : 0;
            break;
        case fx::Instance::phaser:
            passedOver +=
                creative.render(left, right, count, p.creative, wheel, CreativeEffects::phaserKind, silent)
                    ? 1
                    : 0;
            break;
        case fx::Instance::bitcrush:
            passedOver +=
                creative.render(left, right, count, p.creative, wheel, CreativeEffects::bitcrushKind, silent)
                    ? 1
                    : 0;
            break;
        case fx::Instance::characterSpace:
            passedOver += shared.render(left, right, count, p.shared, silent) ? 1 : 0;
            break;
        case fx::Instance::delay:
            passedOver += renderDelay(delay, left, right, count, p.fxDelayPresent, p.fxDelayOn,
                                      p.fxDelayGeneration, p.delay, silent)
                              ? 1
                              : 0;
            break;
        case fx::Instance::delay2:
            passedOver += renderDelay(delay2, left, right, count, p.fxDelay2Present, p.fxDelay2On,
                                      p.fxDelay2Generation, p.delay2, silent)
                              ? 1
                              : 0;
            break;
        case fx::Instance::bitcrush2:
            crush2.configure(p.fxCrush2Present, p.fxCrush2On, static_cast<unsigned>(p.fxCrush2Generation),
                             p.crush2, p.fxCrush2Mix, mixScale);
            passedOver += fx::processEach(crush2, left, right, count, silent) ? 1 : 0;
            break;
        case fx::Instance::flanger2:
            flange2.configure(p.fxFlange2Present, p.fxFlange2On, static_cast<unsigned>(p.fxFlange2Generation),
                              p.flange2, mixScale);
            passedOver += fx::processEach(flange2, left, right, count, silent) ? 1 : 0;
            break;
        case fx::Instance::phaser2:
            phase2.configure(p.fxPhase2Present, p.fxPhase2On, static_cast<unsigned>(p.fxPhase2Generation),
                             p.phase2, mixScale);
            passedOver += fx::processEach(phase2, left, right, count, silent) ? 1 : 0;
            break;
        case fx::Instance::saturation2:
            // A skipped second saturation adds no delay, which agrees with saturation2Latency()
            // returning 0 for the same flag.
            if (twoSaturation)
            {
                saturation2.configure(p.fxSat2Present, p.fxSat2On, static_cast<unsigned>(p.fxSat2Generation),
                                      p.sat2, p.creative.oversampling, mixScale);
                passedOver += saturation2.render(left, right, count, silent) ? 1 : 0;
            }
            break;
        case fx::Instance::compressor:
            if (nativeDynamics)
            {
                renderCompressor(left, right, count, p);
                // The compressor is not given the flag, so the block is checked here for the next
                // instance. The flag can only fall: once false, it stays false to the end of the
                // chain.
                silent = silent && fx::silentSpan(left, right, count);
            }
            break;
        }
    }
}

} // namespace pomwick
