#include "pomwick/stage/SoftwareRenderer.h"

#include "pomwick/stage/AffineImageFill.h"

#include <cmath>
#include <cstring>

namespace pomwick::stage
{
const juce::Colour SoftwareRenderer::paperColour{0xffe8e7df};

namespace
{
juce::Point<float> point(const Quad::Point& p)
{
    return {p.x, p.y};
}

bool hasEqualWeights(const StageDraw& draw)
{
    for (const float w : draw.weights)
        if (std::abs(w - draw.weights[0]) > 1.0e-6f)
            return false;
    return true;
}

bool isUprightRectangle(const StageDraw& draw)
{
    const auto& c = draw.corners;
    return hasEqualWeights(draw) && c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x &&
           c[1].x == c[3].x && c[1].x > c[0].x && c[2].y > c[0].y;
}

juce::Path outline(const StageDraw& draw)
{
    juce::Path path;
    path.startNewSubPath(point(draw.corners[0]));
    path.lineTo(point(draw.corners[1]));
    path.lineTo(point(draw.corners[3]));
    path.lineTo(point(draw.corners[2]));
    path.closeSubPath();
    return path;
}

// Part of a picture (in pixels) stretched exactly over a world rectangle.
void drawStretched(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source,
                   juce::Rectangle<float> target)
{
    if (target.getWidth() <= 0.0f || target.getHeight() <= 0.0f || source.isEmpty())
        return;
    const auto piece = source == image.getBounds() ? image : image.getClippedImage(source);
    g.drawImageTransformed(
        piece, juce::AffineTransform::scale(target.getWidth() / static_cast<float>(source.getWidth()),
                                            target.getHeight() / static_cast<float>(source.getHeight()))
                   .translated(target.getX(), target.getY()));
}

// The wall: the back picture on the back node's own box, its border pixels stretched over the
// rest of the visible world down to the ground.
void paintWall(juce::Graphics& g, const juce::Image& image, const StageDraw& draw)
{
    const float left = draw.corners[0].x, top = draw.corners[0].y;
    const float width = draw.corners[1].x - left, height = draw.corners[2].y - top;
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float w = width / draw.area.width, h = height / draw.area.height;
    const float x0 = left - draw.area.u * w, y0 = top - draw.area.v * h;
    const float xr = x0 + w, yb = y0 + h;
    const float lx = juce::jmin(x0, left), ty = juce::jmin(y0, top);
    const float lw = x0 - lx, rw = juce::jmax(xr, left + width) - xr;
    const float th = y0 - ty, bh = juce::jmax(yb, top + height) - yb;
    const int iw = image.getWidth(), ih = image.getHeight();

    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(juce::Rectangle<float>(left, top, width, height).getSmallestIntegerContainer());
    drawStretched(g, image, {0, 0, iw, ih}, {x0, y0, w, h});
    drawStretched(g, image, {0, 0, 1, ih}, {lx, y0, lw, h});
    drawStretched(g, image, {iw - 1, 0, 1, ih}, {xr, y0, rw, h});
    drawStretched(g, image, {0, 0, iw, 1}, {x0, ty, w, th});
    drawStretched(g, image, {0, ih - 1, iw, 1}, {x0, yb, w, bh});
    drawStretched(g, image, {0, 0, 1, 1}, {lx, ty, lw, th});
    drawStretched(g, image, {iw - 1, 0, 1, 1}, {xr, ty, rw, th});
    drawStretched(g, image, {0, ih - 1, 1, 1}, {lx, yb, lw, bh});
    drawStretched(g, image, {iw - 1, ih - 1, 1, 1}, {xr, yb, rw, bh});
}

// A flat band of ground: the picture tiled every 1200 x 360 world units from world x 0 and the
// band's top.
void paintGroundBand(juce::Graphics& g, const juce::Image& image, const StageDraw& draw, float left,
                     float right)
{
    const float y0 = draw.corners[0].y, y1 = draw.corners[2].y;
    if (y0 >= y1)
        return;
    juce::Graphics::ScopedSaveState saved(g);
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(y0));
    g.reduceClipRegion(x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(y1)) - y);
    g.addTransform(juce::AffineTransform::scale(0.333333343f));
    g.setTiledImageFill(image, 0, juce::roundToInt(3.0f * y0), 1.0f);
    const juce::Rectangle<int> area(3 * static_cast<int>(left), 3 * static_cast<int>(y0),
                                    3 * static_cast<int>(right - left), 3 * static_cast<int>(y1 - y0));
    g.fillRect(area);
    if (draw.shade < 1.0f)
    {
        g.setColour(juce::Colours::black.withAlpha(1.0f - draw.shade));
        g.fillRect(area);
    }
}

