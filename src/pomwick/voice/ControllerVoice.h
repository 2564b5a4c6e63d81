#pragma once

#include "pomwick/core/ControllerParameters.h"
#include "pomwick/voice/ControllerChannel.h"
#include "pomwick/voice/ControllerValues.h"

#include <cstdint>

namespace pomwick
{
// A voice's pressure, mod-wheel vibrato and expression. Neutral for now: it passes the channel's
// controllers through and neither filters, bends nor scales the voice.
class ControllerVoice
{
public:
    void prepare(double sampleRate, std::int32_t rampLength)
    {
        rate = sampleRate;
        ramp = rampLength;
    }
    void start(const ControllerParameters&, const ControllerChannel&)
    {
        polyphonic = 0.0f;
        frozen = false;
    }
    ControllerValues next(const ControllerParameters& parameters, const ControllerChannel& channel, double)
    {
        ControllerValues values;
        values.pressure = parameters.pressureMode == 1 ? polyphonic : channel.pressure;
        values.wheel = channel.wheel;
        values.expression = channel.expression;
        return values;
    }

    void setPolyphonicPressure(float value) { polyphonic = value; }
    float polyphonicPressure() const { return polyphonic; }
    // A fast release holds the expression gain where it stands for the rest of the note.
    void freezeExpressionGain() { frozen = true; }
    bool expressionFrozen() const { return frozen; }

private:
    double rate = 48000.0;
    std::int32_t ramp = 240;
    float polyphonic = 0.0f;
    bool frozen = false;
};
} // namespace pomwick
