#pragma once

#include "ovk/audio/InterpolatingDelayLine.h"
#include "ovk/audio/LinearRamp.h"
#include "pomwick/model/PerformanceDelayParameters.h"

namespace pomwick
{

// A stereo delay of up to 2 s with cross-coupled feedback (each line is fed by the other line's
// output, so echoes swap sides) and an optional ping-pong input (the mono sum enters the left line
// alone). A new delay time is reached by a 5 ms crossfade between two read positions, never by
// sweeping the read position, so it makes no pitch glide.
class PerformanceDelay
{
public:
    // Sizes and clears the lines (allocates) and jumps every setting to `parameters`.
    void prepare(double rate, const PerformanceDelayParameters& parameters);
    void setParameters(const PerformanceDelayParameters& parameters) noexcept;
    void process(float inLeft, float inRight, float& outLeft, float& outRight) noexcept;
    // process() for up to `count` (at most longestRun) successive samples while no setting or time
    // moves; returns how many it did (0 when something moves, or the delay is shorter than 3 samples).
    int processRun(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                   int count) noexcept;
    static constexpr int longestRun = 128;

    // Empties both lines and lands on the target time with no crossfade running.
    void clear() noexcept;

    // With both lines silent (holdsSilence(), a scan too long for every block), true when silent
    // samples would come out silent and leave the lines silent: no time crossfade, settings settled.
    bool restsInSilence() const noexcept;
    bool holdsSilence() const noexcept { return line1.holdsSilence() && line2.holdsSilence(); }
    // What process() does over `count` silent samples while restsInSilence().
    void rest(int count) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    float currentTime() const noexcept { return currentMs; }

private:
    // The read positions of the current and the next time, kept while the times hold still.
    void retap() noexcept;

    ovk::audio::InterpolatingDelayLine line1, line2;
    float sampleRate = 48000.0f;
    float currentMs = 187.5f, nextMs = 187.5f, targetMs = 187.5f;
    ovk::audio::InterpolatingDelayLine::Tap currentTap, nextTap;
    int crossfadeCounter = 0;
    int crossfadeLength = 240;
    ovk::audio::LinearRamp mix, feedback, pingPong;
    bool prepared = false;
};

} // namespace pomwick
