#pragma once

#include "pomwick/scene/ExchangePose.h"

#include <array>

namespace pomwick::scene
{
// The drawer exchange: the mascot walks to the junk drawer, puts the current sound object away,
// takes the new one out and walks back; or, in settle mode, eases from where it stands to rest.
// Its controller sets the members; `pose` is a pure function of them.
class Exchange
{
public:
    enum Mode : int
    {
        idle = 0,
        drawer = 1,
        settle = 2
    };

    static constexpr float speed = 0.7f; // timeline units per second
    static constexpr std::array<float, 6> durations{0.12f, 0.4f, 0.2f, 0.65f, 0.45f, 0.15f};
    static constexpr float outgoingShare = 0.3f; // of phase 3: the old object flies into the drawer
    static constexpr float incomingShare = 0.35f;
    static constexpr float settleSeconds = 0.12f;
    static constexpr float outgoingArc = 32.0f;
    static constexpr float incomingArc = 45.0f;
    // Where the new object leaves the drawer and the staged choice becomes the sound.
    static constexpr float handOver = 0.12f + 0.4f + 0.2f + 0.3f;
    static constexpr float length = 0.12f + 0.4f + 0.2f + 0.65f + 0.45f + 0.15f;

    ExchangePose pose() const;

    ExchangePose from{};
    float elapsed = 0.0f; // timeline units in drawer mode, seconds in settle mode
    int mode = idle;
    int outgoingIndex = -1;
};
} // namespace pomwick::scene
