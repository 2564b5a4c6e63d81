/*
 * Mixes a driven waveshaper with a dry signal that is delayed to line up with it, and keeps that
 * delay running while the effect is off. configure() stores the block's settings and apply() turns
 * them into ramp and stage targets; a new generation first fades the old sound out, after which
 * process() restarts the stage and applies the stored settings. The render functions choose
 * between passing silence over, moving the latency ring, shaping steady runs and going sample by
 * sample through process(). All these paths must leave the same ring position and ramp state,
 * since they can alternate from block to block.
 */
#include "pomwick/fx/SaturationInstance.h"

#include "pomwick/fx/ModuleValues.h"
#include "pomwick/fx/SampleLoop.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{

void SaturationInstance::prepare(double rate, SaturationQuality quality)
{
    const double usable = fx::moduleRate(rate);
    stage.prepare(usable, quality);
    const int ramp = fx::settingRampLength(usable);
    for (auto* r : {&wet, &drive, &trim})
        r->setLength(ramp);
    // Starts dry, with drive and trim at the same 9 and -6 dB that apply() names as defaults, so
    // default settings cause no glide in the first block.
    wet.reset(0.0f);
    drive.reset(fx::decibelsToGain(9.0f));
    trim.reset(fx::decibelsToGain(-6.0f));
    dryRing = {};
    dryPosition = 0;
    lifecycle.forget();
    wasWet = false;
}

void SaturationInstance::reset() noexcept
{
    stage.clear();
    stageMemory.cleared();
    dryRing = {};
    dryPosition = 0;
    // Wet stays at zero until the next configure() sets a target. Drive and trim keep their ramps.
    wet.reset(0.0f);
    wasWet = false;
    lifecycle.forget();
}

void SaturationInstance::restart() noexcept
{
    // The dry ring is left alone: the dry signal goes on through a restart, and clearing the ring
    // would cut a gap into it.
    stage.clear();
    stageMemory.cleared();
    lifecycle.adopt();
}

void SaturationInstance::configure(bool present, bool on, unsigned generation,
                                   const SaturationParameters& parameters, int oversampling,
                                   float mixScale) noexcept
{
    settings = parameters;
    oversamplingChoice = oversampling;
    enabled = present && on;
    mix = fx::effectiveMix(parameters.mix, mixScale);
    lifecycle.observe(generation, enabled);
    // While the old sound fades, the stage, drive and trim keep their old targets, because apply()
    // is not reached. The new settings wait in the members until process() finds the wet share at
    // zero. An instance that is already dry restarts at once.
    if (lifecycle.pending())
    {
        // The new settings wait until the old sound has faded out.
        if (wasWet || wet.value() != 0.0f)
        {
            wet.setTarget(0.0f);
            return;
        }
        restart();
    }
    apply();
}

void SaturationInstance::apply() noexcept
{
    const int mode =
        stage.followsOversamplingChoice() ? std::clamp(oversamplingChoice, 0, 3) : stage.targetMode();
    // Only 1 and 2 are cast; other numbers become tanh, so the stage never receives a value
    // outside its enum.
    const auto model = settings.model == 1 || settings.model == 2
                           ? static_cast<SaturationModel>(settings.model)
                           : SaturationModel::tanh;
    stage.setTarget(mode, model);
    wet.setTarget(enabled ? mix : 0.0f);
    // The lower bound of 0 dB is a gain of 1. The stage divides by the drive and marks an empty
    // cache with -1, so a drive gain must not reach zero or below.
    drive.setTarget(fx::decibelsToGain(fx::settingWithin(settings.drive, 0.0f, 24.0f, 9.0f)));
    trim.setTarget(fx::decibelsToGain(fx::settingWithin(settings.trim, -18.0f, 0.0f, -6.0f)));
}

float SaturationInstance::delayedDry(int channel, float x) noexcept
{
    // Writes at the current position and reads the next slot, the oldest of the 32, which was
    // written 31 samples ago. The caller advances dryPosition once both channels are done;
    // advancing it here would put the right channel a slot ahead of the left.
    auto& ring = dryRing[static_cast<std::size_t>(channel)];
    // A dry instance passes its input straight here: a NaN or infinity must not come out a
    // latency later, in a block that was clean.
    ring[static_cast<std::size_t>(dryPosition)] = std::isfinite(x) ? x : 0.0f;
    return ring[static_cast<std::size_t>((dryPosition + 1) & 31)];
}

