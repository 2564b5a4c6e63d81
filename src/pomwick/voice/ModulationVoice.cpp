#include "pomwick/voice/ModulationVoice.h"

#include <algorithm>
#include <cmath>

namespace pomwick
{
namespace
{
// The clock's parameters as a voice's own clock plays them: silent unless the LFO is per voice.
LfoParameters ownClock(const LfoParameters& lfo)
{
    LfoParameters own = lfo;
    own.on = lfo.on && lfo.mode == 0;
    return own;
}
} // namespace

void ModulationVoice::prepare(double rate, std::int32_t rampLength)
{
    sampleRate = std::isfinite(rate) && rate >= 8000.0 && rate <= 384000.0 ? rate : 48000.0;
    for (ovk::audio::LinearRamp& level : levels)
        level.setLength(rampLength);
}

void ModulationVoice::start(const ModulationParameters& parameters, unsigned seed)
{
    noteSeed = seed;
    for (LfoClock& clock : clocks)
        clock.reset();
    for (ovk::audio::LinearRamp& level : levels)
        level.reset(1.0f);
    envelope.setSampleRate(sampleRate);
    envelope.reset();
    envelope.parameters(parameters.modEnv);
    envelope.trigger();
    envelopeOnAtStart = parameters.modEnvOn;
}

ModulationVoice::Clocks ModulationVoice::clocksFor(const ModulationParameters& parameters,
                                                   const Timing& timing) const
{
    Clocks c;
    c.own = {ownClock(parameters.lfo1), ownClock(parameters.lfo2)};
    for (std::size_t i = 0; i < 2; ++i)
        c.steps[i] = LfoClock::stepOf(c.own[i], sampleRate, timing);
    const bool envelopeOn = parameters.modEnvOn && envelopeOnAtStart;
    for (const ModulationParameters::Route& route : parameters.routes)
    {
        if (route.source < 1 || route.source > 3 || route.target < 1 || route.target > 7 ||
            route.depth == 0.0f)
            continue;
        const bool available = route.source == 1   ? parameters.lfo1.on
                               : route.source == 2 ? parameters.lfo2.on
                                                   : envelopeOn;
        if (available)
            c.routes[c.routeCount++] = {route.source - 1, route.target, std::clamp(route.depth, -1.0f, 1.0f)};
    }
    return c;
}

ModulationValues ModulationVoice::next(const ModulationParameters& parameters, const Clocks& own,
                                       const std::array<float, 2>& sharedLfos, const Timing& timing)
{
    ModulationValues values;
    const float own1 = clocks[0].next(own.own[0], own.steps[0], sampleRate, timing, 0, noteSeed, false);
    const float own2 = clocks[1].next(own.own[1], own.steps[1], sampleRate, timing, 0, noteSeed + 1u, false);
    values.lfo1 = parameters.lfo1.mode != 0 ? sharedLfos[0] : own1;
    values.lfo2 = parameters.lfo2.mode != 0 ? sharedLfos[1] : own2;
    const float level = envelope.next();
    const bool envelopeOn = parameters.modEnvOn && envelopeOnAtStart;
    values.envelope = envelopeOn ? level : 0.0f;

    // The routes were sorted out once for the call: only those that can act are left.
    std::array<float, 3> levelSums{};
    const std::array<float, 3> sources{values.lfo1, values.lfo2, values.envelope};
    for (std::size_t i = 0; i < own.routeCount; ++i)
    {
        const Clocks::Route& route = own.routes[i];
        const float x = sources[static_cast<std::size_t>(route.source)] * route.depth;
        switch (route.target)
        {
        case 1:
            values.pitch += 12.0f * x;
            break;
        case 2:
            values.waveCutoff += 5.0f * x;
            break;
        case 3:
            values.pulseWidth += 45.0f * x;
            break;
        case 4:
            levelSums[0] += x;
            break;
        case 5:
            values.utilityCutoff += 5.0f * x;
            break;
        case 6:
            levelSums[1] += x;
            break;
        default:
            levelSums[2] += x;
            break;
        }
    }
    values.anyRouteActive = own.routeCount > 0;

    values.pitch = std::clamp(values.pitch, -48.0f, 48.0f);
    values.waveCutoff = std::clamp(values.waveCutoff, -48.0f, 48.0f);
    values.pulseWidth = std::clamp(values.pulseWidth, -48.0f, 48.0f);
    values.utilityCutoff = std::clamp(values.utilityCutoff, -48.0f, 48.0f);
    values.waveLevel = levels[0].follow(std::clamp(1.0f + levelSums[0], 0.0f, 2.0f));
    values.utilityLevel = levels[1].follow(std::clamp(1.0f + levelSums[1], 0.0f, 2.0f));
    values.objectLevel = levels[2].follow(std::clamp(1.0f + levelSums[2], 0.0f, 2.0f));
    return values;
}

bool ModulationVoice::quiet(const Clocks& own) const
{
    return own.routeCount == 0 && std::all_of(levels.begin(), levels.end(),
                                              [](const ovk::audio::LinearRamp& level)
                                              { return !level.moving() && level.target() == 1.0f; });
}

ModulationValues ModulationVoice::nextQuiet(const ModulationParameters& parameters, const Clocks& own,
                                            const std::array<float, 2>& lastSharedLfos, const Timing& timing,
                                            int samples)
{
    if (samples <= 0)
        return {};
    for (std::size_t i = 0; i < 2; ++i)
        if (samples > 1)
            clocks[i].advance(own.steps[i], samples - 1);
    // An envelope that was off at the note's start is never heard or shown: it needs no steps.
    if (envelopeOnAtStart)
        for (int s = 1; s < samples; ++s)
            envelope.next();
    return next(parameters, own, lastSharedLfos, timing);
}

void ModulationVoice::release(float ms, bool fast)
{
    envelope.release(fast, std::isfinite(ms) ? std::clamp(ms, 0.0f, 10000.0f) : 0.0f);
}
} // namespace pomwick