// The instrument scene's floor keeps above its front line, which bends up over the last 20 units
// at each end.
juce::Path floorOutline(float frontY)
{
    juce::Path path;
    path.startNewSubPath(0.0f, -1000.0f);
    path.lineTo(1200.0f, -1000.0f);
    for (int x = 1200; x >= 0; x -= 10)
    {
        const float e = juce::jlimit(0.0f, 1.0f, (std::abs(static_cast<float>(x) - 600.0f) - 580.0f) / 20.0f);
        path.lineTo(static_cast<float>(x), frontY - 20.0f * (1.0f - std::sqrt(1.0f - e * e)));
    }
    path.closeSubPath();
    return path;
}

juce::Path triangle(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, bool grow)
{
    if (grow)
    {
        // Grown 0.75 units away from the centroid so neighbouring triangles leave no seam.
        const auto centre = (a + b + c) / 3.0f;
        const auto away = [centre](juce::Point<float> p)
        {
            const auto d = p - centre;
            const float length = juce::jmax(0.001f, d.getDistanceFromOrigin());
            return p + d * (0.75f / length);
        };
        a = away(a);
        b = away(b);
        c = away(c);
    }
    juce::Path path;
    path.addTriangle(a, b, c);
    return path;
}

// Where draws go: a JUCE context in world units and, for the fast fill, the RGB picture it draws
// into with the world-to-pixel transform and the clip.
struct Canvas
{
    juce::Graphics& g;
    juce::Image& target;
    juce::AffineTransform device;
    juce::Rectangle<int> clip;
    std::vector<std::pair<juce::Image, VisibleBlocks>>& blocks;
};

const VisibleBlocks& blocksOf(std::vector<std::pair<juce::Image, VisibleBlocks>>& blocks,
                              const juce::Image& image)
{
    for (const auto& entry : blocks)
        if (entry.first == image)
            return entry.second;
    return blocks.emplace_back(image, VisibleBlocks(image)).second;
}

// Draws a picture mapped by `imageToWorld` with the fast fill, clipped to `outline` (world) when
// given: the same coverage JUCE gives a picture drawn into a path's clip. False when the fast
// fill does not apply and JUCE has to draw it.
bool fillFast(const Canvas& canvas, const juce::Image& image, const juce::AffineTransform& imageToWorld,
              const juce::Path* outline, float opacity)
{
    if (!AffineImageFill::handles(image, canvas.target))
        return false;
    const auto transform = imageToWorld.followedBy(canvas.device);
    // A plain shift is blitted by JUCE without resampling.
    if (transform.isSingularity() || transform.isOnlyTranslation())
        return false;
    juce::Path bounds;
    bounds.addRectangle(image.getBounds());
    juce::EdgeTable coverage(canvas.clip, bounds, transform);
    if (outline != nullptr)
        coverage.clipToEdgeTable(juce::EdgeTable(canvas.clip, *outline, canvas.device));
    if (!coverage.isEmpty())
        AffineImageFill::fill(canvas.target, image, transform, coverage,
                              juce::Colours::black.withAlpha(juce::jmin(1.0f, opacity)).getAlpha(),
                              &blocksOf(canvas.blocks, image));
    return true;
}

// The picture stretched over a world rectangle.
juce::AffineTransform stretching(const juce::Image& image, juce::Rectangle<float> target)
{
    return juce::AffineTransform::scale(target.getWidth() / static_cast<float>(image.getWidth()),
                                        target.getHeight() / static_cast<float>(image.getHeight()))
        .translated(target.getX(), target.getY());
}

// An affine quad (all weights equal) with the fast fill, clipped to its outline as paintQuad does.
bool fillQuadFast(const Canvas& canvas, const juce::Image& image, const StageDraw& draw)
{
    const float iw = static_cast<float>(image.getWidth()), ih = static_cast<float>(image.getHeight());
    const auto& c = draw.corners;
    const auto path = outline(draw);
    return fillFast(canvas, image,
                    juce::AffineTransform::fromTargetPoints(0.0f, 0.0f, c[0].x, c[0].y, iw, 0.0f, c[1].x,
                                                            c[1].y, 0.0f, ih, c[2].x, c[2].y),
                    &path, draw.opacity);
}
} // namespace