void SaturationInstance::passThroughLatency(float* left, float* right, int count) noexcept
{
    // delayedDry() sample by sample, in runs of at most 31: within such a run every read finds a
    // value written before the run, so the reads and the writes can each go as one loop.
    constexpr int ringLength = 32;
    for (int done = 0; done < count;)
    {
        // A run of 32 would read, as its last sample, the slot its own first sample should have
        // filled. A block of 64 goes as 31, 31 and 2.
        const int run = std::min(count - done, ringLength - 1);
        for (int channel = 0; channel < 2; ++channel)
        {
            auto& ring = dryRing[static_cast<std::size_t>(channel)];
            float* samples = (channel == 0 ? left : right) + done;
            std::array<float, ringLength> input{};
            // The input is copied first, since the next loop overwrites the buffer. The ring is
            // read before it is written, because the slot read for sample i is the one written for
            // sample i + 1.
            for (int i = 0; i < run; ++i)
                input[static_cast<std::size_t>(i)] = std::isfinite(samples[i]) ? samples[i] : 0.0f;
            for (int i = 0; i < run; ++i)
                samples[i] = ring[static_cast<std::size_t>((dryPosition + 1 + i) & (ringLength - 1))];
            for (int i = 0; i < run; ++i)
                ring[static_cast<std::size_t>((dryPosition + i) & (ringLength - 1))] =
                    input[static_cast<std::size_t>(i)];
        }
        dryPosition = (dryPosition + run) & (ringLength - 1);
        done += run;
    }
}

bool SaturationInstance::process(float& left, float& right) noexcept
{
    // The ramps advance on dry samples too, so they settle while the effect is off and
    // offAndSettled() can become true.
    const float driveGain = drive.next();
    const float trimGain = trim.next();
    const float w = wet.next();
    const bool delayed = stage.latency() > 0;

    if (w != 0.0f)
    {
        wasWet = true;
        float* samples[] = {&left, &right};
        // Left must come before right: the stage starts a crossfade on channel 0 and advances its
        // fade and history on channel 1.
        for (int channel = 0; channel < 2; ++channel)
        {
            float& sample = *samples[channel];
            const float x = fx::limitedInput(sample);
            const float shaped = stage.wet(channel, x, driveGain);
            const float dry = delayed ? delayedDry(channel, x) : x;
            // With dry at 0.4, shaped and trimmed at 0.8 and w at 0.25, the result is 0.5.
            sample = dry + (shaped * trimGain - dry) * w;
        }
        dryPosition = (dryPosition + 1) & 31;
        return true;
    }

    // The first dry sample after a wet stretch empties the stage, so old filter history cannot
    // leak into the next fade-in.
    if (wasWet)
    {
        stage.clear();
        stageMemory.cleared();
        wasWet = false;
    }
    // The fade-out is complete. Clearing before apply() lets the stage take its new mode and model
    // directly, as its history is empty and needs no crossfade.
    if (lifecycle.pending())
    {
        restart();
        apply();
    }
    if (!delayed)
        return false;
    left = delayedDry(0, left);
    right = delayedDry(1, right);
    dryPosition = (dryPosition + 1) & 31;
    return true;
}

bool SaturationInstance::offAndSettled() const noexcept
{
    // wasWet and a pending restart both leave work for process() to do, and a moving ramp needs
    // its next() calls; skipping the samples in any of these states would leave that undone.
    return !wasWet && !lifecycle.pending() && wet.value() == 0.0f && !wet.moving() && !drive.moving() &&
           !trim.moving();
}

