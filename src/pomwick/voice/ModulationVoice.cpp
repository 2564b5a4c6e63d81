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
