#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/model/ModulationParameters.h"
#include "pomwick/model/Timing.h"
#include "pomwick/voice/AdsrEnvelope.h"
#include "pomwick/voice/LfoClock.h"
#include "pomwick/voice/ModulationValues.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pomwick
{
// A voice's two LFOs, modulation envelope and four routes: what they add to the voice's pitch,
// cutoffs, pulse width and layer levels, sample by sample.
class ModulationVoice
{
public:
    // The voice's sample rate and ramp length, kept across notes.
    void prepare(double sampleRate, std::int32_t rampLength);
    void start(const ModulationParameters& parameters, unsigned seed);
    // `sharedLfos` are the instrument's clocks of this sample, used by LFOs that are not per voice.
    ModulationValues next(const ModulationParameters& parameters, const std::array<float, 2>& sharedLfos,
                          const Timing& timing)
    {
        return next(parameters, clocksFor(parameters, timing), sharedLfos, timing);
    }
    // The voice's own clocks and the routes that can act, as a render call plays them, worked out
    // once per call.
    struct Clocks
    {
        std::array<LfoParameters, 2> own{};
        std::array<LfoClock::Step, 2> steps{};
        // A route whose source and target exist, whose depth is not 0 and whose source runs:
        // source 0 LFO 1, 1 LFO 2, 2 the envelope; the depth within -1..1.
        struct Route
        {
            std::int32_t source = 0;
            std::int32_t target = 0;
            float depth = 0.0f;
        };
        std::array<Route, 4> routes{};
        std::size_t routeCount = 0;
    };
    Clocks clocksFor(const ModulationParameters& parameters, const Timing& timing) const;
    ModulationValues next(const ModulationParameters& parameters, const Clocks& own,
                          const std::array<float, 2>& sharedLfos, const Timing& timing);
    // `count` calls of next() into `out`, the i-th with `sharedLfos[i]`: each source runs through the
    // whole run first and each route then adds to a whole run of its target, so the per-sample
    // choices of shape, stage and target are made once per run (about a third of the modulation's
    // cost with every route on).
    void nextRun(const ModulationParameters& parameters, const Clocks& own,
                 const std::array<float, 2>* sharedLfos, const Timing& timing, ModulationValues* out,
                 int count);
    // True when next() adds nothing and gives levels of 1 all through a render call: no route can
    // act and the level ramps stand at 1. The routes are sorted out per call, so a voice quiet at a
    // call's start stays quiet to its end.
    bool quiet(const Clocks& own) const;
    // What `samples` calls of next() do to a quiet voice, with the values of the last of them (the
    // LFOs and the envelope are only shown then): the clocks and the envelope move as far.
    ModulationValues nextQuiet(const ModulationParameters& parameters, const Clocks& own,
                               const std::array<float, 2>& lastSharedLfos, const Timing& timing, int samples);
    // Note-off (over the envelope's release time) or a quick stop over `ms`.
    void release(float ms, bool fast);
    // The block's envelope times.
    void envelopeParameters(const AdsrParameters& parameters) { envelope.parameters(parameters); }

private:
    std::array<LfoClock, 2> clocks{};
    AdsrEnvelope envelope;
    unsigned noteSeed = 0;
    // Wave, Utility and Object level factors.
    std::array<ovk::audio::LinearRamp, 3> levels{};
    double sampleRate = 48000.0;
    bool envelopeOnAtStart = false;
};

// Inline, so that the values stay in registers in the voice loop: returned through memory from
// another unit, the caller's loads of them stalled on the store forwarding (about 5 % of a voice with
// every route on).
inline ModulationValues ModulationVoice::next(const ModulationParameters& parameters, const Clocks& own,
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
} // namespace pomwick
