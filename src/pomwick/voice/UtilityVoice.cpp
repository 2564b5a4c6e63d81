#include "pomwick/voice/UtilityVoice.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
std::int32_t samplesFor(double ms, double rate)
{
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(ms * rate / 1000.0)));
}
} // namespace

void UtilityVoice::start(double rate, float velocity, const UtilityParameters& parameters,
                         BodyNoteContext context)
{
    running = parameters.utilityEnabled;
    off = false;
    envelope.reset();
    const bool usable = std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0;
    sampleRate = usable ? rate : 48000.0;
    envelope.setSampleRate(sampleRate);
    if (!running)
        return;

    selected = parameters.utilityColor <= 2 ? parameters.utilityColor : 0;
    for (std::size_t k = 0; k < 3; ++k)
        gains[k] = startGains[k] = k == selected ? 1.0 : 0.0;
    fadeLength = usable ? samplesFor(5.0, sampleRate) : 240;
    fadeStep = fadeLength;

    BodyDesignParameters design;
    design.bodyWave = 0;
    design.bodyFilter = parameters.utilityFilter;
    design.bodyCutoff = parameters.utilityCutoff;
    design.bodyResonance = parameters.utilityResonance;
    design.bodyOctave = 0.0f;
    design.bodyFine = 0.0f;
    design.bodyLevel = parameters.utilityLevel;
    design.bank = nullptr;
    design.extendedBank = nullptr;
    design.phaseComparison = 0.0;
    design.bodyClassicSource = 0;
    design.bodySourceFamily = 2;
    design.bodyPulseWidth = 50.0f;
    design.edge = 0.0;
    design.pulseEdge = false;
    const BodyNoteContext noise{context.seed ^ seedSalt};
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        design.bodyNoiseColor = k;
        bodies[k].start(sampleRate, velocity, BodyKind::hybrid, design, noise);
    }

    envelope.parameters(parameters.envelope);
    envelope.trigger();
}

void UtilityVoice::update(const UtilityParameters& parameters)
{
    if (!running)
        return;
    if (parameters.utilityColor <= 2 && parameters.utilityColor != selected)
    {
        startGains = gains;
        fadeStep = 0;
        selected = parameters.utilityColor;
    }
    for (BodyVoice& body : bodies)
    {
        body.setPitchOffsetTarget(0.0f);
        body.setLevelTarget(parameters.utilityLevel);
        BodyDesignParameters design = body.design();
        design.bodyFilter = parameters.utilityFilter;
        design.bodyCutoff = parameters.utilityCutoff;
        design.bodyResonance = parameters.utilityResonance;
        body.setDesign(design);
    }
    envelope.parameters(parameters.envelope);
    if (!parameters.utilityEnabled && !off)
    {
        off = true;
        envelope.release(true, 5.0f);
    }
}

float UtilityVoice::next()
{
    if (!running)
        return 0.0f;
    const float e = envelope.next();
    if (fadeStep < fadeLength)
    {
        ++fadeStep;
        const double x = static_cast<double>(fadeStep) / fadeLength;
        for (std::size_t k = 0; k < 3; ++k)
            gains[k] = (1.0 - x) * startGains[k] + (k == selected ? x : 0.0);
    }
    double mix = 0.0;
    for (std::size_t k = 0; k < 3; ++k)
        mix += gains[k] * static_cast<double>(bodies[k].next(440.0));
    if (envelope.idle())
        running = false;
    return e * static_cast<float>(mix);
}

void UtilityVoice::release(float ms, bool fast)
{
    if (!running)
        return;
    if (fast)
        envelope.release(true, std::isfinite(ms) ? std::clamp(ms, 0.0f, 10000.0f) : 0.0f);
    else if (!off)
        envelope.release(false, 0.0f);
}
} // namespace pomwick
