/*
 * Draws the chalkboard in scene units, either straight into a graphics context or into a cached
 * image at two pixels per unit. The picture is split into two layers: paintUnder draws the dock,
 * guides, waveform and sketch, and paintOver draws the performed point, the pad and the captions.
 * render keeps the finished image and a second one holding the under layer alone, so a moving
 * point is wiped by copying pixels back and painting the over layer again. That works only while
 * markerPixels covers what paintPerformed draws, which is why both take the centre from
 * performedCentre.
 */
#include "pomwick/editor/Chalkboard.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/ChalkInk.h"
#include "pomwick/editor/SceneUnits.h"
#include "pomwick/sources/Source.h"

#include <cmath>
#include <cstring>

namespace pomwick::ui
{
namespace
{
constexpr float guideAlpha = 0.09f;
constexpr float waveformAlpha = 0.46f;
constexpr float haloAlpha = 0.12f;
constexpr float dotSize = 6.0f;

// Sketch points are fractions of the board, with y running down from the top edge: on a board at x
// 100 and 400 wide, p.x 0.25 lands at 200. Nothing is clamped here, so a point beyond 0..1 falls
// outside the board and is cut off by clipToInside.
juce::Point<float> boardPoint(juce::Rectangle<float> b, const Sketch::Point& p)
{
    return {b.getX() + b.getWidth() * p.x, b.getY() + b.getHeight() * p.y};
}

void paintDock(juce::Graphics& g, juce::Rectangle<float> b)
{
    // Both sides lose the inset, so the size shrinks by twice as much; the clamp keeps a board
    // smaller than that from getting a negative size.
    const auto inner = [&b](float inset)
    {
        return juce::Rectangle<float>(b.getX() + inset, b.getY() + inset,
                                      std::max(0.0f, b.getWidth() - 2.0f * inset),
                                      std::max(0.0f, b.getHeight() - 2.0f * inset));
    };
    g.setColour(PaperStyle::chalkInk.withAlpha(0.12f));
    g.fillRoundedRectangle(inner(3.0f), 5.0f);
    g.setColour(PaperStyle::chalkInk);
    g.drawRoundedRectangle(inner(4.0f), 5.0f, 4.0f);
    g.setFont(PaperStyle::font(21.0f));
    g.drawText("Release to dock",
               juce::Rectangle<float>(b.getX() + 14.0f, b.getY() + 14.0f,
                                      std::max(0.0f, b.getWidth() - 28.0f), 26.0f),
               juce::Justification::centredRight, true);
}

// Needs at least one point, since points[0] is read without a test of the count; paintUnder checks
// that before calling.
void paintSketch(juce::Graphics& g, const BoardPicture& picture, float live)
{
    const Sketch& s = *picture.sketch;
    const int n = s.count;
    const juce::Rectangle<float> b = picture.area;
    const juce::Colour ink(scene::chalkInkArgb(picture.material));
    const ChalkWidths widths = chalkWidths(picture.material);
    // A one-point sketch has no length to run along: its only position is 0.
    const float span = n > 1 ? static_cast<float>(n - 1) : 1.0f;
    const auto offset = [&](float f)
    { return materialInk(picture.material, f, picture.phase, live, picture.reducedMotion); };
    // Each segment is cut into short pieces so the wobble bends it between its points too. The
    // pieces share a budget of 768: 2 points give 128 pieces (the cap), 101 points give 7, and
    // from 769 points on each segment is one piece. The test for n > 1 also avoids dividing by
    // zero.
    const int steps = n - 1 <= 768 && n > 1 ? std::min(128, 768 / (n - 1)) : 1;

    juce::Path path;
    path.startNewSubPath(boardPoint(b, s.points[0]) + offset(0.0f));
    for (int i = 1; i < n; ++i)
    {
        const Sketch::Point& p = s.points[static_cast<std::size_t>(i)];
        const juce::Point<float> to = boardPoint(b, p);
        if (p.strokeStart)
        {
            // Opening a new sub-path leaves a gap between the previous stroke's last point and
            // this one.
            path.startNewSubPath(to + offset(static_cast<float>(i) / span));
            continue;
        }
        const juce::Point<float> from = boardPoint(b, s.points[static_cast<std::size_t>(i - 1)]);
        // Starts at 1 because the path already stands at the segment's first point. The last step
        // has t = 1, so its wobble position is i / span, the same as the next segment starts from,
        // and the joint stays closed.
        for (int j = 1; j <= steps; ++j)
        {
            const float t = static_cast<float>(j) / static_cast<float>(steps);
            path.lineTo(from + (to - from) * t + offset((static_cast<float>(i - 1) + t) / span));
        }
    }
    const auto stroke = [&g, &path](float width)
    {
        g.strokePath(
            path, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    // The same path is stroked from widest to narrowest, so the solid line covers the middle of
    // the halo and the highlight lies on top.
    g.setColour(ink.withAlpha(haloAlpha));
    stroke(widths.halo);
    g.setColour(ink);
    stroke(widths.line);
    if (widths.highlight)
    {
        g.setColour(juce::Colours::white.withAlpha(0.65f));
        stroke(0.65f);
    }

    g.setColour(ink);
    for (int i = 0; i < n; ++i)
    {
        // A stroke of a single point has no line to show, so it gets a dot. With 5 points where 3
        // and 4 both start strokes, 3 is alone because 4 starts another, and 4 is alone because it
        // is the last. Point 0 gets a dot even when a longer stroke follows it.
        const bool alone = i > 0 && s.points[static_cast<std::size_t>(i)].strokeStart &&
                           (i + 1 == n || s.points[static_cast<std::size_t>(i + 1)].strokeStart);
        if (i == 0 || alone)
        {
            const auto c =
                boardPoint(b, s.points[static_cast<std::size_t>(i)]) + offset(static_cast<float>(i) / span);
            g.fillEllipse(juce::Rectangle<float>(dotSize, dotSize).withCentre(c));
        }
    }
}

// The performed point's centre in scene units, wobbling with the chalk.
juce::Point<float> performedCentre(const BoardPicture& picture, float live)
{
    const juce::Rectangle<float> b = picture.area;
    // Without a sketch there is no position along the chalk, so the wobble is taken at 0 and the
    // point is still placed from picture.performed.
    const float f = picture.sketch != nullptr ? performedPosition(*picture.sketch, picture.performed) : 0.0f;
    return juce::Point<float>(b.getX() + b.getWidth() * picture.performed.x,
                              b.getY() + b.getHeight() * picture.performed.y) +
           materialInk(picture.material, f, picture.phase, live, picture.reducedMotion);
}

// markerPixels works out the pixels to repaint from these same sizes. If paintPerformed drew
// beyond them, the point would leave traces behind as it moves.
constexpr float haloSize = 26.0f;
constexpr float markerTop = 30.0f, markerBottom = 20.0f; // the line's ends inside the board
constexpr float markerLineWidth = 0.8f;

void paintPerformed(juce::Graphics& g, const BoardPicture& picture, float live)
{
    const juce::Rectangle<float> b = picture.area;
    const auto q = performedCentre(picture, live);
    const juce::Colour ink(scene::chalkInkArgb(picture.material));
    g.setColour(ink.withAlpha(0.1f));
    g.fillEllipse(juce::Rectangle<float>(haloSize, haloSize).withCentre(q));
    g.setColour(PaperStyle::focus.withAlpha(0.5f));
    g.drawLine(q.x, b.getY() + markerTop, q.x, b.getBottom() - markerBottom, markerLineWidth);
    g.setColour(ink);
    g.fillEllipse(juce::Rectangle<float>(8.0f, 8.0f).withCentre(q));
}

// The image's pixel bounds at the origin, two pixels per scene unit: an area of 108 by 58 gives
// 216 by 116. At least one pixel each way, so an empty board still gives a valid image.
juce::Rectangle<int> imagePixels(juce::Rectangle<float> area)
{
    return {std::max(1, juce::roundToInt(2.0f * area.getWidth())),
            std::max(1, juce::roundToInt(2.0f * area.getHeight()))};
}

void paintPad(juce::Graphics& g, const BoardPicture& picture)
{
    const juce::Rectangle<float> b = picture.area;
    g.setColour(PaperStyle::plotAnnotation.withAlpha(0.13f));
    for (float k : {0.25f, 0.5f, 0.75f})
    {
        const float x = std::trunc(b.getX() + b.getWidth() * k);
        g.drawLine(x, b.getY() + 34.0f, x, b.getBottom() - 26.0f, 1.0f);
        const float y = std::trunc(b.getY() + b.getHeight() * k);
        g.drawLine(b.getX() + 16.0f, y, b.getRight() - 16.0f, y, 1.0f);
    }
    const auto pad = picture.pad();
    // Pad values run 0 to 100, with y counted up from the bottom edge: padX 25 and padY 25 put the
    // cross a quarter in from the left and a quarter above the bottom.
    const juce::Point<float> c{pad.getX() + pad.getWidth() * picture.padX / 100.0f,
                               pad.getBottom() - pad.getHeight() * picture.padY / 100.0f};
    g.setColour(PaperStyle::plotAnnotation);
    g.drawEllipse(juce::Rectangle<float>(18.0f, 18.0f).withCentre(c), 2.0f);
    g.drawLine(c.x - 14.0f, c.y, c.x + 14.0f, c.y, 1.0f);
    g.drawLine(c.x, c.y - 14.0f, c.x, c.y + 14.0f, 1.0f);
}

void paintCaptions(juce::Graphics& g, const BoardPicture& picture)
{
    const juce::Rectangle<float> b = picture.area;
    const float top = std::trunc(b.getY());
    const float bottom = std::trunc(b.getBottom());
    g.setColour(PaperStyle::plotAnnotation);
    g.setFont(PaperStyle::font(17.0f));
    // Captions sit at fixed x positions in the scene and follow only the board's top and bottom
    // edges.
    g.drawText(boardStatus(picture), juce::Rectangle<float>(48.0f, top + 8.0f, 430.0f, 22.0f),
               juce::Justification::centredLeft, true);
    g.drawText(boardMode(picture), juce::Rectangle<float>(650.0f, top + 8.0f, 310.0f, 22.0f),
               juce::Justification::centredRight, true);

    const AxisCaptions axis = axisCaptions(picture);
    g.setColour(PaperStyle::plotAnnotation.withAlpha(0.7f));
    g.setFont(PaperStyle::font(PaperMetrics::Text::boardPrint));
    const float topWidth = picture.yTarget >= 1.0f ? 220.0f : 75.0f;
    g.drawText(axis.top, juce::Rectangle<float>(48.0f, top + 41.0f, topWidth, 15.0f),
               juce::Justification::centredLeft, true);
    g.drawText(axis.bottom, juce::Rectangle<float>(48.0f, bottom - 22.0f, 75.0f, 15.0f),
               juce::Justification::centredLeft, true);
    g.drawText(axis.right, juce::Rectangle<float>(898.0f, bottom - 22.0f, 220.0f, 15.0f),
               juce::Justification::centredRight, true);
}
// The board inside its one-unit edge, where the sketch and the point are drawn.
void clipToInside(juce::Graphics& g, juce::Rectangle<float> b)
{
    g.reduceClipRegion(juce::roundToInt(b.getX() + 1.0f), juce::roundToInt(b.getY() + 1.0f),
                       juce::roundToInt(std::max(0.0f, b.getWidth() - 2.0f)),
                       juce::roundToInt(std::max(0.0f, b.getHeight() - 2.0f)));
}
} // namespace

// Growing by 4 on each side moves the corner as well: a board at (10, 20) of 300 by 200 gives (6,
// 16) and 308 by 208. Whatever converts scene units to image pixels must subtract this corner, not
// the board's.
juce::Rectangle<float> Chalkboard::imageArea(juce::Rectangle<float> board)
{
    return {board.getX() - 4.0f, board.getY() - 4.0f, std::max(0.0f, board.getWidth() + 8.0f),
            std::max(0.0f, board.getHeight() + 8.0f)};
}

juce::RectangleList<int> Chalkboard::markerPixels(const BoardPicture& picture)
{
    if (picture.soundingVoices <= 0)
        return {};
    const juce::Rectangle<float> b = picture.area;
    const auto area = imageArea(b);
    const auto q = performedCentre(picture, picture.liveliness());
    const auto whole = imagePixels(area);
    // A centre that is not a finite number has no usable box, so the whole image counts as
    // touched.
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        return whole;
    // The halo (with the point inside it) and the thin line down the board: one box around both
    // would be the halo's width all the way down.
    const auto halo = juce::Rectangle<float>(haloSize, haloSize).withCentre(q);
    const auto line = juce::Rectangle<float>::leftTopRightBottom(
        q.x - 0.5f * markerLineWidth, b.getY() + markerTop, q.x + 0.5f * markerLineWidth,
        b.getBottom() - markerBottom);
    juce::RectangleList<int> pixels;
    for (const auto& scene : {halo, line})
        // Two pixels more for the smoothed edges.
        pixels.add(scene.translated(-area.getX(), -area.getY())
                       .transformedBy(juce::AffineTransform::scale(2.0f))
                       .getSmallestIntegerContainer()
                       .expanded(2)
                       .getIntersection(whole));
    return pixels;
}

juce::Image Chalkboard::newImage(const BoardPicture& picture) const
{
    const auto size = imagePixels(imageArea(picture.area));
    return juce::Image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
}

void Chalkboard::paintInto(juce::Image& image, const BoardPicture& picture,
                           const juce::RectangleList<int>& clip, bool under, bool over) const
{
    const juce::Rectangle<float> area = imageArea(picture.area);
    juce::Graphics g(image);
    // The clip is set before the transform because it is given in image pixels, while the drawing
    // after it is in scene units.
    g.reduceClipRegion(clip);
    // Scales first and then shifts: with the area at x 10, scene x 10 becomes pixel 0 and scene x
    // 12 becomes pixel 4.
    g.addTransform(juce::AffineTransform::scale(2.0f).translated(-2.0f * area.getX(), -2.0f * area.getY()));
    if (under)
        paintUnder(g, picture);
    if (over)
        paintOver(g, picture);
}

Chalkboard::Render Chalkboard::render(const BoardPicture& picture)
{
    // Without a source the waveform keeps what it held before; paintUnder tests the source again,
    // so the old one is not drawn.
    if (picture.source != nullptr && !picture.source->left.empty())
        waveform.update(picture.source);
    const auto world = SceneUnits::toWorld(imageArea(picture.area));
    const auto key = picture.boardKey();
    const auto marker = markerPixels(picture);
    // A changed key or size calls for a full render into a fresh image. juce::Image shares its
    // pixels between copies, so drawing into the old one would also change the image handed out
    // earlier.
    if (!shown.isValid() || key != shownKey || shown.getBounds() != imagePixels(imageArea(picture.area)))
    {
        shown = newImage(picture);
        paintInto(shown, picture, shown.getBounds(), true, true);
        shownKey = key;
        shownMarker = marker;
        return {shown, world, false, shown.getBounds()};
    }

    // Only the point moved: where it was and where it is, the board under it is put back and the
    // point and what lies over it are painted again.
    if (!beneath.isValid() || beneathKey != key || beneath.getBounds() != shown.getBounds())
    {
        beneath = newImage(picture);
        paintInto(beneath, picture, beneath.getBounds(), true, false);
        beneathKey = key;
    }
    // Both the old and the new place of the point are needed: the old one to wipe it, the new one
    // to draw it. When no voice sounded before or sounds now the list is empty, and the image goes
    // back unchanged.
    auto painted = shownMarker;
    painted.add(marker);
    shownMarker = marker;
    if (!painted.isEmpty())
    {
        // The under layer must be restored first, because the halo and captions are translucent or
        // smoothed and would grow stronger if painted over themselves.
        for (const auto& part : painted)
        {
            const juce::Image::BitmapData from(beneath, part.getX(), part.getY(), part.getWidth(),
                                               part.getHeight());
            const juce::Image::BitmapData to(shown, part.getX(), part.getY(), part.getWidth(),
                                             part.getHeight(), juce::Image::BitmapData::writeOnly);
            // Copied row by row, since a part is narrower than the image's full line. One stride
            // serves both images because newImage makes them in the same format.
            for (int y = 0; y < part.getHeight(); ++y)
                std::memcpy(to.getLinePointer(y), from.getLinePointer(y),
                            static_cast<std::size_t>(part.getWidth() * from.pixelStride));
        }
        paintInto(shown, picture, painted, false, true);
    }
    return {shown, world, true, painted};
}

void Chalkboard::paint(juce::Graphics& g, const BoardPicture& picture) const
{
    paintUnder(g, picture);
    paintOver(g, picture);
}

void Chalkboard::paintUnder(juce::Graphics& g, const BoardPicture& picture) const
{
    const juce::Rectangle<float> b = picture.area;
    if (picture.dropArmed)
        paintDock(g, b);

    g.setColour(PaperStyle::plotAnnotation.withAlpha(guideAlpha));
    for (int k = 1; k <= 7; ++k)
    {
        const float y = std::trunc(b.getY() + b.getHeight() * static_cast<float>(k) / 8.0f);
        g.fillRect(juce::Rectangle<float>(b.getX() + 1.0f, y, std::max(0.0f, b.getWidth() - 2.0f), 1.0f));
    }

    // paintUnder cannot update the waveform, so it draws it only when the waveform already holds
    // this picture's source.
    if (picture.source != nullptr && !picture.source->left.empty() && waveform.held() == picture.source)
        waveform.paint(g, b, waveformAlpha);

    if (picture.sketch != nullptr && picture.sketch->count > 0)
    {
        juce::Graphics::ScopedSaveState clip(g);
        clipToInside(g, b);
        paintSketch(g, picture, picture.liveliness());
    }
}

void Chalkboard::paintOver(juce::Graphics& g, const BoardPicture& picture) const
{
    if (picture.soundingVoices > 0)
    {
        // The saved state ends with this block, so the inside clip does not apply to the pad and
        // the captions.
        juce::Graphics::ScopedSaveState clip(g);
        clipToInside(g, picture.area);
        paintPerformed(g, picture, picture.liveliness());
    }
    if (picture.padActive())
        paintPad(g, picture);
    paintCaptions(g, picture);
}
} // namespace pomwick::ui
