#pragma once

#include "pomwick/model/Sketch.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace pomwick::ui
{
// The sketch being drawn by one pointer gesture: a copy of the sound's sketch taken at the press,
// changed point by point and sent to the processor once, at the release. Positions are scene units
// on the chalkboard's drawing plane; `board` is the chalkboard in the same units.
struct SketchStroke
{
    Sketch buffer;
    bool penLift = true;                          // the next point starts a new stroke
    bool changed = false;                         // the buffer differs from the sketch copied at the press
    bool sketching = false;                       // a sketch gesture is in progress
    bool eraseMode = false;                       // the Erase tool is chosen
    Sketch moveBase;                              // the buffer when a move began
    std::optional<juce::Point<float>> moveOrigin; // where a move began; engaged while it runs

    static constexpr float spacing = 0.006f; // the least distance (|dx| + |dy|) between drawn points
    static constexpr float spacingTolerance = 1.0e-5f;
    static constexpr float eraseRadius = 14.0f; // scene units

    // Starts a gesture on `current`: a move when asked for and there is something to move.
    void begin(const Sketch& current, bool move, juce::Point<float> at);
    // Adds the point under `d` or, in erase mode, rubs out the points near it.
    void drawPoint(juce::Point<float> d, juce::Rectangle<float> board);
    // Moves the whole drawing with the pointer, keeping it inside the unit square.
    void moveSketch(juce::Point<float> d, juce::Rectangle<float> board);
    // Ends the gesture; abandoning it leaves nothing to send.
    void end();
    void abandon();
};

// Where a point on the board puts the XY pad, in "gestureX" and "gestureY" units (0..100, up is high),
// `pad` being the pad's area (padArea); beyond it the values stay at its edges.
juce::Point<float> padPosition(juce::Point<float> d, juce::Rectangle<float> pad);

// The part of the board the XY pad's puck moves over: the frame's opening (scene units; the board
// itself when there is no frame) less the puck's reach, so that the whole puck stays in view at the
// pad's edges.
juce::Rectangle<float> padArea(juce::Rectangle<float> opening);
inline constexpr float puckReach = 15.0f; // the cross's arms (14) and the smoothing of their ends

// Whether the sound's XY pad is played by hand, so that the board is the pad: an assignment or a
// destination is set and the gesture input is "Play XY".
bool xyPadPlayed(float assignment, float xTarget, float yTarget, float input);

// Whether a point lies on the board: left and top edges inside, right and bottom outside.
bool onBoard(juce::Point<float> d, juce::Rectangle<float> board);
} // namespace pomwick::ui
