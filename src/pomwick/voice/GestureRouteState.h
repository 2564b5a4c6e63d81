#pragma once

#include "ovk/audio/LinearRamp.h"
#include "pomwick/voice/GestureRouting.h"

#include <array>
#include <cstdint>

namespace pomwick
{
// A voice's smoothing of its XY routes: the cutoffs, pitches, position, tone and Utility level
// follow the routes through short ramps. The blend and object depth are left to the voice's own
// ramps and read 0 here.
class GestureRouteState
{
public:
    void prepare(std::int32_t rampLength);
    // Stands at `routes` at once; used at note start.
    void reset(const GestureRouteValues& routes);
    // Advances one sample toward `routes`.
    GestureRouteValues next(const GestureRouteValues& routes);
    // Nothing routed is still settling: next() with no routes gives no routes and changes nothing.
    bool settled() const { return !active; }

private:
    static constexpr std::size_t rampCount = 7;
    static std::array<float, rampCount> fieldsOf(const GestureRouteValues& routes);
    GestureRouteValues outputs() const;

    std::array<ovk::audio::LinearRamp, rampCount> ramps{};
    bool active = false;
};
} // namespace pomwick
