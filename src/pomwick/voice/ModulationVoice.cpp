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

// The sum a route adds to: its target 1..6, or 7 (the Object level) for the rest.
std::size_t targetOf(const ModulationVoice::Clocks::Route& route)
{
    return route.target >= 1 && route.target <= 6 ? static_cast<std::size_t>(route.target) : 7;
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

void ModulationVoice::nextRun(const ModulationParameters& parameters, const Clocks& own,
                              const std::array<float, 2>* sharedLfos, const Timing& timing,
                              ModulationValues* out, int count)
{
    constexpr int chunk = 64;
    const bool envelopeOn = parameters.modEnvOn && envelopeOnAtStart;
    // Where each route target adds, and by how much of its source.
    constexpr std::array<float, 8> scales{0.0f, 12.0f, 5.0f, 45.0f, 1.0f, 5.0f, 1.0f, 1.0f};
    // The targets a route adds to; the others' sums are 0, and only those read are filled with it.
    std::array<bool, 8> routed{};
    for (std::size_t r = 0; r < own.routeCount; ++r)
        routed[targetOf(own.routes[r])] = true;
    // A level that no route moves and whose ramp stands at 1 stays there all through the run.
    constexpr std::array<std::size_t, 3> levelTargets{4, 6, 7};
    std::array<bool, 3> levelStill{};
    std::array<bool, 8> zeroed{};
    for (std::size_t t = 1; t < 8; ++t)
        zeroed[t] = !routed[t];
    for (std::size_t k = 0; k < 3; ++k)
    {
        levelStill[k] = !routed[levelTargets[k]] && !levels[k].moving() && levels[k].target() == 1.0f;
        if (levelStill[k])
            zeroed[levelTargets[k]] = false;
    }
    // The levels that stand, taken once for the run (the stores below could alias them).
    const std::array<float, 3> stillLevels{levels[0].value(), levels[1].value(), levels[2].value()};
    const bool allStill = levelStill[0] && levelStill[1] && levelStill[2];

    for (int from = 0; from < count; from += chunk)
    {
        const int n = std::min(chunk, count - from);
        std::array<std::array<float, chunk>, 3> sources;
        LfoClock::runBoth(clocks[0], own.own[0], own.steps[0], noteSeed, clocks[1], own.own[1], own.steps[1],
                          noteSeed + 1u, sampleRate, timing, 0, false, sources[0].data(), sources[1].data(),
                          n);
        if (parameters.lfo1.mode != 0)
            for (int i = 0; i < n; ++i)
                sources[0][static_cast<std::size_t>(i)] = sharedLfos[from + i][0];
        if (parameters.lfo2.mode != 0)
            for (int i = 0; i < n; ++i)
                sources[1][static_cast<std::size_t>(i)] = sharedLfos[from + i][1];
        envelope.run(sources[2].data(), n);
        if (!envelopeOn)
            std::fill(sources[2].begin(), sources[2].begin() + n, 0.0f);

        // Targets 1..7 (pitch, Wave cutoff, pulse width, Wave level, Utility cutoff, Utility level,
        // Object level); the levels hold the sums their factors are made of. A target's first route
        // adds to 0 as it did to a sum cleared for every run, without the clearing of the sums no
        // route adds to; with the still levels taken once, about 1.5 ns of a voice-sample with every route
        // on.
        std::array<std::array<float, chunk>, 8> sums;
        for (std::size_t t = 1; t < 8; ++t)
            if (zeroed[t])
                std::fill(sums[t].begin(), sums[t].begin() + n, 0.0f);
        std::array<bool, 8> started{};
        for (std::size_t r = 0; r < own.routeCount; ++r)
        {
            const Clocks::Route& route = own.routes[r];
            const std::size_t target = targetOf(route);
            const float* source = sources[static_cast<std::size_t>(route.source)].data();
            float* sum = sums[target].data();
            const float depth = route.depth;
            const float scale = scales[target];
            if (started[target])
                for (int i = 0; i < n; ++i)
                    sum[i] += scale * (source[i] * depth);
            else
                for (int i = 0; i < n; ++i)
                    sum[i] = 0.0f + scale * (source[i] * depth);
            started[target] = true;
        }

        const bool anyRoute = own.routeCount > 0;
        const auto write = [&](int i, float waveLevel, float utilityLevel, float objectLevel)
        {
            const auto k = static_cast<std::size_t>(i);
            ModulationValues values;
            values.pitch = std::clamp(sums[1][k], -48.0f, 48.0f);
            values.waveCutoff = std::clamp(sums[2][k], -48.0f, 48.0f);
            values.pulseWidth = std::clamp(sums[3][k], -48.0f, 48.0f);
            values.utilityCutoff = std::clamp(sums[5][k], -48.0f, 48.0f);
            values.waveLevel = waveLevel;
            values.utilityLevel = utilityLevel;
            values.objectLevel = objectLevel;
            values.anyRouteActive = anyRoute;
            values.lfo1 = sources[0][k];
            values.lfo2 = sources[1][k];
            values.envelope = sources[2][k];
            out[from + i] = values;
        };
        if (allStill)
            for (int i = 0; i < n; ++i)
                write(i, stillLevels[0], stillLevels[1], stillLevels[2]);
        else
            for (int i = 0; i < n; ++i)
            {
                const auto k = static_cast<std::size_t>(i);
                write(i,
                      levelStill[0] ? stillLevels[0]
                                    : levels[0].follow(std::clamp(1.0f + sums[4][k], 0.0f, 2.0f)),
                      levelStill[1] ? stillLevels[1]
                                    : levels[1].follow(std::clamp(1.0f + sums[6][k], 0.0f, 2.0f)),
                      levelStill[2] ? stillLevels[2]
                                    : levels[2].follow(std::clamp(1.0f + sums[7][k], 0.0f, 2.0f)));
            }
    }
}

ModulationValues ModulationVoice::next(const ModulationParameters& parameters, const Clocks& own,
                                       const std::array<float, 2>& sharedLfos, const Timing& timing)
{
    ModulationValues values;
    nextRun(parameters, own, &sharedLfos, timing, &values, 1);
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
