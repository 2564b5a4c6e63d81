#pragma once

namespace pomwick::tape
{
struct Point
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Point&) const = default;
};

// The tape dispenser's animation state, handed over by the editor each frame.
struct State
{
    bool shown = false;
    bool attached = false; // the free end is held by the mascot's beak
    bool torn = false;     // torn off at the cutting edge
    float curl = 0.0f;     // total bend of the torn piece in radians, over its 24 segments
    float pieceAlpha = 0.0f;
};
} // namespace pomwick::tape