bool SaturationInstance::render(float* left, float* right, int count, bool& silent) noexcept
{
    const bool delayed = stage.latency() > 0;
    if (offAndSettled())
    {
        // Off: silence through a silent latency ring only moves the ring.
        if (!delayed)
            return false;
        // Both rings must be silent as well as the block, or the tail of an earlier sound would be
        // lost. Moving by count modulo 32 lands where single steps would: from 5, a block of 40
        // ends at 13.
        if (silent && fx::holdsSilence(dryRing[0]) && fx::holdsSilence(dryRing[1]))
        {
            dryPosition = (dryPosition + count) & 31;
            return true;
        }
        passThroughLatency(left, right, count);
        silent = silent && fx::silentSpan(left, right, count);
        return false;
    }
    // Wet and settled, silence into silent memory: the output is silence (the shaper's zero, the
    // ring's silence) and only the positions and the stage's record of its input move.
    const bool settled = wasWet && !lifecycle.pending() && wet.value() != 0.0f && !wet.moving() &&
                         !drive.moving() && !trim.moving();
    // The stage must also be steady and have its last input at +0 under this same drive, otherwise
    // resting would leave a different state from rendering.
    if (silent && settled && stageMemory.silent() && stage.restsAt(drive.value()) &&
        (!delayed || (fx::holdsSilence(dryRing[0]) && fx::holdsSilence(dryRing[1]))))
    {
        stage.rest(count, drive.value());
        if (delayed)
            dryPosition = (dryPosition + count) & 31;
        return true;
    }
    const bool silentInput = silent;
    renderBlock(left, right, count);
    stageMemory.heard(silentInput, count, 4096, [this] { return stage.holdsSilence(); });
    silent = silentInput && fx::silentSpan(left, right, count);
    return false;
}

void SaturationInstance::render(float* left, float* right, int count) noexcept
{
    renderBlock(left, right, count);
    // This overload is not told whether its input was silent, so what is known about the stage's
    // memory no longer holds.
    stageMemory.unknown();
}

void SaturationInstance::renderBlock(float* left, float* right, int count) noexcept
{
    // Off and settled: the input only passes through the latency (no notes costs next to nothing).
    if (offAndSettled())
    {
        if (stage.latency() > 0)
            passThroughLatency(left, right, count);
        return;
    }
    // The test is repeated as the block goes on, because a ramp can settle midway: if a fade-in
    // ends after 100 of 256 samples, the other 156 go as runs.
    for (int i = 0; i < count;)
    {
        // A wet share that holds still and a stage with nothing to crossfade: every sample of the
        // run takes the same path, so the stage can oversample and shape the run as one.
        if (!wet.moving() && wet.value() != 0.0f && stage.steady())
        {
            const int run = std::min(count - i, SaturationStage::longestRun);
            renderSteadyRun(left + i, right + i, run);
            i += run;
        }
        else
        {
            process(left[i], right[i]);
            ++i;
        }
    }
}

void SaturationInstance::renderSteadyRun(float* left, float* right, int count) noexcept
{
    // The buffers hold longestRun samples, so count must not exceed it; renderBlock() caps the
    // run.
    constexpr auto longest = static_cast<std::size_t>(SaturationStage::longestRun);
    std::array<float, longest> driveGains{}, trimGains{};
    std::array<std::array<float, longest>, 2> inputs{}, shaped{};
    float* samples[] = {left, right};
    for (int n = 0; n < count; ++n)
    {
        const auto k = static_cast<std::size_t>(n);
        // Drive and trim may still be moving while wet holds still, so their gains are taken per
        // sample, as process() would take them.
        driveGains[k] = drive.next();
        trimGains[k] = trim.next();
        for (std::size_t channel = 0; channel < 2; ++channel)
            inputs[channel][k] = fx::limitedInput(samples[channel][n]);
    }
    // Left first again: wetRun() records both channels from the same history position and moves it
    // on after the right one.
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto c = static_cast<std::size_t>(channel);
        stage.wetRun(channel, inputs[c].data(), driveGains.data(), shaped[c].data(), count);
    }
    wasWet = true;
    // Read once without next(), because the caller has checked that the wet ramp is not moving.
    const float w = wet.value();
    const bool delayed = stage.latency() > 0;
    for (int n = 0; n < count; ++n)
    {
        const auto k = static_cast<std::size_t>(n);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto c = static_cast<std::size_t>(channel);
            const float x = inputs[c][k];
            const float dry = delayed ? delayedDry(channel, x) : x;
            samples[c][n] = dry + (shaped[c][k] * trimGains[k] - dry) * w;
        }
        dryPosition = (dryPosition + 1) & 31;
    }
}

} // namespace pomwick
