#include "pomwick/voice/GestureState.h"

#include <initializer_list>

namespace pomwick
{
namespace
{
float mixTarget(const GestureParameters& g)
{
    return g.gestureInput && gestureInUse(g) ? 1.0f : 0.0f;
}
} // namespace

void GestureState::prepare(std::int32_t rampLength)
{
    for (auto* ramp : {&x, &y, &mix})
        ramp->setLength(rampLength);
    x.reset(0.5f);
    y.reset(0.5f);
    mix.reset(0.0f);
    initialised = false;
}

void GestureState::initialise(const GestureParameters& g)
{
    x.reset(g.gestureX);
    y.reset(g.gestureY);
    mix.reset(mixTarget(g));
    initialised = true;
}

GestureState::Reading GestureState::current(const GestureParameters& g)
{
    if (!initialised)
        initialise(g);
    return reading();
}

GestureState::Reading GestureState::next(const GestureParameters& g)
{
    if (!initialised)
    {
        initialise(g);
        return reading();
    }
    x.follow(g.gestureX);
    y.follow(g.gestureY);
    mix.follow(mixTarget(g));
    return reading();
}
} // namespace pomwick
