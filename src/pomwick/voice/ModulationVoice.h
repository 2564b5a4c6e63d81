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
    // One sample's values: a run of one.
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

} // namespace pomwick
