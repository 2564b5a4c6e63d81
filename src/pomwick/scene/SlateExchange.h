#pragma once

#include "pomwick/scene/SlatePose.h"

#include <array>

namespace pomwick::scene
{
// The slate exchange: the mascot walks to the chalk slate, wipes the old wave off, draws the new one
// and walks back. Its controller reads and writes the members; `pose` is a pure function of them.
class SlateExchange
{
public:
    static constexpr float speed = 0.7f; // timeline units per second
    static constexpr std::array<float, 6> phaseDurations{0.22f, 0.22f, 0.6f, 0.7f, 0.46f, 0.12f};
    static constexpr float walkingSpeed = 520.0f; // stage units per timeline unit

    // Starts an exchange from `start` (else from where the slate's own exchange stands, else from
    // rest); under reduced motion only marks the choice due and applied.
    void request(int fromWaveId, int toWaveId, bool reducedMotion, const ExchangePose* start);
    SlatePose pose() const;

    // The timeline position where the first `phases` phases of the running request end.
    float until(int phases) const;

    ExchangePose from{};
    std::array<float, 6> durations = phaseDurations;
    float elapsed = 0.0f;
    int fromWave = 0;
    int toWave = 0;
    bool running = false;
    bool due = false;
    bool applied = false;
};
} // namespace pomwick::scene
