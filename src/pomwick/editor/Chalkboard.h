#pragma once

#include "pomwick/editor/BoardPicture.h"
#include "pomwick/soundeditor/SampleWaveform.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The chalkboard's picture: guide lines, the object's faint waveform, the sketch in the object's
// chalk, the performed point, the XY pad and the captions, painted in scene units into an image at
// twice their size for the stage's tilted board. A picture is rendered only when its key changes.
class Chalkboard
{
public:
    struct Render
    {
        juce::Image image;
        juce::Rectangle<float> world; // the stage world rectangle the image covers
    };

    Render render(const BoardPicture& picture);
    // Paints the board in scene units (the waveform must have been updated with the picture's source).
    void paint(juce::Graphics& g, const BoardPicture& picture) const;

    // The image's area in scene units: the board grown by 4 on every side.
    static juce::Rectangle<float> imageArea(juce::Rectangle<float> board);

    SampleWaveform waveform;
};
} // namespace pomwick::ui
