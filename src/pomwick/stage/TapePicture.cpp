/*
 * Draws the tape dispenser with its strip pulled to a free end, in drawing units that are doubled
 * to reach pixels. anchor finds that end, prepare renders the still artwork once, and render lays
 * the moving parts over it: the mark on the roll, the strip, the front artwork and last the torn
 * piece. A Canvas carries its image and changed area from one render to the next, so it has to be
 * reused with the Backdrop it was last drawn from.
 */
#include "pomwick/stage/TapePicture.h"

#include "pomwick/stage/LayerBlend.h"
#include "pomwick/stage/Projection.h"

#include <cmath>
#include <cstring>

namespace pomwick::tape
{
namespace
{
const juce::Colour stripFill{0xbdf0e8c6};
const juce::Colour stripEdge{0xff9ca28c};
const juce::Point<float> tapeWidth{16.5f, -6.0f};
} // namespace

// Takes the beak's place on the stage from the head's quad, then inverts the object's projection
// to find the same place in the dispenser drawing. The result is not clamped: a beak beyond the
// quad's right edge gives an x above 440, and the picture itself is 720 by 300 units.
Point TapePicture::anchor(const State& state, const pomwick::stage::Settings& settings,
                          pomwick::stage::Input input)
{
    if (!state.attached)
        return {353.5f, 73.0f};
    using namespace pomwick::stage;
    const Quad head = project(Node::head, settings, input);
    const Quad object = project(Node::band, settings, input);
    // The beak's tip at (0.93, 0.5555556) of the head picture, perspective-correct.
    const float hu = 0.93f, hv = 0.5555556f;
    const auto& hc = head.corners;
    const auto& hw = head.weights;
    // Position times weight, and weight itself, vary linearly over the quad, so both are
    // interpolated and then divided. With equal weights this is plain interpolation: if TL.x and
    // BL.x are 100 and TR.x is 200, px comes to 193.
    const float denominator = hw[0] + hu * (hw[1] - hw[0]) + hv * (hw[2] - hw[0]);
    const float px = (hw[0] * hc[0].x + hu * (hw[1] * hc[1].x - hw[0] * hc[0].x) +
                      hv * (hw[2] * hc[2].x - hw[0] * hc[0].x)) /
                     denominator;
    const float py = (hw[0] * hc[0].y + hu * (hw[1] * hc[1].y - hw[0] * hc[0].y) +
                      hv * (hw[2] * hc[2].y - hw[0] * hc[0].y)) /
                     denominator;

    // (u, v) on the object quad: P (w0 + u dw1 + v dw2) = w0 TL + u (w1 TR - w0 TL) + v (w2 BL - w0 TL).
    const auto& oc = object.corners;
    const auto& ow = object.weights;
    // Collecting u and v leaves two linear equations of the form a u + b v = c, one for x and one
    // for y, solved below by Cramer's rule.
    const float ax = ow[1] * oc[1].x - ow[0] * oc[0].x - px * (ow[1] - ow[0]);
    const float bx = ow[2] * oc[2].x - ow[0] * oc[0].x - px * (ow[2] - ow[0]);
    const float cx = px * ow[0] - ow[0] * oc[0].x;
    const float ay = ow[1] * oc[1].y - ow[0] * oc[0].y - py * (ow[1] - ow[0]);
    const float by = ow[2] * oc[2].y - ow[0] * oc[0].y - py * (ow[2] - ow[0]);
    const float cy = py * ow[0] - ow[0] * oc[0].y;
    const float determinant = ax * by - bx * ay;
    // A quad that has collapsed or is seen edge on has parallel sides here, and the division would
    // blow up.
    if (std::abs(determinant) <= 1.0e-8f)
        return {0.0f, 0.0f};
    const float u = (cx * by - bx * cy) / determinant;
    const float v = (ax * cy - cx * ay) / determinant;
    return {440.0f * u, 220.0f * v};
}

TapePicture::Backdrop TapePicture::prepare(const std::array<std::unique_ptr<juce::Drawable>, 3>& art)
{
    const auto drawing = juce::AffineTransform::scale(2.0f);
    Backdrop backdrop;
    backdrop.behind = juce::Image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(backdrop.behind);
        g.addTransform(drawing);
        art[0]->draw(g, 1.0f);
        art[1]->draw(g, 1.0f);
    }
    // The parts in front, kept only as large as they are.
    juce::Image front(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(front);
        g.addTransform(drawing);
        art[2]->draw(g, 1.0f);
    }
    const juce::Image::BitmapData pixels(front, juce::Image::BitmapData::readOnly);
    // Right and bottom are exclusive, so a lone pixel at (10, 20) gives left 10 and right 11. With
    // no visible pixel, left stays above right and a 1 x 1 area is used, which keeps `front` a
    // valid image.
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() != 0)
            {
                left = juce::jmin(left, x);
                right = juce::jmax(right, x + 1);
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y + 1);
            }
    backdrop.frontArea = left < right ? juce::Rectangle<int>::leftTopRightBottom(left, top, right, bottom)
                                      : juce::Rectangle<int>(0, 0, 1, 1);
    backdrop.front = front.getClippedImage(backdrop.frontArea).createCopy();
    return backdrop;
}

juce::Image TapePicture::render(const std::array<std::unique_ptr<juce::Drawable>, 3>& art, Point anchor,
                                bool torn, float curl, float pieceAlpha)
{
    return render(prepare(art), anchor, torn, curl, pieceAlpha);
}

