#pragma once

#include "ovk/audio/PhaseRun.h"
#include "pomwick/model/LfoParameters.h"
#include "pomwick/model/Timing.h"

#include <cstdint>

namespace pomwick
{
// The clock of one LFO: per voice, or shared by all voices of the instrument. It advances one
// sample per call and gives the LFO's value for that sample.
struct LfoClock
{
    double phase = 0.0;
    std::int64_t cycles = 0;

    void reset()
    {
        phase = 0.0;
        cycles = 0;
    }

    // What stays the same for a whole render call: the cycle's length in beats, the tempo, the rate
    // and the phase step of one sample.
    struct Step
    {
        double beats = 1.0;
        double bpm = 120.0;
        double rate = 1.0;
        double increment = 0.0;
    };
    static Step stepOf(const LfoParameters& parameters, double sampleRate, const Timing& timing);

    // `sampleIndex` places the sample within the render call, for the clock locked to the host;
    // `seed` decides the sample-and-hold sequence; `shared` allows locking to the host position.
    float next(const LfoParameters& parameters, double sampleRate, const Timing& timing, int sampleIndex,
               unsigned seed, bool shared)
    {
        return next(parameters, stepOf(parameters, sampleRate, timing), sampleRate, timing, sampleIndex, seed,
                    shared);
    }
    // The same with the call's step worked out once (voices x samples calls: the figure per voice).
    float next(const LfoParameters& parameters, const Step& step, double sampleRate, const Timing& timing,
               int sampleIndex, unsigned seed, bool shared)
    {
        const float value =
            parameters.on ? valueAt(parameters, step, sampleRate, timing, sampleIndex, seed, shared) : 0.0f;
        phase += step.increment;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            ++cycles;
        }
        return value;
    }

    // What `count` calls of next() do to the clock, without the values (nothing reads them while no
    // voice sounds): the same phase and cycles to the last bit.
    void advance(const Step& step, int count)
    {
        cycles += ovk::audio::advancePhase(phase, step.increment, count);
    }

private:
    float valueAt(const LfoParameters& parameters, const Step& step, double sampleRate, const Timing& timing,
                  int sampleIndex, unsigned seed, bool shared) const;
};
} // namespace pomwick
