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
        const Kind kind = kindOf(parameters, shared);
        if (kind == Kind::sine)
            value = rotatingSine(step, parameters.unipolar);
        else if (kind == Kind::held)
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
        const Kind kind = kindOf(parameters, shared);
        if (kind == Kind::sine)
            runLanes(out, count, SineLane(*this, step, parameters.unipolar));
        else if (kind == Kind::held)
            runLanes(out, count, HeldLane(*this, step, seed, parameters.unipolar));
        else
            for (int i = 0; i < count; ++i)
                out[i] = next(parameters, step, sampleRate, timing, firstIndex + i, seed, shared);
    }

    // run() for two clocks at once, `a`'s values into `outA` and `b`'s into `outB`: each clock's steps
    // only wait on its own, so in one loop the two chains overlap where two loops ran them one after
    // the other (a voice's two LFOs: about 0.6 ns of a voice-sample with every route on). The same
    // values as two calls of run().
    static void runBoth(LfoClock& a, const LfoParameters& parametersA, const Step& stepA, unsigned seedA,
                        LfoClock& b, const LfoParameters& parametersB, const Step& stepB, unsigned seedB,
                        double sampleRate, const Timing& timing, int firstIndex, bool shared, float* outA,
                        float* outB, int count)
    {
        const Kind kindA = kindOf(parametersA, shared), kindB = kindOf(parametersB, shared);
        const auto withB = [&](auto laneA)
        {
            if (kindB == Kind::sine)
                runLanes(outA, outB, count, laneA, SineLane(b, stepB, parametersB.unipolar));
            else
                runLanes(outA, outB, count, laneA, HeldLane(b, stepB, seedB, parametersB.unipolar));
        };
        if (kindA == Kind::other || kindB == Kind::other)
        {
            a.run(parametersA, stepA, sampleRate, timing, firstIndex, seedA, shared, outA, count);
            b.run(parametersB, stepB, sampleRate, timing, firstIndex, seedB, shared, outB, count);
        }
        else if (kindA == Kind::sine)
            withB(SineLane(a, stepA, parametersA.unipolar));
        else
            withB(HeldLane(a, stepA, seedA, parametersA.unipolar));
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
    // The shapes a run takes sample by sample with the clock in locals: the sine and the
    // sample-and-hold on the clock's own phase; the others take next() every sample.
    enum class Kind
    {
        sine,
        held,
        other
    };
    static Kind kindOf(const LfoParameters& parameters, bool shared)
    {
        const bool ownPhase = !(parameters.mode == 2 && shared);
        if (parameters.on && parameters.shape == 0 && ownPhase)
            return Kind::sine;
        if (parameters.on && parameters.shape >= 4 && ownPhase)
            return Kind::held;
        return Kind::other;
    }

    // The sine's samples: a sample due a sync (the run's first when the step changed, and every
    // 256th) takes rotatingSine with its checks; the others only rotate the pair.
    class SineLane
    {
    public:
        SineLane(LfoClock& owner, const Step& clockStep, bool unipolarValues)
            : clock(owner),
              step(clockStep),
              unipolar(unipolarValues)
        {
            load();
            const Rotation& r = clock.rotation;
            if (clockStep.increment != r.increment || clockStep.offset != r.offset)
                sinceSync = -1;
        }
        float next()
        {
            if (sinceSync < 0 || sinceSync >= 256) [[unlikely]]
            {
                store();
                const float value = clock.rotatingSine(step, unipolar);
                clock.move(step);
                load();
                return value;
            }
            const auto value = static_cast<float>(sine);
            turn(sine, cosine, clock.rotation);
            ++sinceSync;
            move(phase, cycles, step);
            return unipolar ? (value + 1.0f) * 0.5f : value;
        }
        void store()
        {
            clock.rotation.sine = sine;
            clock.rotation.cosine = cosine;
            clock.rotation.sinceSync = sinceSync;
            clock.phase = phase;
            clock.cycles = cycles;
        }

    private:
        void load()
        {
            sine = clock.rotation.sine;
            cosine = clock.rotation.cosine;
            sinceSync = clock.rotation.sinceSync;
            phase = clock.phase;
            cycles = clock.cycles;
        }
        LfoClock& clock;
        const Step step;
        const bool unipolar;
        double sine = 0.0, cosine = 1.0, phase = 0.0;
        std::int64_t cycles = 0;
        std::int32_t sinceSync = -1;
    };

    // The sample-and-hold's samples: only the phase's additions chain one sample to the next, and
    // the held value is taken anew only when the cycle changes.
    class HeldLane
    {
    public:
        HeldLane(LfoClock& owner, const Step& clockStep, unsigned clockSeed, bool unipolarValues)
            : clock(owner),
              step(clockStep),
              seed(clockSeed),
              unipolar(unipolarValues),
              phase(owner.phase),
              cycles(owner.cycles),
              held(owner.held)
        {
            owner.rotation.sinceSync = -1;
        }
        float next()
        {
            const float value = heldSample(phase, cycles, step, seed, held);
            move(phase, cycles, step);
            return unipolar ? (value + 1.0f) * 0.5f : value;
        }
        void store()
        {
            clock.phase = phase;
            clock.cycles = cycles;
            clock.held = held;
        }

    private:
        LfoClock& clock;
        const Step step;
        const unsigned seed;
        const bool unipolar;
        double phase;
        std::int64_t cycles;
        Held held;
    };

    template<typename Lane>
    static void runLanes(float* out, int count, Lane lane)
    {
        for (int i = 0; i < count; ++i)
            out[i] = lane.next();
        lane.store();
    }
    template<typename LaneA, typename LaneB>
    static void runLanes(float* outA, float* outB, int count, LaneA laneA, LaneB laneB)
    {
        for (int i = 0; i < count; ++i)
        {
            outA[i] = laneA.next();
            outB[i] = laneB.next();
        }
        laneA.store();
        laneB.store();
    }

    float valueAt(const LfoParameters& parameters, const Step& step, double sampleRate, const Timing& timing,
                  int sampleIndex, unsigned seed, bool shared) const;
};
} // namespace pomwick
