#include "pomwick/voice/GestureState.h"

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
    x.length = y.length = mix.length = rampLength;
    x.jumpTo(0.5f);
    y.jumpTo(0.5f);
    mix.jumpTo(0.0f);
    initialised = false;
}

void GestureState::initialise(const GestureParameters& g)
{
    x.jumpTo(g.gestureX);
    y.jumpTo(g.gestureY);
    mix.jumpTo(mixTarget(g));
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
    x.next(g.gestureX);
    y.next(g.gestureY);
    mix.next(mixTarget(g));
    return reading();
}
} // namespace pomwick
