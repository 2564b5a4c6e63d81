#pragma once

#include "pomwick/editor/BoardPicture.h"
#include "pomwick/soundeditor/SampleWaveform.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::ui
{
// The chalkboard's picture: guide lines, the object's faint waveform, the sketch in the object's
// chalk, the performed point, the XY pad and the captions, painted in scene units into an image at
// twice their size for the stage's tilted board. A picture is rendered only when its key changes,
// and one that differs from the last only by the performed point is painted again in place, only
// where the point was and is.
class Chalkboard
{
public:
    struct Render
    {
        juce::Image image;
        juce::Rectangle<float> world; // the stage world rectangle the image covers
        // Whether `image` is the image the last render returned, painted again in place inside
        // `painted` only (else it is a new image).
        bool inPlace = false;
        juce::RectangleList<int> painted;
    };

    Render render(const BoardPicture& picture);
    // Paints the board in scene units (the waveform must have been updated with the picture's source).
    void paint(juce::Graphics& g, const BoardPicture& picture) const;

    // The image's area in scene units: the board grown by 4 on every side.
    static juce::Rectangle<float> imageArea(juce::Rectangle<float> board);
    // The image pixels the performed point may touch (empty while no voice sounds): around its
    // halo, and along its line down the board.
    static juce::RectangleList<int> markerPixels(const BoardPicture& picture);

    SampleWaveform waveform;

private:
    // What lies under the performed point: the dock, the guides, the waveform and the sketch.
    void paintUnder(juce::Graphics& g, const BoardPicture& picture) const;
    // The performed point and what lies over it: the pad and the captions.
    void paintOver(juce::Graphics& g, const BoardPicture& picture) const;
    juce::Image newImage(const BoardPicture& picture) const;
    void paintInto(juce::Image& image, const BoardPicture& picture, const juce::RectangleList<int>& clip,
                   bool under, bool over) const;

    // The picture last returned, the picture under its point (made when first needed) and their
    // board key; the pixels its point touches.
    juce::Image shown, beneath;
    std::uint64_t shownKey = 0, beneathKey = 0;
    juce::RectangleList<int> shownMarker;
};
} // namespace pomwick::ui
