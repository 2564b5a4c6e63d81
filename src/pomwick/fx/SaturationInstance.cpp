#include "pomwick/fx/SaturationInstance.h"

#include "pomwick/fx/ModuleValues.h"

#include <cmath>

namespace pomwick
{

namespace
{

float decibelsToGain(float db) noexcept
{
    return std::pow(10.0f, db / 20.0f);
}

} // namespace

void SaturationInstance::prepare(double rate, SaturationQuality quality)
{
    const double usable = fx::moduleRate(rate);
    stage.prepare(usable, quality);
    const int ramp = fx::settingRampLength(usable);
    for (auto* r : {&wet, &drive, &trim})
        r->setLength(ramp);
    wet.reset(0.0f);
    drive.reset(decibelsToGain(9.0f));
    trim.reset(decibelsToGain(-6.0f));
    dryRing = {};
    dryPosition = 0;
    lifecycle.forget();
    wasWet = false;
}

void SaturationInstance::reset() noexcept
{
    stage.clear();
    wet.reset(0.0f);
    wasWet = false;
    lifecycle.forget();
}

void SaturationInstance::restart() noexcept
{
    stage.clear();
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
    const auto model = settings.model == 1 || settings.model == 2
                           ? static_cast<SaturationModel>(settings.model)
                           : SaturationModel::tanh;
    stage.setTarget(mode, model);
    wet.setTarget(enabled ? mix : 0.0f);
    drive.setTarget(decibelsToGain(fx::settingWithin(settings.drive, 0.0f, 24.0f, 9.0f)));
    trim.setTarget(decibelsToGain(fx::settingWithin(settings.trim, -18.0f, 0.0f, -6.0f)));
}

float SaturationInstance::delayedDry(int channel, float x) noexcept
{
    auto& ring = dryRing[static_cast<std::size_t>(channel)];
    ring[static_cast<std::size_t>(dryPosition)] = x;
    return ring[static_cast<std::size_t>((dryPosition + 1) & 31)];
}

bool SaturationInstance::process(float& left, float& right) noexcept
{
    const float driveGain = drive.next();
    const float trimGain = trim.next();
    const float w = wet.next();
    const bool delayed = stage.latency() > 0;

    if (w != 0.0f)
    {
        wasWet = true;
        float* samples[] = {&left, &right};
        for (int channel = 0; channel < 2; ++channel)
        {
            float& sample = *samples[channel];
            const float x = fx::limitedInput(sample);
            const float shaped = stage.wet(channel, x, driveGain);
            const float dry = delayed ? delayedDry(channel, x) : x;
            sample = dry + (shaped * trimGain - dry) * w;
        }
        dryPosition = (dryPosition + 1) & 31;
        return true;
    }

    if (wasWet)
    {
        stage.clear();
        wasWet = false;
    }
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

} // namespace pomwick
