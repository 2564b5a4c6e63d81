#pragma once

#include "pomwick/stage/LayerRows.h"
#include "pomwick/stage/StageDrawList.h"
#include "pomwick/stage/StagePictures.h"
#include "pomwick/stage/VisibleBlocks.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace pomwick::stage
{
// Draws a frame's draw list with JUCE graphics. Drop shadows and paper edges are left out, and
// only the ground pieces are shaded. The leading draws that did not change since the last frame
// (usually the wall, cloud and floor) are kept as one picture. The frame itself is kept too: only
// the area of the draws that changed since the last frame (where they were and where they are) is
// restored from the kept picture and drawn again, and affine pictures are drawn by a fast fill.
// A draw that stayed as it was, or only moved, for a frame is also kept as a layer at device
// resolution and blended from it instead of being sampled again. While a picture only moves (the
// look moves every node by its depth), its layer is moved by whole device pixels (half a pixel off
// at most), so moving the look costs a blend per layer; once it rests for a frame it is drawn
// again at its exact place. A layer is blended only where it shows something and no opaque layer
// drawn later hides it.
class SoftwareRenderer
{
public:
    void paint(juce::Graphics& g, const StagePictures& pictures, const StageDrawList& list, int width,
               int height);

    // The view pixels (`width` x `height` view units) the next paint of `list` draws differently
    // from the last paint: the whole view when the kept frame cannot be painted over.
    juce::RectangleList<int> pendingArea(const StageDrawList& list, int width, int height) const;

    // Forget the kept picture (the pictures behind it changed).
    void invalidate();
    // A slot's picture was replaced: forget the kept picture when it was drawn from that slot,
    // else draw again where the slot is drawn.
    void pictureChanged(int texture);
    // A slot's picture was painted again in place, inside `pixels` only: as pictureChanged, but
    // drawn again only where that part of the picture is drawn (each part told, where several are).
    void picturePainted(int texture, const juce::Image& picture, juce::Rectangle<int> pixels);

    static const juce::Colour paperColour;

    // How many leading draws came from the kept picture in the last paint.
    std::size_t keptDraws() const { return cachedCount; }
    // The device pixels drawn again in the last paint.
    const juce::RectangleList<int>& redrawnArea() const { return redrawn; }
    // The draws (by their place in the list) the last paint drew at once rather than from a layer.
    const std::vector<std::size_t>& drawnAtOnce() const { return atOnce; }

private:
    // One draw's picture at device resolution, premultiplied.
    struct Layer
    {
        StageDraw draw;            // the draw it holds, as drawn
        float unit = 0.0f;         // device pixels per world unit
        juce::Point<float> origin; // the device translation of the world when it was drawn
        juce::Point<float> place;  // the device position of its reference point
        juce::Rectangle<int> area; // the device pixels it covers
        bool movable = false;      // moved by whole pixels while the draw only moves
        juce::Image image;
        LayerRows rows;
    };

    // A draw of this paint that comes from its layer: where the layer's top-left lies and the
    // device pixels it may show in.
    struct Placed
    {
        std::size_t index;
        juce::Point<int> at;
        juce::Rectangle<int> area;
        bool covers; // whether its opaque pixels hide the layers before it
    };

    void drawRange(juce::Graphics& g, juce::Image& image, juce::Rectangle<int> clip,
                   const StagePictures& pictures, const StageDrawList& list, std::size_t from, std::size_t to,
                   bool clear);
    // Makes or moves the draw's layer; false when the draw is drawn at once instead.
    bool placeLayer(const juce::Image& image, juce::Rectangle<int> clip, const juce::Image& picture,
                    const StageDrawList& list, std::size_t index, Placed& placed);
    // The covering layers placed from `first` on that show in some row of `area`, into `hiding`.
    void gatherHiding(std::size_t first, juce::Rectangle<int> area);
    // The spans of row `y` the layers in `hiding` cover, into `covers`.
    void coversOn(int y);
    // Whether the opaque layers placed after placement `place` hide every pixel of `area`.
    bool hiddenAbove(std::size_t place, juce::Rectangle<int> area);
    // Paper where no opaque layer of this paint will cover it.
    void clearUncovered(juce::Image& image, juce::Rectangle<int> clip);
    // Blends a placed layer, but for what the opaque layers placed after it hide.
    void showLayer(juce::Image& image, juce::Rectangle<int> clip, const StageDrawList& list,
                   std::size_t place);
    // With `clear`, the area is cleared to the paper first (where no opaque layer will cover it).
    void drawArea(juce::Image& image, juce::Rectangle<int> area, const StagePictures& pictures,
                  const StageDrawList& list, std::size_t from, std::size_t to, bool clear);
    juce::RectangleList<int> changedArea(const StageDrawList& list) const;
    // Whether the draw's picture was replaced or painted again since the last paint.
    bool wasReplaced(const StageDraw& draw) const;
    // Marks `part` (0..1 of the picture each way) of a slot's picture as painted again.
    void replace(int texture, juce::Rectangle<float> part);
    // Where a replaced draw that stayed in place changes, in device pixels, into `area`.
    void addReplaced(juce::RectangleList<int>& area, const StageDraw& draw, const StageDrawList& list) const;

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
    // The parts of each replaced picture painted again, 0..1 of the picture each way.
    std::array<std::vector<juce::Rectangle<float>>, textureCount> replacedParts{};
    juce::RectangleList<int> redrawn;
    std::vector<std::size_t> atOnce;
    // The visible blocks of the pictures drawn by the fast fill, while they are in use.
    std::vector<std::pair<juce::Image, VisibleBlocks>> visibleBlocks;
    // The draws' layers, by their place in the list.
    std::vector<Layer> layers;
    // Which draws were last shown from a layer moved by whole pixels.
    std::vector<bool> moved;
    // This paint's draws in order, from their layers or (index only) drawn at once.
    std::vector<std::pair<bool, Placed>> placements;
    // The layers placed after the one shown that may hide some of it, and the spans of one row
    // they hide.
    std::vector<Placed> hiding;
    std::vector<juce::Range<int>> covers;
    // One row of paper pixels.
    std::vector<std::uint8_t> paperRow;
    // Whether the last frame's list was built for the same fit as this one.
    bool keptFits = false;
};
} // namespace pomwick::stage
