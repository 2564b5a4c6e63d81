#pragma once

#include "pomwick/scene/ExchangePose.h"

namespace pomwick::scene
{
// The pose of the gesture playback: the mascot pecking the sound object or pulling tape.
struct GesturePose
{
    ExchangePose pose{};
    float headY = places::restHeadY; // the head's height relative to the mascot's body
    float tapeTear = 0.0f;           // 0..1.1, how far a torn strip has fallen
    bool tapePulling = false;
    bool tapeTorn = false;

    bool operator==(const GesturePose&) const = default;
};
} // namespace pomwick::scene
