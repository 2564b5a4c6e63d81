#pragma once

#include "pomwick/scene/ExchangePose.h"

namespace pomwick::scene
{
// The pose of the slate exchange: the mascot and how far the old wave is wiped and the new drawn.
struct SlatePose
{
    ExchangePose pose{};
    float wipe = 0.0f; // 0..1
    float draw = 1.0f; // 0..1
    int fromWave = 0;  // Wave-source menu ids
    int toWave = 0;
    bool running = false;

    bool operator==(const SlatePose&) const = default;
};
} // namespace pomwick::scene
