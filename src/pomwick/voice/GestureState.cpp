/*
 * Follows the pad position and its mix weight through three ramps that share one length. After
 * preparation the first reading jumps straight to the parameters, so it has no glide from the
 * centre; later calls to next() move the ramps one step toward them.
 */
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
    // The first call only takes up the parameters and does not count as a step.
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
// Both tests are needed: a ramp at rest still has work to do when its parameter has just changed.
bool GestureState::settledOn(const GestureParameters& g) const
{
    // next() then changes nothing: every ramp has arrived and follows the target it already has.
    return initialised && !x.moving() && !y.moving() && !mix.moving() && x.target() == g.gestureX &&
           y.target() == g.gestureY && mix.target() == mixTarget(g);
}

void GestureState::advance(const GestureParameters& g, int count)
{
    for (int i = 0; i < count && !settledOn(g); ++i)
        next(g);
}
} // namespace pomwick
