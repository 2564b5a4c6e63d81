#pragma once

#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/VisibleBlocks.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace pomwick::stage
{
// Paints one draw of the stage's list in software: the wall, the ground's bands, quads flat and in
// perspective, parts of pictures and the board's shadow, with the fast fill where it applies and
// JUCE's drawing otherwise.
class StageDrawPainter
{
public:
    // Where draws go: a JUCE context in world units and, for the fast fill, the picture it draws
    // into with the world-to-device transform, the clip in device pixels and the device pixel at the
    // picture's top-left (a layer is a piece of the device's pixels).
    struct Canvas
    {
        juce::Graphics& g;
        juce::Image& target;
        juce::AffineTransform device;
        juce::Rectangle<int> clip;
        std::vector<std::pair<juce::Image, VisibleBlocks>>& blocks;
        juce::Point<int> origin{};
    };

    // Draws one painted draw whose picture is `image` onto the canvas.
    static void paint(const Canvas& canvas, const juce::Image& image, const StageDrawList& list,
                      const StageDraw& draw, bool clipFloor = true);
    // Draws one picture onto a projected quad, perspective-correct; `shaded` darkens it by the
    // quad's shade afterwards.
    static void paintQuad(juce::Graphics& g, const juce::Image& image, const StageDraw& draw, bool shaded);

    // The quad geometry the renderer's bookkeeping shares with the painting.
    static juce::Point<float> cornerPoint(const Quad::Point& p);
    // One weight for every corner: the picture maps onto the quad affinely.
    static bool affine(const StageDraw& draw);
    // An affine quad that is an upright rectangle.
    static bool uprightRectangle(const StageDraw& draw);
    // The instrument scene's floor keeps above its front line.
    static juce::Path instrumentFloorOutline(float frontY);
};
} // namespace pomwick::stage
