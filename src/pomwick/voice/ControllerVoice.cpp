/*
 * Turns a channel's controllers and a note's own pressure into one voice's values. Starting a note
 * sets three ramps straight to their first targets; each further sample works the targets out
 * again and follows them, with the vibrato read from a phase counted in turns. When nothing but
 * that phase would move, a whole stretch can be answered at once. The sample rate and ramp length
 * come from prepare, which therefore belongs before the first note.
 */
#include "pomwick/voice/ControllerVoice.h"

#include "ovk/audio/PhaseRun.h"
#include "ovk/audio/TurnSine.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pomwick
{
namespace
{
// A setting of 50 cents with the wheel at 0.5 gives 0.25 semitones.
float depthOf(const ControllerParameters& parameters, const ControllerChannel& channel)
{
    return std::clamp(parameters.wheelVibrato, 0.0f, 100.0f) / 100.0f * channel.wheel; // cents to semitones
}

// The depth blends between no effect and the full controller: expression 0.5 gives 0.75 at depth
// 0.5 and 1 at depth 0.
float gainOf(const ControllerParameters& parameters, const ControllerChannel& channel)
{
    return (channel.expression - 1.0f) * std::clamp(parameters.expressionDepth, 0.0f, 1.0f) + 1.0f;
}
} // namespace

void ControllerVoice::prepare(double sampleRate, std::int32_t rampLength)
{
    rate = sampleRate;
    stepFor = -1.0f; // the step follows the rate
    for (auto* ramp : {&pressure, &vibratoDepth, &expressionGain})
        ramp->setLength(rampLength);
}

void ControllerVoice::start(const ControllerParameters& parameters, const ControllerChannel& channel)
{
    polyphonic = 0.0f;
    frozen = false;
    phase = 0.0;
    // The note's own pressure was cleared above, so in mode 1 the ramp starts at zero whatever the
    // channel holds.
    pressure.reset(parameters.pressureMode == 1 ? 0.0f : channel.pressure);
    vibratoDepth.reset(depthOf(parameters, channel));
    expressionGain.reset(gainOf(parameters, channel));
}

float ControllerVoice::pressureTarget(const ControllerParameters& parameters,
                                      const ControllerChannel& channel) const
{
    return parameters.pressureMode == 1 ? polyphonic : channel.pressure;
}

float ControllerVoice::gainTarget(const ControllerParameters& parameters,
                                  const ControllerChannel& channel) const
{
    return frozen ? frozenGain : gainOf(parameters, channel);
}

// Leaves the vibrato at 0 and the gain at 1 for the caller to fill in.
ControllerValues ControllerVoice::valuesFor(const ControllerParameters& parameters,
                                            const ControllerChannel& channel, float pressureNow) const
{
    ControllerValues values;
    values.pressure = pressureNow;
    values.wheel = channel.wheel;
    values.expression = channel.expression;
    values.pressureCutoff = values.pressure * std::clamp(parameters.pressureCutoff, 0.0f, 5.0f);
    return values;
}

void ControllerVoice::advancePhase(const ControllerParameters& parameters, int samples)
{
    if (parameters.wheelRate != stepFor)
    {
        stepFor = parameters.wheelRate;
        // Turns per sample: 6 Hz at 48 kHz is 0.000125.
        phaseStep = std::clamp(static_cast<double>(parameters.wheelRate), 0.1, 12.0) / rate;
    }
    // Where sample-by-sample steps would land it, to the bit.
    ovk::audio::advancePhase(phase, phaseStep, samples);
}

ControllerValues ControllerVoice::next(const ControllerParameters& parameters,
                                       const ControllerChannel& channel, double sharedPhase)
{
    ControllerValues values =
        valuesFor(parameters, channel, pressure.follow(pressureTarget(parameters, channel)));
    const float depth = vibratoDepth.follow(depthOf(parameters, channel));
    values.expressionGain = expressionGain.follow(gainTarget(parameters, channel));
    if (depth != 0.0f)
    {
        const double phi = parameters.wheelPhase == 1 ? sharedPhase : phase;
        values.vibrato = depth * static_cast<float>(ovk::audio::TurnSine::sine(phi));
    }
    // The phase also moves while there is no depth or the shared phase is read, so raising the
    // wheel joins a vibrato already under way.
    advancePhase(parameters, 1);
    return values;
}

bool ControllerVoice::steady(const ControllerParameters& parameters, const ControllerChannel& channel) const
{
    const auto stands = [](const ovk::audio::LinearRamp& ramp, float target)
    { return !ramp.moving() && ramp.target() == target; };
    // A vibrato of constant depth does not count as steady, because its sine still changes; both
    // the ramp and its target have to be zero.
    return stands(pressure, pressureTarget(parameters, channel)) && stands(vibratoDepth, 0.0f) &&
           depthOf(parameters, channel) == 0.0f && stands(expressionGain, gainTarget(parameters, channel));
}

ControllerValues ControllerVoice::nextSteady(const ControllerParameters& parameters,
                                             const ControllerChannel& channel, int samples)
{
    // Reads the ramps without moving them, which matches next() only after steady() has returned
    // true.
    ControllerValues values = valuesFor(parameters, channel, pressure.value());
    values.expressionGain = expressionGain.value();
    advancePhase(parameters, samples);
    return values;
}

void ControllerVoice::freezeExpressionGain()
{
    // Taken from the ramp and not from the controller, so freezing in the middle of a ramp causes
    // no jump. gainTarget() then returns it until the next start().
    frozenGain = expressionGain.value();
    frozen = true;
}
} // namespace pomwick
