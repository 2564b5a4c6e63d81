#pragma once

#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/StagePictures.h"

#include <juce_graphics/juce_graphics.h>

namespace pomwick::stage
{
// Draws a frame's draw list with JUCE graphics. Drop shadows and paper edges are left out, and
// only the ground pieces are shaded. The leading draws that did not change since the last frame
// (usually the wall, cloud and floor) are kept as one picture and drawn again in one blit.
class SoftwareRenderer
{
public:
    void paint(juce::Graphics& g, const StagePictures& pictures, const StageDrawList& list, int width,
               int height);

    // Forget the kept picture (the pictures behind it changed).
    void invalidate();
    // A slot's picture was replaced: forget the kept picture when it was drawn from that slot.
    void pictureChanged(int texture);

    // Draws one picture onto a projected quad, perspective-correct; `shaded` darkens it by the
    // quad's shade afterwards.
    static void paintQuad(juce::Graphics& g, const juce::Image& image, const StageDraw& draw, bool shaded);

    static const juce::Colour paperColour;

    // How many leading draws came from the kept picture in the last paint.
    std::size_t keptDraws() const { return cachedCount; }

private:
    void drawRange(juce::Graphics& g, const StagePictures& pictures, const StageDrawList& list,
                   std::size_t from, std::size_t to);

    StageDrawList previous;
    bool havePrevious = false;
    juce::Image cache;
    std::size_t cachedCount = 0;
    float cacheScale = 0.0f;
};
} // namespace pomwick::stage
