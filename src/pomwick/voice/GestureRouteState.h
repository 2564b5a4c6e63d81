#pragma once

#include "pomwick/voice/GestureRouting.h"

namespace pomwick
{
// A voice's smoothing of its XY routes. Neutral for now: the routes pass as they are.
class GestureRouteState
{
public:
    void reset(const GestureRouteValues& routes)
    {
        last = routes;
        last.blend = last.objectDepth = 0.0f;
    }
    GestureRouteValues next(const GestureRouteValues& routes)
    {
        reset(routes);
        return last;
    }

private:
    GestureRouteValues last;
};
} // namespace pomwick
