#pragma once

#include "pomwick/model/Sketch.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>

namespace pomwick
{
struct Patch;
struct Source;
struct SoundSnapshot;
} // namespace pomwick

namespace pomwick::ui
{
// Everything the chalkboard's picture shows, gathered by the editor once per frame. The board is in
// scene units; `sketch` is the stroke being drawn while `sketching`, else the sound's sketch.
struct BoardPicture
{
    juce::Rectangle<float> area{38.0f, 358.0f, 1104.0f, 224.0f};
    // What the board's frame leaves open of it, in scene units (empty: the whole area).
    juce::Rectangle<float> opening;
    const Sketch* sketch = nullptr;
    std::shared_ptr<const Source> source;
    int material = -1; // the drawer object 0..8 whose chalk the board writes in; anything else: none
    std::int32_t rootNote = 48;
    bool fixedPitch = false;
    bool waveLayer = false;
    bool bendsNotes = false;

    // Control values.
    float sketchPitch = 0.0f;
    float assignment = 0.0f;
    float xTarget = 0.0f;
    float yTarget = 0.0f;
    float input = 0.0f;
    float padX = 50.0f;
    float padY = 50.0f;

    // The presented frame of the instrument.
    int soundingVoices = 0;
    juce::Point<float> performed{0.0f, 0.5f};
    bool pendingRepeat = false;

    // The presentation's mood and press.
    float level = 0.0f;
    float phase = 0.0f;
    float press = 0.0f;
    float attack = 0.0f;

    bool sketching = false;
    bool eraseMode = false;
    bool reducedMotion = false;
    bool dropArmed = false;

    // Fills the sound's part: the source, the material, the root note and the patch's flags.
    void takePatch(const Patch& patch);
    // Fills the sound's part and the control values the board shows from a whole sound (an id that
    // is not found reads 0).
    void takeSound(const SoundSnapshot& sound);

    bool padActive() const;
    // Where the puck moves: the pad's area inside the frame's opening (padArea).
    juce::Rectangle<float> pad() const;
    // Whether the board's vertical axis means pitch.
    bool pitchAxis() const;
    // How much the chalk wobbles with the sound: 0 while drawing, and 0 below `stillBelow`.
    float liveliness() const;
    static constexpr float stillBelow = 1.0e-3f;
    // A 64-bit key over every input of the picture; equal keys draw the same picture.
    std::uint64_t key() const;
    // The key of everything but the performed point: pictures with equal board keys differ only
    // where the point is and was.
    std::uint64_t boardKey() const;
};

// The texts along the board's edges.
juce::String boardStatus(const BoardPicture& picture);
juce::String boardMode(const BoardPicture& picture);
struct AxisCaptions
{
    juce::String top, bottom, right;
};
AxisCaptions axisCaptions(const BoardPicture& picture);
// What an XY target is called on the board.
juce::String boardTargetName(int target);

// The position 0..1 along the sketch nearest to the performed point (0 for fewer than two points).
float performedPosition(const Sketch& sketch, juce::Point<float> performed);
} // namespace pomwick::ui