void SoftwareRenderer::paintQuad(juce::Graphics& g, const juce::Image& image, const StageDraw& draw,
                                 bool shaded)
{
    juce::Graphics::ScopedSaveState saved(g);
    g.setOpacity(juce::jmin(1.0f, draw.opacity));
    const float iw = static_cast<float>(image.getWidth());
    const float ih = static_cast<float>(image.getHeight());
    const auto tl = point(draw.corners[0]), tr = point(draw.corners[1]), bl = point(draw.corners[2]);

    if (hasEqualWeights(draw))
    {
        // With one weight for every corner the mapping is affine: one draw clipped to the quad.
        juce::Graphics::ScopedSaveState clipped(g);
        g.reduceClipRegion(outline(draw));
        g.drawImageTransformed(image,
                               juce::AffineTransform::fromTargetPoints(0.0f, 0.0f, tl.x, tl.y, iw, 0.0f, tr.x,
                                                                       tr.y, 0.0f, ih, bl.x, bl.y));
    }
    else
    {
        const float w0 = draw.weights[0], w1 = draw.weights[1], w2 = draw.weights[2];
        const auto at = [&](float u, float v)
        {
            return (tl * w0 + (tr * w1 - tl * w0) * u + (bl * w2 - tl * w0) * v) /
                   (w0 + u * (w1 - w0) + v * (w2 - w0));
        };
        const bool grow = draw.opacity >= 1.0f;
        const auto piece = [&](float ua, float va, float ub, float vb, float uc, float vc)
        {
            const auto a = at(ua, va), b = at(ub, vb), c = at(uc, vc);
            juce::Graphics::ScopedSaveState cell(g);
            g.reduceClipRegion(triangle(a, b, c, grow));
            g.drawImageTransformed(
                image, juce::AffineTransform::fromTargetPoints(ua * iw, va * ih, a.x, a.y, ub * iw, vb * ih,
                                                               b.x, b.y, uc * iw, vc * ih, c.x, c.y));
        };
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                const float u0 = static_cast<float>(j) / 4.0f, u1 = static_cast<float>(j + 1) / 4.0f;
                const float v0 = static_cast<float>(i) / 4.0f, v1 = static_cast<float>(i + 1) / 4.0f;
                piece(u0, v0, u1, v0, u0, v1);
                piece(u1, v0, u1, v1, u0, v1);
            }
    }
    if (shaded && draw.shade < 1.0f)
    {
        g.setOpacity(1.0f);
        g.setColour(juce::Colours::black.withAlpha(juce::jmin(1.0f, draw.opacity) * (1.0f - draw.shade)));
        g.fillPath(outline(draw));
    }
}

namespace
{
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

void drawRange(const Canvas& canvas, const StagePictures& pictures, const StageDrawList& list,
               std::size_t from, std::size_t to)
{
    auto& g = canvas.g;
    for (std::size_t i = from; i < to; ++i)
    {
        const StageDraw& draw = list[i];
        if (!painted(draw))
            continue; // no drop shadows or paper edges in software
        const juce::Image& image = pictures.forDraw(draw);
        if (!image.isValid())
            continue;
        if (!deviceBounds(draw, list, canvas.device).intersects(canvas.clip))
            continue;
        switch (draw.surface)
        {
        case StageDraw::wall:
            paintWall(g, image, draw);
            break;
        case StageDraw::groundBackground:
            if (isUprightRectangle(draw) && draw.area.width != 1.0f)
                paintGroundBand(g, image, draw, list.left, list.right);
            else
                SoftwareRenderer::paintQuad(g, image, draw, true);
            break;
        case StageDraw::groundTop:
        case StageDraw::cliffFace:
        case StageDraw::foldStrip:
            SoftwareRenderer::paintQuad(g, image, draw, true);
            break;
        case StageDraw::boardShadow:
            // A sharp silhouette of the board in place of the blurred one.
            g.setColour(juce::Colour(0xff203b2c).withAlpha(juce::jlimit(0.0f, 1.0f, draw.opacity)));
            g.fillPath(outline(draw));
            break;
        case StageDraw::instrumentFloor:
        {
            juce::Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(floorOutline(list.frontY));
            SoftwareRenderer::paintQuad(g, image, draw, false);
            break;
        }
        default:
            if (isUprightRectangle(draw) && draw.area == StageDraw::Area{})
            {
                const auto target = juce::Rectangle<float>::leftTopRightBottom(
                    draw.corners[0].x, draw.corners[0].y, draw.corners[3].x, draw.corners[3].y);
                if (fillFast(canvas, image, stretching(image, target), nullptr, draw.opacity))
                    break;
                juce::Graphics::ScopedSaveState saved(g);
                g.setOpacity(juce::jmin(1.0f, draw.opacity));
                drawStretched(g, image, image.getBounds(), target);
            }
            else if (!(hasEqualWeights(draw) && fillQuadFast(canvas, image, draw)))
                SoftwareRenderer::paintQuad(g, image, draw, false);
            break;
        }
    }
}
} // namespace

