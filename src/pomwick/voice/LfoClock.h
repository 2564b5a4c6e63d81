#pragma once

#include "ovk/audio/PhaseRun.h"
#include "ovk/audio/TurnSine.h"
#include "pomwick/model/LfoParameters.h"
#include "pomwick/model/Timing.h"

#include <algorithm>
#include <cmath>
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
        rotation = {};
        held = {};
    }

    // What stays the same for a whole render call: the cycle's length in beats, the tempo, the rate,
    // the phase step of one sample and the start phase (in cycles).
    struct Step
    {
        double beats = 1.0;
        double bpm = 120.0;
        double rate = 1.0;
        double increment = 0.0;
        double offset = 0.0;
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
        float value = 0.0f;
        const bool ownPhase = !(parameters.mode == 2 && shared);
        if (parameters.on && parameters.shape == 0 && ownPhase)
            value = rotatingSine(step, parameters.unipolar);
        else if (parameters.on && parameters.shape >= 4 && ownPhase)
        {
            rotation.sinceSync = -1;
            value = heldSample(step, seed, parameters.unipolar);
        }
        else
        {
            rotation.sinceSync = -1; // the phase moves on without it
            if (parameters.on)
                value = valueAt(parameters, step, sampleRate, timing, sampleIndex, seed, shared);
        }
        move(step);
        return value;
    }

    // `count` calls of next() with the samples `firstIndex` on, their values into `out`: the shape is
    // chosen once for the run instead of every sample (the per-voice clocks' share of a voice with
    // every route on).
    void run(const LfoParameters& parameters, const Step& step, double sampleRate, const Timing& timing,
             int firstIndex, unsigned seed, bool shared, float* out, int count)
    {
        const bool ownPhase = !(parameters.mode == 2 && shared);
        if (parameters.on && parameters.shape == 0 && ownPhase)
        {
            // A stretch's first sample takes the checks (and a sync when due); the rest of the stretch,
            // up to the next sync, rotates without them.
            int i = 0;
            while (i < count)
            {
                out[i++] = rotatingSine(step, parameters.unipolar);
                move(step);
                Rotation& r = rotation;
                const int free = std::min(count - i, 256 - r.sinceSync);
                double sine = r.sine, cosine = r.cosine;
                for (int k = 0; k < free; ++k, ++i)
                {
                    auto value = static_cast<float>(sine);
                    turn(sine, cosine, r);
                    out[i] = parameters.unipolar ? (value + 1.0f) * 0.5f : value;
                    move(step);
                }
                r.sine = sine;
                r.cosine = cosine;
                r.sinceSync += std::max(free, 0);
            }
        }
        else if (parameters.on && parameters.shape >= 4 && ownPhase)
        {
            // The clock in locals, so that only the phase's additions chain one sample to the next, and
            // the held value taken anew only when the cycle changes (about 0.3 ns of a voice-sample with
            // every route on).
            rotation.sinceSync = -1;
            double p = phase;
            std::int64_t c = cycles;
            Held h = held;
            const Step s = step;
            if (parameters.unipolar)
                for (int i = 0; i < count; ++i)
                {
                    out[i] = (heldSample(p, c, s, seed, h) + 1.0f) * 0.5f;
                    move(p, c, s);
                }
            else
                for (int i = 0; i < count; ++i)
                {
                    out[i] = heldSample(p, c, s, seed, h);
                    move(p, c, s);
                }
            phase = p;
            cycles = c;
            held = h;
        }
        else
            for (int i = 0; i < count; ++i)
                out[i] = next(parameters, step, sampleRate, timing, firstIndex + i, seed, shared);
    }

    // What `count` calls of next() do to the clock, without the values (nothing reads them while no
    // voice sounds): the same phase and cycles to the last bit; the sine pair is taken from the
    // phase again at the next value (within 1e-13 of the pair rotated all along).
    void advance(const Step& step, int count)
    {
        cycles += ovk::audio::advancePhase(phase, step.increment, count);
        rotation.sinceSync = -1;
    }

    // The sample-and-hold value of a cycle: in -1..1, the same for the same seed and cycle.
    static float heldValue(unsigned seed, std::int64_t cycle);

private:
    void move(const Step& step) { move(phase, cycles, step); }
    static void move(double& phase, std::int64_t& cycles, const Step& step)
    {
        phase += step.increment;
        if (phase >= 1.0) [[unlikely]]
        {
            phase -= 1.0;
            ++cycles;
        }
    }

    // The sine shape on the clock's own phase, by rotating a sine and cosine pair one step a sample
    // instead of taking a sine per voice and sample. The pair is taken again from the phase every
    // 256 samples and whenever the step or the start phase changes, so the rounding between (under
    // 1e-13) never builds up and the phase itself stays exact.
    struct Rotation
    {
        double sine = 0.0, cosine = 1.0;
        double stepSine = 0.0, stepCosine = 1.0;
        double increment = 0.0, offset = 0.0;
        std::int32_t sinceSync = -1; // -1: to be taken from the phase
    };
    Rotation rotation;

    // The pair one step on.
    static void turn(double& sine, double& cosine, const Rotation& r)
    {
        const double turned = sine * r.stepCosine + cosine * r.stepSine;
        cosine = cosine * r.stepCosine - sine * r.stepSine;
        sine = turned;
    }

    float rotatingSine(const Step& step, bool unipolar)
    {
        Rotation& r = rotation;
        if (r.sinceSync < 0 || r.sinceSync >= 256 || step.increment != r.increment || step.offset != r.offset)
        {
            const auto now = ovk::audio::TurnSine::both(phase + step.offset);
            r.sine = now.sine;
            r.cosine = now.cosine;
            if (step.increment != r.increment || r.sinceSync < 0)
            {
                const auto turn = ovk::audio::TurnSine::both(step.increment);
                r.stepSine = turn.sine;
                r.stepCosine = turn.cosine;
            }
            r.increment = step.increment;
            r.offset = step.offset;
            r.sinceSync = 0;
        }
        auto value = static_cast<float>(r.sine);
        turn(r.sine, r.cosine, r);
        ++r.sinceSync;
        if (unipolar)
            value = (value + 1.0f) * 0.5f;
        return value;
    }

    // The sample-and-hold shape on the clock's own phase: the cycle's value is worked out when the
    // cycle (or the seed) changes, not every sample.
    struct Held
    {
        std::int64_t cycle = 0;
        unsigned seed = 0;
        float value = 0.0f;
        bool known = false;
    };
    Held held;

    float heldSample(const Step& step, unsigned seed, bool unipolar)
    {
        const float value = heldSample(phase, cycles, step, seed, held);
        return unipolar ? (value + 1.0f) * 0.5f : value;
    }
    // The bipolar value at `phase` and `cycles`, `held` kept up to date.
    static float heldSample(double phase, std::int64_t cycles, const Step& step, unsigned seed, Held& held)
    {
        const double shifted = phase + step.offset;
        // The phase and the start phase are within 0..1, so the whole cycles are the truncation (a
        // call to floor every sample was a good part of the shape).
        const std::int64_t cycle = cycles + (shifted >= 0.0 ? static_cast<std::int64_t>(shifted)
                                                            : static_cast<std::int64_t>(std::floor(shifted)));
        if (!held.known || cycle != held.cycle || seed != held.seed) [[unlikely]]
            held = {cycle, seed, heldValue(seed, cycle), true};
        return held.value;
    }
    float valueAt(const LfoParameters& parameters, const Step& step, double sampleRate, const Timing& timing,
                  int sampleIndex, unsigned seed, bool shared) const;
};
} // namespace pomwick
