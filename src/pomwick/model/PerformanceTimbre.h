#pragma once

namespace pomwick
{
// How the played note and velocity move the Wave cutoff.
struct PerformanceTimbre
{
    float bodyKeyTracking = 0.0f;    // -1..1: octaves of cutoff per octave played away from note 60
    float bodyVelocityCutoff = 0.0f; // 0..5: octaves a note at velocity 0 closes the cutoff

    // The cutoff moved by key tracking, velocity and further `octaves`; unchanged (even outside the
    // filter's range) when nothing moves it, else kept within 20..20,000 Hz.
    float cutoffHz(float cutoff, int note, float velocity, float octaves) const;

    bool operator==(const PerformanceTimbre&) const = default;
};
} // namespace pomwick