void SoftwareRenderer::invalidate()
{
    havePrevious = false;
    cachedCount = 0;
    cache = {};
    frameValid = false;
}

void SoftwareRenderer::pictureChanged(int texture)
{
    for (std::size_t i = 0; i < cachedCount && i < previous.size(); ++i)
        if (previous[i].texture == texture)
        {
            invalidate();
            return;
        }
    if (texture >= 0 && texture < textureCount)
        replaced[static_cast<std::size_t>(texture)] = true;
}

juce::RectangleList<int> SoftwareRenderer::changedArea(const StageDrawList& list) const
{
    // A draw the same as the last frame's at the same place in the list puts the same pixels
    // there, unless something under it changed: what changed is drawn again with everything
    // above it, clipped to where it was and where it is.
    juce::RectangleList<int> area;
    const auto wasReplaced = [this](const StageDraw& draw)
    {
        return draw.texture >= 0 && draw.texture < textureCount &&
               replaced[static_cast<std::size_t>(draw.texture)];
    };
    for (std::size_t i = cachedCount; i < juce::jmax(list.size(), previous.size()); ++i)
    {
        const bool now = i < list.size() && painted(list[i]);
        const bool before = i < previous.size() && painted(previous[i]);
        if (now && before && list[i] == previous[i] && !wasReplaced(list[i]))
            continue;
        if (now)
            area.add(deviceBounds(list[i], list, device));
        if (before)
            area.add(deviceBounds(previous[i], previous, device));
    }
    return area;
}

void SoftwareRenderer::drawArea(juce::Image& image, juce::Rectangle<int> area, const StagePictures& pictures,
                                const StageDrawList& list, std::size_t from, std::size_t to)
{
    juce::Graphics g(image);
    g.reduceClipRegion(area);
    g.addTransform(device);
    drawRange({g, image, device, area, visibleBlocks}, pictures, list, from, to);
}

void SoftwareRenderer::paint(juce::Graphics& g, const StagePictures& pictures, const StageDrawList& list,
                             int width, int height)
{
    // How many leading draws are the same as in the last frame.
    const bool sameFit =
        havePrevious && previous.fit == list.fit && previous.dx == list.dx && previous.dy == list.dy;
    std::size_t common = 0;
    if (sameFit)
        while (common < list.size() && common < previous.size() && list[common] == previous[common])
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
            cache.clear(whole, paperColour);
            drawArea(cache, whole, pictures, list, 0, common);
            cachedCount = common;
        }
    }
    if (!frame.isValid() || frame.getBounds() != whole)
        frame = juce::Image(juce::Image::RGB, pixelWidth, pixelHeight, false);
    cacheScale = scale;

    redrawn = redrawAll ? juce::RectangleList<int>(whole) : changedArea(list);
    redrawn.clipTo(whole);
    redrawn.consolidate();
    if (redrawn.getNumRectangles() > 32)
        redrawn = redrawn.getBounds(); // one larger area beats very many passes over the list
    for (const auto& area : redrawn)
    {
        if (cachedCount > 0)
            copyArea(cache, frame, area);
        else
            frame.clear(area, paperColour);
        drawArea(frame, area, pictures, list, cachedCount, list.size());
    }
    replaced.fill(false);
    // Forget the blocks of pictures no one else holds any more (replaced layer pictures).
    std::erase_if(visibleBlocks, [](const auto& entry) { return entry.first.getReferenceCount() <= 1; });
    g.drawImageTransformed(frame, juce::AffineTransform::scale(1.0f / scale));
    previous = list;
    havePrevious = true;
    frameValid = true;
}
} // namespace pomwick::stage
