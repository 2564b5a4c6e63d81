#include "pomwick/stage/StageDrawPainter.h"

#include "pomwick/stage/AffineImageFill.h"

#include <array>
#include <cmath>

namespace pomwick::stage
{
namespace
{
using Canvas = StageDrawPainter::Canvas;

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

// The picture's visible blocks, found on its first draw: one pass over its pixels costs far less
// than sampling its invisible parts (the tape picture, rendered again every frame as it moves, is
// three quarters transparent).
VisibleBlocks& blocksOf(std::vector<std::pair<juce::Image, VisibleBlocks>>& blocks, const juce::Image& image)
{
    for (auto& entry : blocks)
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
    // The tables only as tall as the picture's own rows of the clip.
    const auto area = canvas.clip.getIntersection(
        image.getBounds().toFloat().transformedBy(transform).getSmallestIntegerContainer().expanded(1));
    if (area.isEmpty())
        return true;
    juce::EdgeTable coverage(area, bounds, transform);
    if (outline != nullptr)
        coverage.clipToEdgeTable(juce::EdgeTable(area, *outline, canvas.device));
    if (coverage.isEmpty())
        return true;
    AffineImageFill::fill(canvas.target, image, transform, coverage,
                          juce::Colours::black.withAlpha(juce::jmin(1.0f, opacity)).getAlpha(),
                          &blocksOf(canvas.blocks, image), canvas.origin);
    return true;
}

// The picture stretched over a world rectangle.
juce::AffineTransform stretching(const juce::Image& image, juce::Rectangle<float> target)
{
    return juce::AffineTransform::scale(target.getWidth() / static_cast<float>(image.getWidth()),
                                        target.getHeight() / static_cast<float>(image.getHeight()))
        .translated(target.getX(), target.getY());
}

// The part `draw.area` of the picture mapped onto an affine quad's corners (the rest of the picture
// lies outside the quad, where its outline clips it).
juce::AffineTransform partOnQuad(const juce::Image& image, const StageDraw& draw)
{
    const float iw = static_cast<float>(image.getWidth()), ih = static_cast<float>(image.getHeight());
    const auto& a = draw.area;
    const auto& c = draw.corners;
    const float u0 = a.u * iw, v0 = a.v * ih, u1 = (a.u + a.width) * iw, v1 = (a.v + a.height) * ih;
    return juce::AffineTransform::fromTargetPoints(u0, v0, c[0].x, c[0].y, u1, v0, c[1].x, c[1].y, u0, v1,
                                                   c[2].x, c[2].y);
}

// An affine quad (all weights equal) with the fast fill, clipped to its outline as paintQuad does:
// the whole picture, or the part `draw.area` of it.
bool fillQuadFast(const Canvas& canvas, const juce::Image& image, const StageDraw& draw)
{
    const auto path = outline(draw);
    return fillFast(canvas, image, partOnQuad(image, draw), &path, draw.opacity);
}

// Part of a picture on an affine quad, clipped to the quad's outline.
void paintPart(const Canvas& canvas, const juce::Image& image, const StageDraw& draw)
{
    if (fillQuadFast(canvas, image, draw))
        return;
    juce::Graphics::ScopedSaveState saved(canvas.g);
    canvas.g.setOpacity(juce::jmin(1.0f, draw.opacity));
    canvas.g.reduceClipRegion(outline(draw));
    canvas.g.drawImageTransformed(image, partOnQuad(image, draw));
}

// The device pixels a quad's outline touches.
juce::Rectangle<int> deviceOutline(const StageDraw& draw, const juce::AffineTransform& device)
{
    return outline(draw).getBoundsTransformed(device).getSmallestIntegerContainer().expanded(1);
}

// A perspective quad with the fast fill: each pixel samples the picture where the perspective map
// puts it (paintQuad draws it as 32 affine pieces, each clipped to its own triangle).
bool fillPerspectiveFast(const Canvas& canvas, const juce::Image& image, const StageDraw& draw)
{
    if (!AffineImageFill::handles(image, canvas.target))
        return false;
    std::array<juce::Point<float>, 3> corners;
    for (std::size_t i = 0; i < corners.size(); ++i)
        corners[i] = point(draw.corners[i]).transformedBy(canvas.device);
    const AffineImageFill::Perspective map(corners, {draw.weights[0], draw.weights[1], draw.weights[2]},
                                           image);
    const auto area = canvas.clip.getIntersection(deviceOutline(draw, canvas.device));
    if (!map.valid || area.isEmpty())
        return true;
    juce::EdgeTable coverage(area, outline(draw), canvas.device);
    if (coverage.isEmpty())
        return true;
    AffineImageFill::fillPerspective(
        canvas.target, image, map, coverage,
        juce::Colours::black.withAlpha(juce::jmin(1.0f, draw.opacity)).getAlpha(),
        &blocksOf(canvas.blocks, image), canvas.origin);
    return true;
}
} // namespace

juce::Point<float> StageDrawPainter::cornerPoint(const Quad::Point& p)
{
    return point(p);
}

bool StageDrawPainter::affine(const StageDraw& draw)
{
    return hasEqualWeights(draw);
}

bool StageDrawPainter::uprightRectangle(const StageDraw& draw)
{
    return isUprightRectangle(draw);
}

juce::Path StageDrawPainter::instrumentFloorOutline(float frontY)
{
    return floorOutline(frontY);
}

void StageDrawPainter::paintQuad(juce::Graphics& g, const juce::Image& image, const StageDraw& draw,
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
            const auto cellOutline = triangle(a, b, c, grow);
            juce::Graphics::ScopedSaveState cell(g);
            // A rectangle around the piece first: its outline and the picture's are then
            // rasterised over that rectangle instead of the whole target, to the same coverage.
            g.reduceClipRegion(cellOutline.getBounds().expanded(2.0f).getSmallestIntegerContainer());
            g.reduceClipRegion(cellOutline);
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

void StageDrawPainter::paint(const Canvas& canvas, const juce::Image& image, const StageDrawList& list,
                             const StageDraw& draw, bool clipFloor)
{
    auto& g = canvas.g;
    switch (draw.surface)
    {
    case StageDraw::wall:
        paintWall(g, image, draw);
        break;
    case StageDraw::groundBackground:
        if (isUprightRectangle(draw))
            paintGroundBand(g, image, draw, list.left, list.right);
        else
            paintQuad(g, image, draw, true);
        break;
    case StageDraw::groundTop:
    case StageDraw::cliffFace:
    case StageDraw::foldStrip:
        paintQuad(g, image, draw, true);
        break;
    case StageDraw::boardShadow:
        // A sharp silhouette of the board in place of the blurred one.
        g.setColour(juce::Colour(0xff203b2c).withAlpha(juce::jlimit(0.0f, 1.0f, draw.opacity)));
        g.fillPath(outline(draw));
        break;
    case StageDraw::instrumentFloor:
    {
        juce::Graphics::ScopedSaveState saved(g);
        if (clipFloor)
            g.reduceClipRegion(floorOutline(list.frontY));
        paintQuad(g, image, draw, false);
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
        else if (!(draw.area == StageDraw::Area{}))
        {
            // A part of the picture (the board frame's slices): only the flat path reads the area.
            if (hasEqualWeights(draw))
                paintPart(canvas, image, draw);
            else
                paintQuad(g, image, draw, false);
        }
        else if (!(hasEqualWeights(draw) ? fillQuadFast(canvas, image, draw)
                                         : fillPerspectiveFast(canvas, image, draw)))
            paintQuad(g, image, draw, false);
        break;
    }
}
} // namespace pomwick::stage
