#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/model/GestureParameters.h"
#include "pomwick/voice/GestureRouting.h"

#include <cstdint>

namespace pomwick
{
// The XY pad of the instrument: its position, followed through short ramps, and how much of it
// replaces the sketch point (all while the pad plays, nothing otherwise).
class GestureState
{
public:
    struct Reading
    {
        GesturePosition position;
        float mix = 0.0f;
    };

    // Idle: the pad at the centre, mixing nothing, until the first reading takes the parameters.
    void prepare(std::int32_t rampLength);
    // The pad as it stands, without advancing; used at note start.
    Reading current(const GestureParameters& parameters);
    // Advances one sample toward the parameters.
    Reading next(const GestureParameters& parameters);
    // What `count` calls of next() do, without the readings; settled, it stops early.
    void advance(const GestureParameters& parameters, int count);

private:
    void initialise(const GestureParameters& parameters);
    bool settledOn(const GestureParameters& parameters) const;
    Reading reading() const { return {{x.value(), y.value()}, mix.value()}; }

    ovk::audio::LinearRamp x, y, mix;
    bool initialised = false;
};
} // namespace pomwick
