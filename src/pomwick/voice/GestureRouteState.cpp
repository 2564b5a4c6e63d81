/*
 * Smooths seven of a voice's XY route offsets, with one ramp for each. The ramp length is set
 * first, a note start then places the ramps, and each sample moves them toward the routes passed
 * in. One flag records whether the last ramp values held anything nonzero, which lets an idle
 * voice skip the ramps.
 */
#include "pomwick/voice/GestureRouteState.h"

#include <algorithm>

namespace pomwick
{
namespace
{
bool anyNonZero(const std::array<float, 7>& values)
{
    return std::any_of(values.begin(), values.end(), [](float v) { return v != 0.0f; });
}
} // namespace

std::array<float, GestureRouteState::rampCount> GestureRouteState::fieldsOf(const GestureRouteValues& r)
{
    // The order here decides which ramp serves which value and must match the indices in
    // outputs().
    return {r.waveCutoff, r.utilityCutoff, r.wavePitch, r.objectPitch, r.position, r.tone, r.utilityLevel};
}

GestureRouteValues GestureRouteState::outputs() const
{
    GestureRouteValues r;
    r.waveCutoff = ramps[0].value();
    r.utilityCutoff = ramps[1].value();
    r.wavePitch = ramps[2].value();
    r.objectPitch = ramps[3].value();
    r.position = ramps[4].value();
    r.tone = ramps[5].value();
    r.utilityLevel = ramps[6].value();
    return r;
}

void GestureRouteState::prepare(std::int32_t rampLength)
{
    for (ovk::audio::LinearRamp& ramp : ramps)
        ramp.setLength(rampLength);
}

void GestureRouteState::reset(const GestureRouteValues& routes)
{
    const auto fields = fieldsOf(routes);
    for (std::size_t i = 0; i < rampCount; ++i)
        ramps[i].reset(fields[i]);
    active = anyNonZero(fields);
}

GestureRouteValues GestureRouteState::next(const GestureRouteValues& routes)
{
    const auto fields = fieldsOf(routes);
    // Nothing routed and nothing still settling: the common case costs one scan.
    if (!active && !anyNonZero(fields))
        return {};
    std::array<float, rampCount> values{};
    for (std::size_t i = 0; i < rampCount; ++i)
        values[i] = ramps[i].follow(fields[i]);
    // Judged on the ramp values, not the routes, so a route that drops to zero keeps ramping down.
    active = anyNonZero(values);
    return outputs();
}
} // namespace pomwick
