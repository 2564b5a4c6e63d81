#pragma once

#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/StagePictures.h"
#include "pomwick/stage/VisibleBlocks.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace pomwick::stage
{
// Draws a frame's draw list with JUCE graphics. Drop shadows and paper edges are left out, and
// only the ground pieces are shaded. The leading draws that did not change since the last frame
// (usually the wall, cloud and floor) are kept as one picture. The frame itself is kept too: only
// the area of the draws that changed since the last frame (where they were and where they are) is
// restored from the kept picture and drawn again, and affine pictures are drawn by a fast fill.
class SoftwareRenderer
{
public:
    void paint(juce::Graphics& g, const StagePictures& pictures, const StageDrawList& list, int width,
               int height);

    // Forget the kept picture (the pictures behind it changed).
    void invalidate();
    // A slot's picture was replaced: forget the kept picture when it was drawn from that slot,
    // else draw again where the slot is drawn.
    void pictureChanged(int texture);

    // Draws one picture onto a projected quad, perspective-correct; `shaded` darkens it by the
    // quad's shade afterwards.
    static void paintQuad(juce::Graphics& g, const juce::Image& image, const StageDraw& draw, bool shaded);

    static const juce::Colour paperColour;

    // How many leading draws came from the kept picture in the last paint.
    std::size_t keptDraws() const { return cachedCount; }
    // The device pixels drawn again in the last paint.
    const juce::RectangleList<int>& redrawnArea() const { return redrawn; }

private:
    void drawArea(juce::Image& image, juce::Rectangle<int> area, const StagePictures& pictures,
                  const StageDrawList& list, std::size_t from, std::size_t to);
    juce::RectangleList<int> changedArea(const StageDrawList& list) const;

    StageDrawList previous;
    bool havePrevious = false;
    juce::Image cache;
    std::size_t cachedCount = 0;
    float cacheScale = 0.0f;
    // The last frame as painted, and whether it may be painted over by the changes alone.
    juce::Image frame;
    bool frameValid = false;
    juce::AffineTransform device;
    // Picture slots replaced since the last paint.
    std::array<bool, textureCount> replaced{};
    juce::RectangleList<int> redrawn;
    // The visible blocks of the pictures drawn by the fast fill, while they are in use.
    std::vector<std::pair<juce::Image, VisibleBlocks>> visibleBlocks;
};
} // namespace pomwick::stage
