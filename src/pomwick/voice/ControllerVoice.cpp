#include "pomwick/voice/ControllerVoice.h"

#include "ovk/audio/TurnSine.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace pomwick
{
namespace
{
float depthOf(const ControllerParameters& parameters, const ControllerChannel& channel)
{
    return std::clamp(parameters.wheelVibrato, 0.0f, 100.0f) / 100.0f * channel.wheel; // cents to semitones
}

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
    pressure.reset(parameters.pressureMode == 1 ? 0.0f : channel.pressure);
    vibratoDepth.reset(depthOf(parameters, channel));
    expressionGain.reset(gainOf(parameters, channel));
}

ControllerValues ControllerVoice::next(const ControllerParameters& parameters,
                                       const ControllerChannel& channel, double sharedPhase)
{
    ControllerValues values;
    values.pressure = pressure.follow(parameters.pressureMode == 1 ? polyphonic : channel.pressure);
    const float depth = vibratoDepth.follow(depthOf(parameters, channel));
    values.expressionGain = expressionGain.follow(frozen ? frozenGain : gainOf(parameters, channel));
    values.wheel = channel.wheel;
    values.expression = channel.expression;
    values.pressureCutoff = values.pressure * std::clamp(parameters.pressureCutoff, 0.0f, 5.0f);
    if (depth != 0.0f)
    {
        const double phi = parameters.wheelPhase == 1 ? sharedPhase : phase;
        values.vibrato = depth * static_cast<float>(ovk::audio::TurnSine::sine(phi));
    }
    if (parameters.wheelRate != stepFor)
    {
        stepFor = parameters.wheelRate;
        phaseStep = std::clamp(static_cast<double>(parameters.wheelRate), 0.1, 12.0) / rate;
    }
    phase += phaseStep;
    if (phase >= 1.0)
        phase -= 1.0;
    return values;
}

void ControllerVoice::freezeExpressionGain()
{
    frozenGain = expressionGain.value();
    frozen = true;
}
} // namespace pomwick
