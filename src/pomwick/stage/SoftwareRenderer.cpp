#include "pomwick/stage/SoftwareRenderer.h"

#include "pomwick/stage/LayerBlend.h"
#include "pomwick/stage/StageDrawPainter.h"
#include "pomwick/stage/StagePaper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pomwick::stage
{
const juce::Colour SoftwareRenderer::paperColour{stagePaper};

namespace
{
// Fills an area of an RGB picture with one colour: one row, then copies of it.
void clearArea(juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData pixels(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::writeOnly);
    if (pixels.pixelStride != 3)
    {
        image.clear(area, colour);
        return;
    }
    auto* first = pixels.getLinePointer(0);
    for (int x = 0; x < area.getWidth(); ++x)
        reinterpret_cast<juce::PixelRGB*>(first + 3 * x)->set(colour.getPixelARGB());
    for (int y = 1; y < area.getHeight(); ++y)
        std::memcpy(pixels.getLinePointer(y), first, static_cast<std::size_t>(area.getWidth()) * 3);
}

// Copies an area between two pictures of the same size and format.
void copyArea(const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData source(from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    const juce::Image::BitmapData target(to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::writeOnly);
    const auto bytes = static_cast<std::size_t>(area.getWidth() * source.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy(target.getLinePointer(y), source.getLinePointer(y), bytes);
}

// Copies the frame into the graphics' clip, a square of the view at a time. JUCE copies a whole
// picture into a clip of a few rectangles through an edge table of the whole target, each of its
// rows cut by every gap between the rectangles: for a frame's few small changes far apart (a cloud
// at the top, a marker on the board below) that cost more than the copy itself. A square's piece
// of the frame (with two pixels more around it for the smoothing of a scaled copy) is copied into
// that square alone.
void showFrame(juce::Graphics& g, const juce::Image& frame, float scale)
{
    constexpr int tile = 128;
    const auto bounds = g.getClipBounds();
    for (int y = bounds.getY(); y < bounds.getBottom(); y += tile)
        for (int x = bounds.getX(); x < bounds.getRight(); x += tile)
        {
            const auto square = juce::Rectangle<int>(x, y, tile, tile).getIntersection(bounds);
            if (!g.clipRegionIntersects(square))
                continue;
            const auto pixels = square.toFloat()
                                    .transformedBy(juce::AffineTransform::scale(scale))
                                    .getSmallestIntegerContainer()
                                    .expanded(scale == 1.0f ? 0 : 2)
                                    .getIntersection(frame.getBounds());
            if (pixels.isEmpty())
                continue;
            juce::Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(square);
            g.drawImageTransformed(frame.getClippedImage(pixels),
                                   juce::AffineTransform::translation(static_cast<float>(pixels.getX()),
                                                                      static_cast<float>(pixels.getY()))
                                       .scaled(1.0f / scale));
        }
}

// Whether the software path paints a draw at all.
bool painted(const StageDraw& draw)
{
    return (draw.copy == StageDraw::image || draw.surface == StageDraw::boardShadow) && draw.opacity > 0.0f;
}

// Where a draw may put pixels, in device pixels for `device` (world to device).
juce::Rectangle<int> deviceBounds(const StageDraw& draw, const StageDrawList& list,
                                  const juce::AffineTransform& device)
{
    float left = draw.corners[0].x, right = left, top = draw.corners[0].y, bottom = top;
    for (const auto& corner : draw.corners)
    {
        left = juce::jmin(left, corner.x);
        right = juce::jmax(right, corner.x);
        top = juce::jmin(top, corner.y);
        bottom = juce::jmax(bottom, corner.y);
    }
    if (draw.surface == StageDraw::groundBackground)
    {
        // A repeating band spans the visible world.
        left = juce::jmin(left, list.left);
        right = juce::jmax(right, list.right);
    }
    // One world unit for the grown triangles of perspective quads, two pixels for smoothing.
    const auto world = juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom).expanded(1.0f);
    return world.transformedBy(device).getSmallestIntegerContainer().expanded(2);
}

// How far beyond the view a layer reaches, in world units: the look moves the wall, floor and
// ground by less, so a layer drawn once serves the whole range of the look.
constexpr float layerMargin = 24.0f;

// Whether JUCE draws it: the fast fill draws the plain pictures with an alpha channel.
bool drawnByJuce(const StageDraw& draw, const juce::Image& picture)
{
    return draw.surface != StageDraw::plain || picture.getFormat() != juce::Image::ARGB;
}

// The wall picture's own box in world units.
juce::Rectangle<float> wallBox(const StageDraw& draw)
{
    const float w = (draw.corners[1].x - draw.corners[0].x) / draw.area.width;
    const float h = (draw.corners[2].y - draw.corners[0].y) / draw.area.height;
    return {draw.corners[0].x - draw.area.u * w, draw.corners[0].y - draw.area.v * h, w, h};
}

// The world point a placed layer is aligned by.
juce::Point<float> reference(const StageDraw& draw)
{
    return draw.surface == StageDraw::wall ? wallBox(draw).getPosition()
                                           : StageDrawPainter::cornerPoint(draw.corners[0]);
}

// Blends a premultiplied layer whose top-left lies on pixel `at` over an RGB picture, inside
// `clip`: what JUCE's own drawing of the layer there gives, with opaque pixels copied.
void blendLayer(juce::Image& target, const juce::Image& layer, juce::Point<int> at, juce::Rectangle<int> clip)
{
    const auto area = clip.getIntersection(layer.getBounds() + at).getIntersection(target.getBounds());
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData to(target, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                     juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from(layer, area.getX() - at.x, area.getY() - at.y, area.getWidth(),
                                       area.getHeight());
    if (to.pixelStride != 3 || from.pixelStride != 4)
    {
        juce::Graphics g(target);
        g.reduceClipRegion(area);
        g.drawImageAt(layer, at.x, at.y);
        return;
    }
    for (int y = 0; y < area.getHeight(); ++y)
        LayerBlend::row(to.getLinePointer(y), from.getLinePointer(y), area.getWidth());
}

// The wall reaching `margin` world units further on every side.
StageDraw widened(const StageDraw& draw, float margin)
{
    const auto box = wallBox(draw);
    StageDraw result = draw;
    auto& c = result.corners;
    c = {{{c[0].x - margin, c[0].y - margin},
          {c[1].x + margin, c[1].y - margin},
          {c[2].x - margin, c[2].y + margin},
          {c[3].x + margin, c[3].y + margin}}};
    result.area.u -= margin / box.getWidth();
    result.area.v -= margin / box.getHeight();
    result.area.width += 2.0f * margin / box.getWidth();
    result.area.height += 2.0f * margin / box.getHeight();
    return result;
}

// Whether `b` draws the same picture as `a`, only moved (a hundredth of a world unit apart
// counts as the same: the projection's rounding).
bool sameButMoved(const StageDraw& a, const StageDraw& b)
{
    constexpr float tolerance = 1.0e-2f;
    const auto near = [](float x, float y) { return std::abs(x - y) <= tolerance; };
    if (a.texture != b.texture || a.weights != b.weights || a.opacity != b.opacity || a.shade != b.shade ||
        a.copy != b.copy || a.surface != b.surface || a.blur != b.blur)
        return false;
    if (a.surface == StageDraw::wall)
    {
        const auto boxA = wallBox(a), boxB = wallBox(b);
        return a.corners == b.corners && near(boxA.getWidth(), boxB.getWidth()) &&
               near(boxA.getHeight(), boxB.getHeight());
    }
    if (!(a.area == b.area))
        return false;
    for (std::size_t k = 1; k < 4; ++k)
        if (!near(a.corners[k].x - a.corners[0].x, b.corners[k].x - b.corners[0].x) ||
            !near(a.corners[k].y - a.corners[0].y, b.corners[k].y - b.corners[0].y))
            return false;
    return true;
}

// The device pixels a layer of the draw must cover.
juce::Rectangle<int> layerBounds(const StageDraw& draw, const StageDrawList& list,
                                 const juce::AffineTransform& device)
{
    return deviceBounds(draw.surface == StageDraw::wall ? widened(draw, layerMargin) : draw, list, device);
}
} // namespace

bool SoftwareRenderer::wasReplaced(const StageDraw& draw) const
{
    return draw.texture >= 0 && draw.texture < textureCount &&
           replaced[static_cast<std::size_t>(draw.texture)];
}

void SoftwareRenderer::invalidate()
{
    layers.clear();
    moved.clear();
    havePrevious = false;
    cachedCount = 0;
    cache = {};
    frameValid = false;
}

void SoftwareRenderer::pictureChanged(int texture)
{
    replace(texture, {0.0f, 0.0f, 1.0f, 1.0f});
}

void SoftwareRenderer::picturePainted(int texture, const juce::Image& picture, juce::Rectangle<int> pixels)
{
    pixels = pixels.getIntersection(picture.getBounds());
    if (pixels.isEmpty())
        return;
    for (auto& entry : visibleBlocks)
        if (entry.first == picture)
            entry.second.reveal(pixels);
    const auto size = picture.getBounds().toFloat();
    const auto part = pixels.toFloat();
    replace(texture, {part.getX() / size.getWidth(), part.getY() / size.getHeight(),
                      part.getWidth() / size.getWidth(), part.getHeight() / size.getHeight()});
}

void SoftwareRenderer::replace(int texture, juce::Rectangle<float> part)
{
    for (auto& layer : layers)
        if (layer.draw.texture == texture)
            layer.image = {};
    for (std::size_t i = 0; i < cachedCount && i < previous.size(); ++i)
        if (previous[i].texture == texture)
        {
            invalidate();
            break;
        }
    if (texture < 0 || texture >= textureCount)
        return;
    const auto slot = static_cast<std::size_t>(texture);
    auto& parts = replacedParts[slot];
    if (!replaced[slot])
        parts.clear();
    // Painted again many times before a paint (a hidden stage, while a note's marker moves): one
    // box around them all.
    constexpr std::size_t mostParts = 8;
    if (parts.size() >= mostParts)
    {
        for (const auto& earlier : parts)
            part = part.getUnion(earlier);
        parts.clear();
    }
    parts.push_back(part);
    replaced[slot] = true;
}

void SoftwareRenderer::addReplaced(juce::RectangleList<int>& area, const StageDraw& draw,
                                   const StageDrawList& list) const
{
    const auto& parts = replacedParts[static_cast<std::size_t>(draw.texture)];
    // Only a whole picture mapped affinely onto its quad tells where a part of it lands.
    const bool whole =
        std::find(parts.begin(), parts.end(), juce::Rectangle<float>(0.0f, 0.0f, 1.0f, 1.0f)) != parts.end();
    if (whole || !StageDrawPainter::affine(draw) || !(draw.area == StageDraw::Area{}) ||
        draw.surface != StageDraw::plain)
    {
        area.add(deviceBounds(draw, list, device));
        return;
    }
    const auto origin = StageDrawPainter::cornerPoint(draw.corners[0]);
    const auto across = StageDrawPainter::cornerPoint(draw.corners[1]) - origin,
               down = StageDrawPainter::cornerPoint(draw.corners[2]) - origin;
    const auto at = [&](float u, float v) { return origin + across * u + down * v; };
    for (const auto& part : parts)
    {
        const juce::Point<float> corners[] = {at(part.getX(), part.getY()), at(part.getRight(), part.getY()),
                                              at(part.getX(), part.getBottom()),
                                              at(part.getRight(), part.getBottom())};
        const auto world = juce::Rectangle<float>::findAreaContainingPoints(corners, 4);
        // Two pixels for smoothing, as for a whole draw.
        area.add(world.expanded(1.0f).transformedBy(device).getSmallestIntegerContainer().expanded(2));
    }
}

juce::RectangleList<int> SoftwareRenderer::pendingArea(const StageDrawList& list, int width, int height) const
{
    const juce::Rectangle<int> view(width, height);
    const bool sameFit =
        havePrevious && previous.fit == list.fit && previous.dx == list.dx && previous.dy == list.dy;
    const juce::Rectangle<int> whole(juce::roundToInt(static_cast<float>(width) * cacheScale),
                                     juce::roundToInt(static_cast<float>(height) * cacheScale));
    if (!frameValid || !sameFit || !(cacheScale > 0.0f) || frame.getBounds() != whole)
        return view;
    // A kept picture no longer common to both frames is drawn again whole.
    std::size_t common = 0;
    while (common < cachedCount && common < list.size() && common < previous.size() &&
           list[common] == previous[common] && !wasReplaced(list[common]))
        ++common;
    if (common < cachedCount)
        return view;
    juce::RectangleList<int> area;
    for (const auto& pixels : changedArea(list))
        area.add(pixels.toFloat()
                     .transformedBy(juce::AffineTransform::scale(1.0f / cacheScale))
                     .getSmallestIntegerContainer()
                     .expanded(1)
                     .getIntersection(view));
    return area;
}

juce::RectangleList<int> SoftwareRenderer::changedArea(const StageDrawList& list) const
{
    // A draw the same as the last frame's at the same place in the list puts the same pixels
    // there, unless something under it changed: what changed is drawn again with everything
    // above it, clipped to where it was and where it is.
    juce::RectangleList<int> area;
    for (std::size_t i = cachedCount; i < juce::jmax(list.size(), previous.size()); ++i)
    {
        const bool now = i < list.size() && painted(list[i]);
        const bool before = i < previous.size() && painted(previous[i]);
        // A draw shown from a moved layer is drawn again at its exact place.
        const bool exact = i >= moved.size() || !moved[i];
        if (now && before && list[i] == previous[i] && exact)
        {
            // A picture painted again where it stands changes only where it was painted.
            if (wasReplaced(list[i]))
                addReplaced(area, list[i], list);
            continue;
        }
        if (now)
            area.add(deviceBounds(list[i], list, device));
        if (before)
            area.add(deviceBounds(previous[i], previous, device));
    }
    return area;
}

void SoftwareRenderer::drawArea(juce::Image& image, juce::Rectangle<int> area, const StagePictures& pictures,
                                const StageDrawList& list, std::size_t from, std::size_t to, bool clear)
{
    juce::Graphics g(image);
    g.reduceClipRegion(area);
    g.addTransform(device);
    drawRange(g, image, area, pictures, list, from, to, clear);
}

void SoftwareRenderer::drawRange(juce::Graphics& g, juce::Image& image, juce::Rectangle<int> clip,
                                 const StagePictures& pictures, const StageDrawList& list, std::size_t from,
                                 std::size_t to, bool clear)
{
    const StageDrawPainter::Canvas canvas{g, image, device, clip, visibleBlocks};
    if (layers.size() < list.size())
        layers.resize(list.size());
    if (moved.size() < list.size())
        moved.resize(list.size(), false);
    // First every layer is made or moved, so that each knows which layers above it hide it.
    placements.clear();
    for (std::size_t i = from; i < to; ++i)
    {
        const StageDraw& draw = list[i];
        if (!painted(draw))
            continue; // no drop shadows or paper edges in software
        const juce::Image& picture = pictures.forDraw(draw);
        if (!picture.isValid())
            continue;
        if (!deviceBounds(draw, list, device).intersects(clip))
            continue;
        Placed placed{i, {}, {}, false};
        const bool fromLayer = placeLayer(image, clip, picture, list, i, placed);
        placements.push_back({fromLayer, placed});
    }
    if (clear)
        clearUncovered(image, clip);
    for (std::size_t p = 0; p < placements.size(); ++p)
    {
        const auto& [fromLayer, placed] = placements[p];
        if (fromLayer)
        {
            showLayer(image, clip, list, p);
            continue;
        }
        moved[placed.index] = false;
        // A picture drawn at once under opaque layers that hide all of it here (the board's shadow
        // under the board while a note's marker moves over it) would only be painted over.
        if (hiddenAbove(p, deviceBounds(list[placed.index], list, device).getIntersection(clip)))
            continue;
        StageDrawPainter::paint(canvas, pictures.forDraw(list[placed.index]), list, list[placed.index]);
        atOnce.push_back(placed.index);
    }
}

bool SoftwareRenderer::placeLayer(const juce::Image& image, juce::Rectangle<int> clip,
                                  const juce::Image& picture, const StageDrawList& list, std::size_t index,
                                  Placed& placed)
{
    const StageDraw& draw = list[index];
    if (draw.surface == StageDraw::boardShadow)
        return false;
    Layer& layer = layers[index];
    // A ground band repeats from fixed world places; every other picture may move as a whole.
    const bool movable =
        !(draw.surface == StageDraw::groundBackground && StageDrawPainter::uprightRectangle(draw));
    const float unitNow = device.mat00;
    const juce::Point<float> originNow{device.mat02, device.mat12};
    const auto placeOf = [this](const StageDraw& d) { return reference(d).transformedBy(device); };
    const bool held = layer.image.isValid() && layer.unit == unitNow;
    // Whether the draw is the same as in the last frame, or only moved since.
    const bool kept = keptFits && index < previous.size();
    const bool stayed = kept && previous[index] == draw;
    const bool moving = movable && kept && !stayed && sameButMoved(previous[index], draw);

    juce::Point<int> offset;
    if (!(held && layer.draw == draw && layer.origin == originNow))
    {
        // Moved by whole pixels while it moves; drawn again at its exact place once it rests.
        bool usable = held && movable && !stayed && sameButMoved(layer.draw, draw);
        if (usable)
        {
            // The nearest whole-pixel move: half a pixel off at most.
            const auto by = placeOf(draw) - layer.place;
            offset = {juce::roundToInt(by.x), juce::roundToInt(by.y)};
            // Every pixel the draw may touch here must come from the layer.
            const auto needed =
                (draw.surface == StageDraw::wall ? deviceBounds(draw, list, device)
                                                 : deviceBounds(draw, list, device).reduced(1))
                    .getIntersection(clip);
            usable = layer.area.translated(offset.x, offset.y).contains(needed);
        }
        if (!usable)
        {
            layer.image = {};
            // A picture the fast fill draws is cheaper drawn at once while it changes its shape;
            // one JUCE draws always comes from a layer, so that it looks the same however it was
            // drawn before.
            // A picture replaced for this frame (the tape, rendered again as it moves) would
            // never be drawn from its layer again.
            const bool replacedNow = draw.texture >= 0 && draw.texture < textureCount &&
                                     replaced[static_cast<std::size_t>(draw.texture)];
            if ((replacedNow || (!stayed && !moving)) && !drawnByJuce(draw, picture))
                return false;
            const auto view = image.getBounds().expanded(juce::roundToInt(layerMargin * unitNow));
            const auto area = layerBounds(draw, list, device).getIntersection(view);
            if (area.isEmpty())
                return false;
            juce::Image pixels(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            {
                juce::Graphics g(pixels);
                g.addTransform(
                    device.translated(static_cast<float>(-area.getX()), static_cast<float>(-area.getY())));
                const StageDrawPainter::Canvas canvas{g,    pixels,        device,
                                                      area, visibleBlocks, area.getPosition()};
                StageDrawPainter::paint(canvas, picture, list,
                                        draw.surface == StageDraw::wall ? widened(draw, layerMargin) : draw,
                                        false);
            }
            layer = {draw, unitNow, originNow, placeOf(draw), area, movable, pixels, LayerRows(pixels)};
            offset = {};
        }
    }

    moved[index] = !(layer.draw == draw && layer.origin == originNow);
    placed.at = layer.area.getPosition() + offset;
    placed.area = clip;
    if (draw.surface == StageDraw::wall)
        placed.area = clip.getIntersection(
            juce::Rectangle<float>::leftTopRightBottom(draw.corners[0].x, draw.corners[0].y,
                                                       draw.corners[3].x, draw.corners[3].y)
                .transformedBy(device)
                .getSmallestIntegerContainer());
    // The instrument floor is shown through its front line's outline.
    placed.covers = draw.surface != StageDraw::instrumentFloor && layer.rows.anyOpaque();
    return true;
}

void SoftwareRenderer::gatherHiding(std::size_t first, juce::Rectangle<int> area)
{
    hiding.clear();
    for (std::size_t p = first; p < placements.size(); ++p)
    {
        const auto& [fromLayer, above] = placements[p];
        if (!fromLayer || !above.covers)
            continue;
        const auto shown = above.area.getIntersection(layers[above.index].image.getBounds() + above.at);
        if (shown.getY() < area.getBottom() && shown.getBottom() > area.getY())
            hiding.push_back({above.index, above.at, shown, true});
    }
}

void SoftwareRenderer::coversOn(int y)
{
    covers.clear();
    for (const auto& above : hiding)
        if (y >= above.area.getY() && y < above.area.getBottom())
        {
            const auto opaque = (layers[above.index].rows.opaque(y - above.at.y) + above.at.x)
                                    .getIntersectionWith({above.area.getX(), above.area.getRight()});
            if (!opaque.isEmpty())
                covers.push_back(opaque);
        }
}

bool SoftwareRenderer::hiddenAbove(std::size_t place, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return true;
    gatherHiding(place + 1, area);
    if (hiding.empty())
        return false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        coversOn(y);
        bool shows = false;
        LayerRows::uncovered({area.getX(), area.getRight()}, covers,
                             [&shows](juce::Range<int>) { shows = true; });
        if (shows)
            return false;
    }
    return true;
}

void SoftwareRenderer::clearUncovered(juce::Image& image, juce::Rectangle<int> clip)
{
    clip = clip.getIntersection(image.getBounds());
    if (clip.isEmpty())
        return;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    if (pixels.pixelStride != 3)
    {
        clearArea(image, clip, paperColour);
        return;
    }
    const auto width = static_cast<std::size_t>(clip.getWidth());
    if (paperRow.size() < 3 * width)
    {
        paperRow.resize(3 * width);
        for (std::size_t x = 0; x < width; ++x)
            reinterpret_cast<juce::PixelRGB*>(paperRow.data() + 3 * x)->set(paperColour.getPixelARGB());
    }
    gatherHiding(0, clip);
    for (int y = clip.getY(); y < clip.getBottom(); ++y)
    {
        coversOn(y);
        auto* row = pixels.getLinePointer(y);
        LayerRows::uncovered({clip.getX(), clip.getRight()}, covers,
                             [&](juce::Range<int> piece)
                             {
                                 std::memcpy(row + static_cast<std::size_t>(piece.getStart()) * 3,
                                             paperRow.data(),
                                             static_cast<std::size_t>(piece.getLength()) * 3);
                             });
    }
}

void SoftwareRenderer::showLayer(juce::Image& image, juce::Rectangle<int> clip, const StageDrawList& list,
                                 std::size_t place)
{
    const Placed& placed = placements[place].second;
    const Layer& layer = layers[placed.index];
    const auto at = placed.at;
    if (list[placed.index].surface == StageDraw::instrumentFloor)
    {
        juce::Graphics out(image);
        out.reduceClipRegion(clip);
        auto front = StageDrawPainter::instrumentFloorOutline(list.frontY);
        front.applyTransform(device);
        out.reduceClipRegion(front);
        out.drawImageAt(layer.image, at.x, at.y);
        return;
    }
    const auto area =
        placed.area.getIntersection(layer.image.getBounds() + at).getIntersection(image.getBounds());
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData to(image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from(layer.image, juce::Image::BitmapData::readOnly);
    if (to.pixelStride != 3 || from.pixelStride != 4)
    {
        blendLayer(image, layer.image, at, area);
        return;
    }
    gatherHiding(place + 1, area);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto span =
            (layer.rows.shown(y - at.y) + at.x).getIntersectionWith({area.getX(), area.getRight()});
        if (span.isEmpty())
            continue;
        coversOn(y);
        auto* row = to.getLinePointer(y);
        const auto* source = from.getLinePointer(y - at.y);
        LayerRows::uncovered(span, covers,
                             [&](juce::Range<int> piece)
                             {
                                 LayerBlend::row(row + static_cast<std::size_t>(piece.getStart()) * 3,
                                                 source +
                                                     static_cast<std::size_t>(piece.getStart() - at.x) * 4,
                                                 piece.getLength());
                             });
    }
}

void SoftwareRenderer::paint(juce::Graphics& g, const StagePictures& pictures, const StageDrawList& list,
                             int width, int height)
{
    atOnce.clear();
    // How many leading draws are the same as in the last frame.
    const bool sameFit =
        havePrevious && previous.fit == list.fit && previous.dx == list.dx && previous.dy == list.dy;
    keptFits = sameFit;
    // A picture painted again (the board while a note plays) ends the kept draws: kept in the
    // picture, it would have to be drawn again whole each time.
    std::size_t common = 0;
    if (sameFit)
        while (common < list.size() && common < previous.size() && list[common] == previous[common] &&
               !wasReplaced(list[common]))
            ++common;

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pixelWidth = juce::roundToInt(static_cast<float>(width) * scale);
    const int pixelHeight = juce::roundToInt(static_cast<float>(height) * scale);
    if (pixelWidth <= 0 || pixelHeight <= 0)
    {
        invalidate();
        redrawn.clear();
        return;
    }
    device = juce::AffineTransform::scale(list.fit).translated(list.dx, list.dy).scaled(scale);
    const juce::Rectangle<int> whole(pixelWidth, pixelHeight);
    const bool sizeFits = cacheScale == scale && frame.isValid() && frame.getBounds() == whole;
    bool redrawAll = !frameValid || !sizeFits || !sameFit;

    if (!(sizeFits && cache.isValid() && cachedCount > 0 && cachedCount <= common))
    {
        // The kept picture no longer fits: keep what is common now.
        redrawAll = redrawAll || cachedCount > 0 || common > 0;
        cachedCount = 0;
        if (common > 0)
        {
            if (!cache.isValid() || cache.getBounds() != whole)
                cache = juce::Image(juce::Image::RGB, pixelWidth, pixelHeight, false);
            drawArea(cache, whole, pictures, list, 0, common, true);
            cachedCount = common;
        }
    }
    if (!frame.isValid() || frame.getBounds() != whole)
        frame = juce::Image(juce::Image::RGB, pixelWidth, pixelHeight, false);
    cacheScale = scale;

    redrawn = redrawAll ? juce::RectangleList<int>(whole) : changedArea(list);
    redrawn.clipTo(whole);
    redrawn.consolidate();
    // One larger area beats very many passes over the list, and one pass over most of the view
    // beats several that together cover it.
    std::int64_t covered = 0;
    for (const auto& area : redrawn)
        covered += static_cast<std::int64_t>(area.getWidth()) * area.getHeight();
    const auto bounds = redrawn.getBounds();
    if (redrawn.getNumRectangles() > 32 ||
        (redrawn.getNumRectangles() > 1 &&
         10 * covered >= 6 * static_cast<std::int64_t>(bounds.getWidth()) * bounds.getHeight()))
        redrawn = bounds;
    for (const auto& area : redrawn)
    {
        if (cachedCount > 0)
            copyArea(cache, frame, area);
        drawArea(frame, area, pictures, list, cachedCount, list.size(), cachedCount == 0);
    }
    replaced.fill(false);
    // Forget the blocks of pictures no longer drawn from (a replaced picture may be drawn again in
    // place by its owner).
    std::erase_if(visibleBlocks,
                  [&pictures](const auto& entry)
                  {
                      const auto& image = entry.first;
                      return std::find(pictures.images.begin(), pictures.images.end(), image) ==
                                 pictures.images.end() &&
                             image != pictures.groundRightQuarter && image != pictures.groundLeftQuarter &&
                             image != pictures.foldRightQuarter && image != pictures.foldLeftQuarter;
                  });
    showFrame(g, frame, scale);
    previous = list;
    havePrevious = true;
    frameValid = true;
}
} // namespace pomwick::stage
