#pragma once

#include "pomwick/scene/CueFrame.h"
#include "pomwick/scene/GesturePose.h"

#include <cstdint>

namespace pomwick::scene
{
// The mascot's gesture while an object cue sounds, as a pure function of the cue: it walks from
// (startX, startY) to the object and pecks it, or pulls and tears a strip of tape, then walks home.
// `length` is the object's sound in seconds; one that is not positive gives no swing.
GesturePose gesturePose(const CueFrame& cue, int object, double length, float startX, float startY);

// The gesture of one audition: waits for its cue, follows it while it sounds and goes back to rest
// when it stops or a newer cue is reported.
class GesturePlayback
{
public:
    enum State : int
    {
        idle = 0,
        waiting = 1,
        playing = 2
    };

    void observe(const CueFrame& cue);
    // Back to idle with the rest pose.
    void stop();

    int state = idle;
    std::uint32_t cueId = 0;
    int object = 0;
    double length = 0.0;
    GesturePose start{};
    GesturePose current{};
};
} // namespace pomwick::scene