juce::Image TapePicture::render(const Backdrop& backdrop, Point anchor, bool torn, float curl,
                                float pieceAlpha)
{
    Canvas canvas;
    render(backdrop, canvas, anchor, torn, curl, pieceAlpha);
    return canvas.image;
}

void TapePicture::render(const Backdrop& backdrop, Canvas& canvas, Point anchor, bool torn, float curl,
                         float pieceAlpha)
{
    auto& image = canvas.image;
    // JUCE images share their pixels when assigned, so a real copy is needed or the strip would be
    // painted into the backdrop itself.
    if (!image.isValid() || image.getBounds() != backdrop.behind.getBounds())
        image = backdrop.behind.createCopy();
    else if (!canvas.drawn.isEmpty())
    {
        const auto& area = canvas.drawn;
        const juce::Image::BitmapData to(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData from(backdrop.behind, area.getX(), area.getY(), area.getWidth(),
                                           area.getHeight());
        for (int y = 0; y < area.getHeight(); ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y),
                        static_cast<std::size_t>(area.getWidth()) * 4);
    }
    // Everything drawn below lies within these (in the drawing's units, strokes included).
    juce::Rectangle<float> touched;
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(2.0f));

    const float ax = anchor.x, ay = anchor.y;
    // (341.5, 73) is the middle of the cutting edge between (325, 79) and (358, 67). At the
    // resting anchor (353.5, 73) d is 12, so phi is 0 and the mark points straight up; 49 units
    // further out it has turned by one radian.
    const float d = std::hypot(ax - 341.5f, ay - 73.0f);
    // The mark on the roll turns as the tape is pulled out.
    const float phi = (d - 12.0f) / 49.0f;
    g.setColour(juce::Colour(0xffa2906e));
    const juce::Line<float> mark(159.0f + 13.0f * std::sin(phi), 101.0f - 22.0f * std::cos(phi),
                                 159.0f + 30.0f * std::sin(phi), 101.0f - 45.0f * std::cos(phi));
    g.drawLine(mark, 1.5f);
    touched = juce::Rectangle<float>(mark.getStart(), mark.getEnd());

    juce::Path strip;
    strip.addQuadrilateral(170.669f, 53.554f, 212.669f, 40.554f, 358.0f, 67.0f, 325.0f, 79.0f);
    if (!torn)
        strip.addQuadrilateral(325.0f, 79.0f, 358.0f, 67.0f, ax + 16.5f, ay - 6.0f, ax - 16.5f, ay + 6.0f);
    touched = touched.getUnion(strip.getBounds());
    g.setColour(stripFill);
    g.fillPath(strip);
    g.setColour(stripEdge);
    g.strokePath(strip, juce::PathStrokeType(1.2f));

    {
        // Highlights that slide along with the pulled length.
        juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(strip);
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        // One path of lines that never share a pixel fills as each line alone does.
        juce::Path lines;
        // The start repeats every 40 units of pull, which is also the spacing, so the pattern
        // slides without a jump: d = 12 begins at 132, d = 50 at 130.
        for (float x = std::fmod(d, 40.0f) + 120.0f; x < 720.0f; x += 40.0f)
            lines.addLineSegment({x, 20.0f, x - 35.0f, 170.0f}, 1.4f);
        g.fillPath(lines);
    }

    {
        // The parts in front, blended at their place (as JUCE draws a picture at whole pixels).
        const auto& area = backdrop.frontArea;
        // Blended at this point so that the front parts cover the strip and its highlights, while
        // the torn piece drawn later lies over them.
        const juce::Image::BitmapData to(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData from(backdrop.front, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            pomwick::stage::LayerBlend::rowOverArgb(to.getLinePointer(y), from.getLinePointer(y),
                                                    area.getWidth());
    }

    if (torn && pieceAlpha > 0.0f)
    {
        const float theta = std::atan2(ay - 73.0f, ax - 341.5f);
        std::array<juce::Point<float>, 25> spine;
        spine[0] = {ax, ay};
        for (std::size_t k = 1; k < spine.size(); ++k)
        {
            // The spine runs from the free end back towards the cutting edge, each segment bent
            // curl / 24 further than the last: a curl of 1.2 means 0.05 radians a step and 1.2 at
            // the end. With no curl the piece is straight and about 246 units long.
            const float angle = theta - static_cast<float>(k) * curl / 24.0f;
            spine[k] = spine[k - 1] - juce::Point<float>(std::cos(angle), std::sin(angle)) * 10.2484274f;
        }
        juce::Path piece;
        piece.startNewSubPath(spine[0] - tapeWidth);
        for (std::size_t k = 1; k < spine.size(); ++k)
            piece.lineTo(spine[k] - tapeWidth);
        // Back along the other side; the decrement inside the test stops the unsigned index after
        // 0.
        for (std::size_t k = spine.size(); k-- > 0;)
            piece.lineTo(spine[k] + tapeWidth);
        piece.closeSubPath();
        touched = touched.getUnion(piece.getBounds());
        g.setColour(stripFill.withMultipliedAlpha(pieceAlpha));
        g.fillPath(piece);
        g.setColour(stripEdge.withMultipliedAlpha(pieceAlpha));
        g.strokePath(piece, juce::PathStrokeType(1.2f));
    }
    // Two units beyond for the strokes and smoothing.
    canvas.drawn = touched.expanded(2.0f)
                       .transformedBy(juce::AffineTransform::scale(2.0f))
                       .getSmallestIntegerContainer()
                       .getUnion(backdrop.frontArea)
                       .getIntersection(image.getBounds());
}
} // namespace pomwick::tape
