#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/model/ControllerParameters.h"
#include "pomwick/voice/ControllerChannel.h"
#include "pomwick/voice/ControllerValues.h"

#include <cstdint>

namespace pomwick
{
// A voice's pressure (channel or polyphonic) to the Wave filter, mod-wheel vibrato and expression
// gain, each followed through a short ramp so that controller steps do not click.
class ControllerVoice
{
public:
    void prepare(double sampleRate, std::int32_t rampLength);
    void start(const ControllerParameters& parameters, const ControllerChannel& channel);
    // `sharedPhase` is the instrument's vibrato phase, used by the "Continuous" wheel movement.
    ControllerValues next(const ControllerParameters& parameters, const ControllerChannel& channel,
                          double sharedPhase);

    // True when next() would give the same values all through a render call: every ramp stands at
    // what it follows and the vibrato has no depth, so only the phase moves. Controllers change
    // between render calls only, so a voice found steady at a call's start stays steady to its end.
    bool steady(const ControllerParameters& parameters, const ControllerChannel& channel) const;
    // next() for `samples` samples of a steady voice: the values of every one of them, the phase
    // moved as far as `samples` calls would move it.
    ControllerValues nextSteady(const ControllerParameters& parameters, const ControllerChannel& channel,
                                int samples);

    void setPolyphonicPressure(float value) { polyphonic = value; }
    float polyphonicPressure() const { return polyphonic; }
    // A fast release holds the expression gain where it stands for the rest of the note.
    void freezeExpressionGain();
    bool expressionFrozen() const { return frozen; }

private:
    float pressureTarget(const ControllerParameters& parameters, const ControllerChannel& channel) const;
    float gainTarget(const ControllerParameters& parameters, const ControllerChannel& channel) const;
    ControllerValues valuesFor(const ControllerParameters& parameters, const ControllerChannel& channel,
                               float pressureNow) const;
    void advancePhase(const ControllerParameters& parameters, int samples);

    double rate = 48000.0;
    float polyphonic = 0.0f;
    float frozenGain = 1.0f;
    bool frozen = false;
    double phase = 0.0;
    // The vibrato phase's step for the wheel rate it was worked out for (a division per sample
    // otherwise).
    float stepFor = -1.0f;
    double phaseStep = 0.0;
    ovk::audio::LinearRamp pressure, vibratoDepth, expressionGain;
};
} // namespace pomwick
