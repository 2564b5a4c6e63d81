#pragma once

#include "pomwick/core/GestureParameters.h"
#include "pomwick/voice/GestureRouting.h"

#include <cstdint>

namespace pomwick
{
// The XY pad of the instrument: its smoothed position and how much it replaces the sketch point.
// Neutral for now: the pad stands where the parameters put it and never mixes in.
class GestureState
{
public:
    struct Reading
    {
        GesturePosition position;
        float mix = 0.0f;
    };

    void prepare(std::int32_t rampLength)
    {
        ramp = rampLength;
        initialised = false;
    }
    Reading current(const GestureParameters& parameters) const
    {
        return {{parameters.gestureX, parameters.gestureY}, 0.0f};
    }
    Reading next(const GestureParameters& parameters)
    {
        initialised = true;
        return current(parameters);
    }

private:
    std::int32_t ramp = 240;
    bool initialised = false;
};
} // namespace pomwick
