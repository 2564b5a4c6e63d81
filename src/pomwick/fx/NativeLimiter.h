#pragma once

#include "ovk/audio/LinearRamp.h"
#include "ovk/ceiling/CeilingLimiterCore.h"
#include "pomwick/model/LimiterParameters.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pomwick
{

// The output sample-peak limiter: up to 24 dB of drive into a 1.5 ms look-ahead ceiling. On and
// off crossfade over 5 ms between the limited signal and the dry signal delayed by the same
// look-ahead, so the latency never changes.
class NativeLimiter
{
public:
    // Allocates; never call on the audio thread.
    void prepare(double rate);
    void reset() noexcept;

    // Once per sub-block, before processing it.
    void configure(bool on, const LimiterParameters& parameters) noexcept;
    // One stereo sample in place.
    void process(float& left, float& right) noexcept;
    // process() for `count` samples of each channel in place; returns the largest meter() of them
    // (0 when none was above 0) and leaves meter() at the last one's.
    float processRun(float* left, float* right, int count) noexcept;
    // What process() does to `count` samples of silence once the limiter has rested in silence for a
    // while: nothing but its positions move (no notes cost next to nothing). Then true, and the
    // samples are left as they are; otherwise false, and nothing happened.
    bool passSilence(const float* left, const float* right, int count) noexcept;

    int lookAhead() const noexcept { return look; }
    // Gain reduction in dB of the last sample (240 when a non-silent input was silenced).
    float meter() const noexcept { return reduction; }

private:
    struct Ring
    {
        std::vector<float> values;
        float push(float x, std::size_t position, std::size_t delay, std::size_t mask) noexcept
        {
            values[position] = x;
            return values[(position - delay) & mask];
        }
    };

    // processRun() of at most `chunk` samples, stage by stage. Takes the smaller of `smallest` and
    // each sample's share of the level let through, (j + e f g) / k (infinity when there was no level
    // at all), and leaves the last sample's share in `last`.
    static constexpr int chunk = 64;
    void limitChunk(float* left, float* right, int count, float& smallest, float& last) noexcept;
    static float reductionOf(float passed) noexcept;

    ovk::ceiling::CeilingLimiterCore core;
    int look = 72;
    std::array<Ring, 4> rings{}; // dry left, dry right, driven left, driven right
    std::size_t ringPosition = 0;
    std::size_t ringMask = 0;
    ovk::audio::LinearRamp drive, ceiling, onOff;
    float appliedRelease = 100.0f;
    float reduction = 0.0f;
    bool started = false;
    // Samples processed in a row whose input was exactly +0 on both sides.
    std::int64_t silentRun = 0;
};

} // namespace pomwick
