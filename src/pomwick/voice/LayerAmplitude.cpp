/*
 * Prepares and releases the gains that next() in the header reads every sample. start chooses
 * between one shared gate and separate layers, but sets up all of them either way. A release
 * starts both a layer's gate and its envelope, so whichever one next() reads fades out; a held
 * layer keeps the request until update or carryOutPendingRelease lets it through.
 */
#include "pomwick/voice/LayerAmplitude.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
double usableRate(double rate)
{
    return std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0 ? rate : 48000.0;
}

std::int32_t fadeInLengthFor(double rate)
{
    // 44100 Hz gives 220.5, rounded up to 221 steps.
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(0.005 * rate)));
}
} // namespace

void LayerAmplitude::Gate::open(std::int32_t fadeInLength)
{
    *this = Gate{};
    inLength = fadeInLength;
}

void LayerAmplitude::Gate::fadeOut(float ms, double sampleRate)
{
    const double clamped = std::isfinite(ms) && ms > 0.0f ? std::min(static_cast<double>(ms), 1200.0) : 0.0;
    releasing = true;
    outStep = 0;
    // Fading from the present value avoids a jump: a gate caught at 0.5 during its fade-in falls
    // from 0.5.
    startLevel = value;
    // At least one step, since Gate::next divides by this length; 10 ms at 48 kHz is 480 steps.
    outLength =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::trunc(clamped * sampleRate / 1000.0)));
}

void LayerAmplitude::Layer::start(double rate, bool envelopeOn, bool holds, const AdsrParameters& parameters,
                                  std::int32_t fadeInLength)
{
    sampleRate = rate;
    // A holding layer runs on its gate even with its envelope switched on, and stays on it after
    // the hold ends.
    envelopeActive = envelopeOn && !holds;
    hold = holds;
    off = false;
    pending = false;
    pendingMs = 0.0f;
    last = 0.0f;
    gate.open(fadeInLength);
    adsr.setSampleRate(rate);
    adsr.reset();
    adsr.parameters(parameters);
    adsr.trigger();
}

void LayerAmplitude::Layer::release(float ms, bool fast)
{
    if (!fast && hold)
    {
        pending = true;
        pendingMs = ms;
        return;
    }
    pending = false;
    gate.fadeOut(ms, sampleRate);
    const float forcedMs = std::isfinite(ms) ? std::clamp(ms, 0.0f, 10000.0f) : 0.0f;
    adsr.release(fast, forcedMs);
}

void LayerAmplitude::Layer::carryOutPendingRelease(float ms)
{
    if (!pending)
        return;
    hold = false;
    release(ms, true);
}

void LayerAmplitude::Layer::update(const AdsrParameters& parameters, bool loop)
{
    if (loop && hold)
    {
        // Cleared before the release below, which would otherwise see the hold and only mark
        // itself pending again.
        hold = false;
        if (pending)
            release(pendingMs, false);
    }
    if (envelopeActive)
        adsr.parameters(parameters);
}

void LayerAmplitude::start(double sampleRate, const LayerEnvelopeSettings& settings)
{
    rate = usableRate(sampleRate);
    const std::int32_t fadeIn = fadeInLengthFor(rate);
    shared.open(fadeIn);
    // A hold on the object layer is enough to split, because one shared gate could not fade the
    // wave layer while the object sounds on.
    split = settings.bodyEnvelope || settings.objectEnvelope || settings.objectHold;
    waveLayer.start(rate, settings.bodyEnvelope, settings.bodyHold, settings.body, fadeIn);
    objectLayer.start(rate, settings.objectEnvelope, settings.objectHold, settings.object, fadeIn);
}

void LayerAmplitude::update(const LayerEnvelopeSettings& settings)
{
    waveLayer.update(settings.body, settings.bodyLoop);
    objectLayer.update(settings.object, settings.objectLoop);
}

} // namespace pomwick
