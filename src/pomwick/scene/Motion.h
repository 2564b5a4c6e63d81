#pragma once

#include "pomwick/stage/Settings.h"

namespace pomwick::scene
{
// The easing of the ten stage parts toward the settings a frame asks for. Hidden parts fade out
// rather than vanish; with a solo part only it, its descendants and the mascot stay opaque.
class Motion
{
public:
    stage::Settings resolve(const stage::Settings& targets, int solo, float dt, bool immediate,
                            bool reducedMotion);

private:
    stage::Settings settings{};
    bool initialised = false;
};
} // namespace pomwick::scene
