/*
 * Paints a set of cut-paper pictures with JUCE: a room, a bird mascot in parts, desk objects and
 * an outdoor scene. A painter makes its own PaperKit and a blank canvas, draws from back to front
 * through one Graphics, and usually ends by handing the image to the kit for grain. Later shapes
 * cover earlier ones, so the order of the drawing calls decides what is in front. Painters share
 * small path and glow helpers, and paint() gathers their images with file names and opacity flags.
 * The tape dispenser also exists as SVG text, in nearly the same coordinates as its painted form.
 */
#include "SceneArtwork.h"

#include "PaperKit.h"

#include <cmath>

namespace pomwick::art
{
namespace
{
using juce::Colour;
using juce::Path;
using juce::Point;
using juce::Rectangle;

constexpr float pi = juce::MathConstants<float>::pi;

// The last argument asks JUCE for cleared pixels: transparent in an ARGB image, black in an RGB
// one. An opaque canvas therefore has to be covered completely by its painter, which the opaque
// scenes do with fillAll before anything else.
juce::Image canvas(int width, int height, bool opaque)
{
    return juce::Image(opaque ? juce::Image::RGB : juce::Image::ARGB, width, height, true);
}

// Takes a centre and radii, while JUCE's addEllipse wants a top-left corner and full size. A
// centre of 660, 330 with radii of 270 becomes a 540 by 540 box starting at 390, 60.
Path ellipse(float cx, float cy, float rx, float ry)
{
    Path p;
    p.addEllipse(cx - rx, cy - ry, rx * 2.0f, ry * 2.0f);
    return p;
}

// Joins the points in the order given and closes the shape back to the first one. The corner
// radius has an effect only when smooth is true; otherwise the corners stay sharp whatever value
// is passed.
Path polygon(std::initializer_list<Point<float>> points, bool smooth = false, float corner = 0.0f)
{
    Path p;
    bool first = true;
    for (const auto& pt : points)
    {
        if (first)
            p.startNewSubPath(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    p.closeSubPath();
    return smooth ? p.createPathWithRoundedCorners(corner) : p;
}

// A rounded frame: the outer rectangle with the inner one cut out.
Path ring(Rectangle<float> outer, float outerCorner, Rectangle<float> inner, float innerCorner)
{
    Path p;
    p.addRoundedRectangle(outer, outerCorner);
    Path hole;
    hole.addRoundedRectangle(inner, innerCorner);
    // Even-odd filling is what makes the hole. Both rectangles are traced in the same direction,
    // so under the default non-zero rule the inner one would simply be filled in. Code that fills
    // or clips with this path relies on the flag staying set.
    p.setUsingNonZeroWinding(false);
    p.addPath(hole);
    return p;
}

// Fades from the given colour at the centre to the same colour at zero alpha. In a radial gradient
// the second point only sets the radius, so any point at that distance would do. The filled circle
// has the same radius, so the fade reaches nothing exactly at its rim and leaves no visible edge.
void softGlow(juce::Graphics& g, Point<float> centre, float radius, Colour colour)
{
    juce::ColourGradient glow(colour, centre, colour.withAlpha(0.0f), centre.translated(radius, 0.0f), true);
    g.setGradientFill(glow);
    g.fillEllipse(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
}

// ---- The room ---------------------------------------------------------------------------------

juce::Image backWall()
{
    PaperKit kit(11);
    auto image = canvas(3000, 2000, true);
    juce::Graphics g(image);
    // The gradient ends at 1500 although the canvas is 2000 high, so everything lower keeps the
    // final colour. The middle stop at 0.55 falls at y 825.
    juce::ColourGradient sky(Colour(0xffc9dde2), 0.0f, 0.0f, Colour(0xfff1e7d0), 0.0f, 1500.0f, false);
    sky.addColour(0.55, Colour(0xffe4e6d8));
    g.setGradientFill(sky);
    g.fillAll();

    // Watercolour blooms.
    for (int i = 0; i < 14; ++i)
    {
        const float x = kit.rng().nextFloat() * 3000.0f;
        const float y = kit.rng().nextFloat() * 1100.0f;
        const Colour tint =
            (i % 3 == 0) ? Colour(0xfff3c9a8) : (i % 3 == 1 ? Colour(0xffb7d1dc) : Colour(0xffe9ddb8));
        softGlow(g, {x, y}, 260.0f + kit.rng().nextFloat() * 320.0f, tint.withAlpha(0.35f));
    }

    // A paper sun with pencil rays.
    const Point<float> sun(2380.0f, 330.0f);
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen steps of an eighth of pi make one full turn, and the 0.1 tilts the whole set so
        // that no ray is exactly level or upright. Rays start at 185 from the centre, outside the
        // 150 disc, and end alternately at 240 and 265.
        const float a = static_cast<float>(i) * pi / 8.0f + 0.1f;
        Path ray;
        ray.startNewSubPath(sun + Point<float>(std::cos(a), std::sin(a)) * 185.0f);
        ray.lineTo(sun +
                   Point<float>(std::cos(a), std::sin(a)) * (240.0f + 25.0f * static_cast<float>(i % 2)));
        kit.ink(g, kit.wobble(ray, 2.0f), 5.0f, Colour(0xffc8913a));
    }
    // The disc goes on after the rays and before the hills, so the hills can overlap it but the
    // rays cannot.
    kit.cutOut(g, ellipse(sun.x, sun.y, 150.0f, 150.0f), Colour(0xfff7d46a), 7.0f, 10.0f);

    // Layered paper hills along the bottom of what shows above the floor.
    const Colour hills[] = {Colour(0xffa9c3b4), Colour(0xff93b39b), Colour(0xff7fa487)};
    for (int layer = 0; layer < 3; ++layer)
    {
        Path hill;
        // Each layer starts 90 lower than the one before: 980, 1070, then 1160. The back hill is
        // drawn first and the nearer ones cover its lower part. The two sines can move a ridge by
        // at most 130 either way.
        const float base = 980.0f + 90.0f * static_cast<float>(layer);
        // The left side at -40 and the bottom at 2040 lie outside the 3000 by 2000 canvas, so only
        // the ridge shows as a cut edge and not the closing sides of the shape.
        hill.startNewSubPath(-40.0f, 2040.0f);
        hill.lineTo(-40.0f, base);
        for (float x = 0.0f; x <= 3100.0f; x += 150.0f)
        {
            const float y = base - 90.0f * std::sin(x * 0.0021f + static_cast<float>(layer) * 1.7f) -
                            40.0f * std::sin(x * 0.0057f + static_cast<float>(layer));
            hill.lineTo(x, y);
        }
        hill.lineTo(3100.0f, 2040.0f);
        hill.closeSubPath();
        // The ridge so far is straight segments between points 150 apart. JUCE rounds a corner by
        // at most half of each adjoining segment, so a radius of 120 blends the segments into one
        // another and the ridge reads as a curve.
        hill = hill.createPathWithRoundedCorners(120.0f);
        kit.cutOut(g, hill, hills[layer], 6.0f);
    }

    // Faint pencil doodles: little stars and swirls on the wall.
    for (int i = 0; i < 22; ++i)
    {
        const Point<float> c(kit.rng().nextFloat() * 3000.0f, 80.0f + kit.rng().nextFloat() * 800.0f);
        // Keeps the sun clear. The longest ray reaches 265 and a star is at most 28 in radius,
        // which makes 293, so 330 leaves a gap. A skipped star is not replaced, so fewer than 22
        // may appear.
        if (c.getDistanceFrom(sun) < 330.0f)
            continue;
        Path star;
        const float r = 14.0f + kit.rng().nextFloat() * 14.0f;
        for (int k = 0; k < 10; ++k)
        {
            // Ten corners are spaced a tenth of a turn apart, starting straight up because of the
            // minus half pi. Even corners use the full radius and odd ones 0.45 of it, which gives
            // five points.
            const float a = static_cast<float>(k) * pi / 5.0f - pi / 2.0f;
            const float rr = (k % 2 == 0) ? r : r * 0.45f;
            const Point<float> p = c + Point<float>(std::cos(a), std::sin(a)) * rr;
            k == 0 ? star.startNewSubPath(p) : star.lineTo(p);
        }
        star.closeSubPath();
        kit.ink(g, kit.wobble(star, 1.2f, 4.0f), 3.0f, Colour(0x66604f42));
    }
    kit.grain(image, 0.045f, 16.0f);
    return image;
}

juce::Image floorBoards()
{
    PaperKit kit(12);
    auto image = canvas(3000, 840, true);
    juce::Graphics g(image);
    juce::ColourGradient wood(Colour(0xffe2c093), 0.0f, 0.0f, Colour(0xffb98d5e), 0.0f, 840.0f, false);
    g.setGradientFill(wood);
    g.fillAll();
    // Planks with hand-drawn grain.
    for (int plank = 0; plank < 6; ++plank)
    {
        // Seams fall every 140 from y 30, so the sixth is at 730 and its plank runs past the
        // bottom edge at 840. Whatever is drawn beyond the canvas is cut off.
        const float top = 30.0f + static_cast<float>(plank) * 140.0f;
        Path seam;
        seam.startNewSubPath(-20.0f, top);
        seam.lineTo(3020.0f, top);
        kit.ink(g, kit.wobble(seam, 3.0f, 30.0f), 4.0f, Colour(0xaa6b4a2c));
        for (int line = 0; line < 5; ++line)
        {
            Path grainLine;
            // The five grain lines stay inside their plank. The last starts at most 20 + 96 + 8 =
            // 124 below the seam and can drop another 10 along its length, so it ends before the
            // next seam at 140.
            const float y = top + 20.0f + static_cast<float>(line) * 24.0f + kit.rng().nextFloat() * 8.0f;
            const float start = kit.rng().nextFloat() * 600.0f - 200.0f;
            grainLine.startNewSubPath(start, y);
            grainLine.lineTo(start + 900.0f + kit.rng().nextFloat() * 1800.0f,
                             y + kit.rng().nextFloat() * 10.0f);
            kit.ink(g, kit.wobble(grainLine, 5.0f, 40.0f), 2.0f, Colour(0x40704c2a));
        }
        // A knot now and then.
        const Point<float> knot(200.0f + kit.rng().nextFloat() * 2600.0f, top + 70.0f);
        kit.ink(g, kit.wobble(ellipse(knot.x, knot.y, 34.0f, 13.0f), 2.0f, 5.0f), 2.5f, Colour(0x60704c2a));
        kit.ink(g, kit.wobble(ellipse(knot.x, knot.y, 60.0f, 24.0f), 2.0f, 5.0f), 2.0f, Colour(0x40704c2a));
    }
    // The front lip of the desk catches the light.
    g.setGradientFill(
        juce::ColourGradient(Colour(0x90fff4dc), 0.0f, 0.0f, Colour(0x00fff4dc), 0.0f, 40.0f, false));
    // The strip is as tall as its gradient, so the highlight has faded to zero alpha by the time
    // the rectangle stops. Changing one 40 without the other would leave a hard line or a cut-off
    // fade.
    g.fillRect(0, 0, 3000, 40);
    kit.grain(image, 0.045f, 14.0f);
    return image;
}

// ---- The mascot -------------------------------------------------------------------------------

Path featherTuft(Point<float> base, float angle, float length, float width)
{
    const Point<float> dir(std::sin(angle), -std::cos(angle));
    // The direction turned by a quarter. For angle 0 the direction is (0, -1) and the side is (1,
    // 0), so the path runs from the left of the base over the tip to the right.
    const Point<float> side(dir.y * -1.0f, dir.x);
    Path p;
    p.startNewSubPath(base - side * width);
    p.quadraticTo(base + dir * (length * 0.6f) - side * width * 1.2f, base + dir * length);
    p.quadraticTo(base + dir * (length * 0.6f) + side * width * 1.2f, base + side * width);
    p.closeSubPath();
    return p;
}

// ---- Objects ----------------------------------------------------------------------------------

void pencilShape(PaperKit& kit, juce::Graphics& g, Rectangle<float> area, Colour barrel, Colour stripe)
{
    const float h = area.getHeight();
    const float top = area.getY();
    // For the area at x 80 with width 1160, the sharpened part ends at 242.4, the metal band
    // starts at 1054.4 and the eraser starts at 1135.6.
    const float tipEnd = area.getX() + area.getWidth() * 0.14f;
    const float ferrule = area.getRight() - area.getWidth() * 0.16f;
    const float eraser = area.getRight() - area.getWidth() * 0.09f;
    const float mid = area.getCentreY();

    Path wood = polygon({{area.getX(), mid}, {tipEnd, top}, {tipEnd, top + h}});
    kit.cutOut(g, wood, Colour(0xffecc894), 5.0f);
    // The lead follows the slope of the wood. At 0.32 of the way along, the wood triangle has a
    // half height of 0.32 times half of h, which is the 0.16 of h used here. Change one factor and
    // the other has to follow.
    Path lead = polygon({{area.getX(), mid},
                         {area.getX() + (tipEnd - area.getX()) * 0.32f, mid - h * 0.16f},
                         {area.getX() + (tipEnd - area.getX()) * 0.32f, mid + h * 0.16f}});
    g.setColour(Colour(0xff3b3a3c));
    g.fillPath(kit.wobble(lead, 1.0f));

    Path barrelPath;
    barrelPath.addRoundedRectangle(tipEnd, top, ferrule - tipEnd, h, 6.0f);
    kit.cutOut(g, barrelPath, barrel, 5.0f);
    for (int facet = 1; facet < 3; ++facet)
    {
        Path line;
        const float y = top + h * static_cast<float>(facet) / 3.0f;
        line.startNewSubPath(tipEnd + 10.0f, y);
        line.lineTo(ferrule - 8.0f, y);
        kit.ink(g, kit.wobble(line, 1.5f, 20.0f), 2.0f, stripe);
    }
    Path band;
    // The band stands 4 above and below the barrel, so it looks wrapped around it.
    band.addRectangle(ferrule, top - 4.0f, eraser - ferrule, h + 8.0f);
    kit.cutOut(g, band, Colour(0xffc9c4b8), 5.0f);
    // Ridges keep 14 from the left end of the band and more than 6 from the right. With the band
    // from 1054.4 to 1135.6 that gives four, the last at 1122.4.
    for (float x = ferrule + 14.0f; x < eraser - 6.0f; x += 18.0f)
    {
        Path ridge;
        ridge.startNewSubPath(x, top);
        ridge.lineTo(x, top + h);
        kit.ink(g, ridge, 2.0f, Colour(0x80776e60));
    }
    Path rubber;
    rubber.addRoundedRectangle(eraser, top + 2.0f, area.getRight() - eraser, h - 4.0f, h * 0.3f);
    kit.cutOut(g, rubber, Colour(0xfff19a9a), 5.0f);
}

juce::Image objectCanvas()
{
    return canvas(1320, 660, false);
}

juce::Image paperClip()
{
    PaperKit kit(31);
    auto image = objectCanvas();
    juce::Graphics g(image);
    Path wire;
    wire.startNewSubPath(1000.0f, 420.0f);
    wire.lineTo(320.0f, 420.0f);
    // JUCE measures arc angles clockwise from the top, so pi to 2 pi runs from the bottom, round
    // the left, to the top. This arc starts at 320, 420, where the line before it ended, and
    // finishes at 320, 240, the height of the next line. The other two arcs meet their lines in
    // the same way. Moving a line means moving the centre or radius of its arc, or a small jog
    // appears.
    wire.addCentredArc(320.0f, 330.0f, 90.0f, 90.0f, 0.0f, pi, 2.0f * pi);
    wire.lineTo(1080.0f, 240.0f);
    wire.addCentredArc(1080.0f, 335.0f, 95.0f, 95.0f, 0.0f, 0.0f, pi);
    wire.lineTo(400.0f, 430.0f);
    wire.addCentredArc(400.0f, 360.0f, 70.0f, 70.0f, 0.0f, pi, 2.0f * pi);
    wire.lineTo(940.0f, 290.0f);
    const auto rough = kit.wobble(wire, 1.5f, 8.0f);
    g.setColour(PaperKit::inkColour());
    // The wire is stroked twice along the same roughened path: 34 wide in ink, then 24 wide in
    // grey. That leaves 5 of ink on each side as the outline. Both strokes need the same path for
    // the edge to stay even.
    g.strokePath(rough,
                 juce::PathStrokeType(34.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(Colour(0xffa9b4bd));
    g.strokePath(rough,
                 juce::PathStrokeType(24.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(Colour(0xccffffff));
    juce::Path shine(rough);
    // The highlight is the same wire moved up and to the left, so it follows every bend. At 6 wide
    // and shifted by 3 and 5 it still lies within the grey.
    shine.applyTransform(juce::AffineTransform::translation(-3.0f, -5.0f));
    g.strokePath(shine,
                 juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    kit.grain(image, 0.04f);
    return image;
}

juce::Image ruler()
{
    PaperKit kit(32);
    auto image = objectCanvas();
    juce::Graphics g(image);
    Path body;
    body.addRoundedRectangle(90.0f, 230.0f, 1140.0f, 200.0f, 18.0f);
    kit.cutOut(g, body, Colour(0xffeccf8a), 7.0f, 12.0f);
    for (int i = 0; i <= 40; ++i)
    {
        // Forty-one ticks run from 140 to 1180 and stay within the body, which spans 90 to 1230.
        // Every tenth is 80 long, every other fifth 56 and the rest 32. The test for ten has to
        // come first, since multiples of ten are also multiples of five.
        const float x = 140.0f + static_cast<float>(i) * 26.0f;
        const float length = i % 10 == 0 ? 80.0f : (i % 5 == 0 ? 56.0f : 32.0f);
        Path tick;
        tick.startNewSubPath(x, 238.0f);
        tick.lineTo(x, 238.0f + length);
        kit.ink(g, kit.wobble(tick, 1.0f, 6.0f), i % 5 == 0 ? 4.0f : 2.5f);
    }
    // Little dots in place of numbers, the way a child would draw them.
    for (int i = 0; i <= 4; ++i)
        kit.ink(g, ellipse(140.0f + static_cast<float>(i) * 260.0f, 360.0f, 8.0f, 8.0f), 4.0f);
    kit.grain(image, 0.05f);
    return image;
}

juce::Image pencilObject()
{
    PaperKit kit(33);
    auto image = objectCanvas();
    juce::Graphics g(image);
    pencilShape(kit, g, {80.0f, 250.0f, 1160.0f, 160.0f}, Colour(0xff6fb37c), Colour(0xff4f8d5b));
    kit.grain(image, 0.05f);
    return image;
}

juce::Image coin()
{
    PaperKit kit(34);
    auto image = objectCanvas();
    juce::Graphics g(image);
    kit.cutOut(g, ellipse(660.0f, 330.0f, 270.0f, 270.0f), Colour(0xffe4b444), 8.0f, 14.0f);
    kit.ink(g, kit.wobble(ellipse(660.0f, 330.0f, 215.0f, 215.0f), 2.0f), 5.0f, Colour(0xff9c7420));
    Path star;
    for (int k = 0; k < 10; ++k)
    {
        const float a = static_cast<float>(k) * pi / 5.0f - pi / 2.0f;
        const float r = (k % 2 == 0) ? 130.0f : 55.0f;
        // The star is centred at 340 while the coin is centred at 330. A five-pointed star reaches
        // further up than down: it spans about 210 to 445 here, whose middle is close to the
        // centre of the coin.
        const Point<float> p(660.0f + r * std::cos(a), 340.0f + r * std::sin(a));
        k == 0 ? star.startNewSubPath(p) : star.lineTo(p);
    }
    star.closeSubPath();
    kit.cutOut(g, star.createPathWithRoundedCorners(10.0f), Colour(0xfff3d069), 5.0f);
    softGlow(g, {570.0f, 220.0f}, 120.0f, Colour(0x70ffffff));
    kit.grain(image, 0.05f);
    return image;
}

juce::Image pen()
{
    PaperKit kit(35);
    auto image = objectCanvas();
    juce::Graphics g(image);
    Path tip = polygon({{90.0f, 330.0f}, {230.0f, 280.0f}, {230.0f, 380.0f}}, true, 12.0f);
    kit.cutOut(g, tip, Colour(0xffd8d6d0), 5.0f);
    g.setColour(Colour(0xff2a4d9b));
    g.fillEllipse(84.0f, 322.0f, 16.0f, 16.0f);
    Path barrel;
    barrel.addRoundedRectangle(220.0f, 270.0f, 820.0f, 120.0f, 40.0f);
    kit.cutOut(g, barrel, Colour(0xff4a79c9), 6.0f, 10.0f);
    Path cap;
    cap.addRoundedRectangle(840.0f, 262.0f, 380.0f, 136.0f, 50.0f);
    // The cap is drawn after the barrel and covers its last 200, from 840 to 1040, which is why
    // the barrel may simply run on underneath. The clip then goes over the top edge of the cap.
    kit.cutOut(g, cap, Colour(0xff2f5aa8), 6.0f);
    Path clip;
    clip.addRoundedRectangle(900.0f, 236.0f, 300.0f, 34.0f, 14.0f);
    kit.cutOut(g, clip, Colour(0xffcfd3d8), 5.0f);
    kit.grain(image, 0.05f);
    return image;
}

juce::Image string()
{
    PaperKit kit(36);
    auto image = objectCanvas();
    juce::Graphics g(image);
    Path twine;
    twine.startNewSubPath(90.0f, 420.0f);
    // Each curve begins where the last one ended, at 600, 330, then 820, 330, then 720, 300. The
    // path loops back and crosses itself as one continuous stroke.
    twine.cubicTo(300.0f, 150.0f, 420.0f, 560.0f, 600.0f, 330.0f);
    twine.cubicTo(720.0f, 180.0f, 860.0f, 180.0f, 820.0f, 330.0f);
    twine.cubicTo(780.0f, 480.0f, 640.0f, 420.0f, 720.0f, 300.0f);
    twine.cubicTo(820.0f, 160.0f, 1100.0f, 520.0f, 1230.0f, 260.0f);
    const auto rough = kit.wobble(twine, 3.0f, 10.0f);
    g.setColour(PaperKit::inkColour());
    g.strokePath(rough,
                 juce::PathStrokeType(30.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(Colour(0xffd7b173));
    g.strokePath(rough,
                 juce::PathStrokeType(21.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The twist of the fibres.
    juce::PathStrokeType dashes(4.0f);
    const float pattern[] = {6.0f, 14.0f};
    Path twist;
    // Turns the dashes, 6 long with gaps of 14, into an outline that already has their thickness
    // of 4. That is why the result is filled below and not stroked.
    dashes.createDashedStroke(twist, rough, pattern, 2);
    g.setColour(Colour(0xff9b7440));
    g.fillPath(twist);
    kit.grain(image, 0.05f);
    return image;
}

juce::Image receipt()
{
    PaperKit kit(37);
    auto image = objectCanvas();
    juce::Graphics g(image);
    Path slip;
    slip.startNewSubPath(250.0f, 120.0f);
    for (int i = 0; i <= 20; ++i)
        slip.lineTo(250.0f + static_cast<float>(i) * 41.0f, i % 2 == 0 ? 120.0f : 100.0f);
    slip.lineTo(1070.0f, 540.0f);
    for (int i = 20; i >= 0; --i)
        slip.lineTo(250.0f + static_cast<float>(i) * 41.0f, i % 2 == 0 ? 540.0f : 560.0f);
    slip.closeSubPath();
    juce::Path tilted(slip);
    // The slip is turned as a path before it is cut out, while the writing is turned through the
    // Graphics further down. Both use the same angle and the same pivot at the middle of the
    // canvas, so they have to be changed together or the lines will no longer follow the paper.
    tilted.applyTransform(juce::AffineTransform::rotation(-0.08f, 660.0f, 330.0f));
    kit.cutOut(g, tilted, Colour(0xfffbf8ef), 5.0f);
    juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::rotation(-0.08f, 660.0f, 330.0f));
    for (int row = 0; row < 8; ++row)
    {
        const float y = 170.0f + static_cast<float>(row) * 42.0f;
        // A random line is less than 580 long, so starting from 310 it ends before 890 and stays
        // short of the price column at 900. The last row has a fixed length and thicker strokes,
        // like a total.
        const float length = row == 7 ? 300.0f : 260.0f + kit.rng().nextFloat() * 320.0f;
        Path line;
        line.startNewSubPath(310.0f, y);
        line.lineTo(310.0f + length, y);
        kit.ink(g, kit.wobble(line, 1.5f, 8.0f), row == 7 ? 9.0f : 6.0f, Colour(0xff8c8a86));
        Path price;
        price.startNewSubPath(900.0f, y);
        price.lineTo(1000.0f, y);
        kit.ink(g, kit.wobble(price, 1.5f, 8.0f), row == 7 ? 9.0f : 6.0f, Colour(0xff8c8a86));
    }
    return image;
}

// Draws the dispenser in small coordinates of its own that closely follow those of tapeDrawing(),
// where the roll also sits at 159, 101 with radius 49. A change to the shape here usually needs a
// matching one there. The saved state keeps the transform from reaching the caller's later
// drawing.
void paintTapeDispenser(PaperKit& kit, juce::Graphics& g, float scale, Point<float> origin)
{
    g.saveState();
    // Scaling happens before the move, so the origin is in canvas units. With scale 2.9 and origin
    // 30, 20, the foot's lower right corner at 370, 198 lands at 1103, 594.2, inside the 1320 by
    // 660 canvas.
    g.addTransform(juce::AffineTransform::scale(scale).translated(origin));
    Path housing;
    housing.startNewSubPath(60.0f, 170.0f);
    housing.cubicTo(40.0f, 110.0f, 80.0f, 40.0f, 160.0f, 38.0f);
    housing.cubicTo(240.0f, 36.0f, 300.0f, 55.0f, 350.0f, 66.0f);
    housing.lineTo(362.0f, 86.0f);
    housing.cubicTo(330.0f, 120.0f, 300.0f, 150.0f, 290.0f, 170.0f);
    housing.closeSubPath();
    kit.cutOut(g, housing, Colour(0xffd95f52), 2.5f, 4.0f);
    Path roll = ellipse(159.0f, 101.0f, 49.0f, 49.0f);
    kit.cutOut(g, roll, Colour(0xfff1e9c9), 2.0f);
    kit.cutOut(g, ellipse(159.0f, 101.0f, 16.0f, 16.0f), Colour(0xffb8a17a), 2.0f);
    // The first corner lies almost exactly 49 from the centre of the roll, so the strip appears to
    // leave the rim. Its translucent colour lets the housing show through.
    Path strip = polygon({{170.7f, 53.6f}, {212.7f, 40.6f}, {358.0f, 67.0f}, {325.0f, 79.0f}});
    g.setColour(Colour(0xbdf0e8c6));
    g.fillPath(strip);
    Path foot;
    foot.addRoundedRectangle(40.0f, 168.0f, 330.0f, 30.0f, 10.0f);
    kit.cutOut(g, foot, Colour(0xff8f4a44), 2.5f);
    g.restoreState();
}

juce::Image tapeObject()
{
    PaperKit kit(38);
    auto image = objectCanvas();
    juce::Graphics g(image);
    paintTapeDispenser(kit, g, 2.9f, {30.0f, 20.0f});
    kit.grain(image, 0.05f);
    return image;
}

juce::Image cassette()
{
    PaperKit kit(39);
    auto image = objectCanvas();
    juce::Graphics g(image);
    Path shell;
    shell.addRoundedRectangle(200.0f, 110.0f, 920.0f, 460.0f, 36.0f);
    kit.cutOut(g, shell, Colour(0xff4b4f58), 7.0f, 12.0f);
    Path label;
    label.addRoundedRectangle(260.0f, 160.0f, 800.0f, 250.0f, 16.0f);
    kit.cutOut(g, label, Colour(0xfff4e1b0), 5.0f);
    Path stripe;
    stripe.addRectangle(260.0f, 190.0f, 800.0f, 30.0f);
    g.setColour(Colour(0xffe57b5a));
    g.fillPath(kit.wobble(stripe, 1.5f));
    Path window;
    window.addRoundedRectangle(420.0f, 260.0f, 480.0f, 120.0f, 50.0f);
    kit.cutOut(g, window, Colour(0xff2b2d33), 4.0f);
    for (const float x : {500.0f, 820.0f})
    {
        kit.cutOut(g, ellipse(x, 320.0f, 46.0f, 46.0f), Colour(0xffeeeae0), 4.0f);
        for (int k = 0; k < 6; ++k)
        {
            const float a = static_cast<float>(k) * pi / 3.0f;
            g.setColour(PaperKit::inkColour());
            // The six teeth sit 24 from the hub's centre, a sixth of a turn apart. The 6 taken off
            // each coordinate turns the centre of a tooth into the corner of its 12 by 12 box.
            g.fillEllipse(x + 24.0f * std::cos(a) - 6.0f, 320.0f + 24.0f * std::sin(a) - 6.0f, 12.0f, 12.0f);
        }
    }
    // A little hand-drawn waveform on the label: the recording.
    Path wave;
    wave.startNewSubPath(300.0f, 240.0f);
    for (float x = 300.0f; x < 1020.0f; x += 6.0f)
        wave.lineTo(x, 240.0f - 20.0f * std::sin(x * 0.07f) * std::sin(x * 0.011f));
    kit.ink(g, wave, 3.0f, Colour(0xff4a3a68));
    Path base = polygon({{340.0f, 570.0f}, {380.0f, 500.0f}, {940.0f, 500.0f}, {980.0f, 570.0f}});
    kit.cutOut(g, base, Colour(0xff5d626c), 5.0f);
    kit.grain(image, 0.05f);
    return image;
}

juce::Image rubberBand()
{
    PaperKit kit(21);
    auto image = canvas(1320, 660, false);
    juce::Graphics g(image);
    // Two wooden pegs with a rubber band stretched between them.
    const Path band =
        ring({150.0f, 220.0f, 1020.0f, 220.0f}, 110.0f, {196.0f, 262.0f, 928.0f, 136.0f}, 68.0f);
    kit.cutOut(g, band, Colour(0xffd2553f), 7.0f, 12.0f);
    Path shine;
    shine.startNewSubPath(300.0f, 238.0f);
    shine.lineTo(1000.0f, 238.0f);
    kit.ink(g, kit.wobble(shine, 2.0f, 20.0f), 7.0f, Colour(0x99ffd7c4));
    for (const float x : {255.0f, 1065.0f})
    {
        // The pegs are drawn over the band. The left one reaches x 177 while the opening starts at
        // 196, so it overlaps the band by 19 and hides the inner curve there.
        kit.cutOut(g, ellipse(x, 330.0f, 78.0f, 78.0f), Colour(0xffc99a64), 7.0f, 10.0f);
        kit.ink(g, kit.wobble(ellipse(x, 330.0f, 40.0f, 40.0f), 1.5f), 3.5f, Colour(0x90704c2a));
        softGlow(g, {x - 25.0f, 300.0f}, 40.0f, Colour(0x60ffffff));
    }
    kit.grain(image, 0.05f);
    return image;
}

juce::Image pencilNode()
{
    PaperKit kit(22);
    auto image = canvas(1320, 240, false);
    juce::Graphics g(image);
    pencilShape(kit, g, {24.0f, 40.0f, 1272.0f, 160.0f}, Colour(0xfff3c33f), Colour(0xffd69a2a));
    kit.grain(image, 0.05f);
    return image;
}

juce::Image cloud()
{
    PaperKit kit(23);
    auto image = canvas(750, 360, false);
    juce::Graphics g(image);
    Path puff;
    puff.addEllipse(60.0f, 150.0f, 220.0f, 170.0f);
    puff.addEllipse(170.0f, 60.0f, 250.0f, 240.0f);
    puff.addEllipse(360.0f, 90.0f, 230.0f, 210.0f);
    puff.addEllipse(500.0f, 160.0f, 200.0f, 160.0f);
    puff.addRoundedRectangle(120.0f, 210.0f, 520.0f, 110.0f, 55.0f);
    // A one-channel copy of the merged shape, used below only to tell inside from outside. It is
    // drawn from the smooth puffs, not the roughened path, so the two edges differ slightly.
    juce::Image mask(juce::Image::SingleChannel, 750, 360, true);
    {
        juce::Graphics mg(mask);
        mg.setColour(juce::Colours::white);
        mg.fillPath(puff);
    }
    g.setColour(Colour(0xfffcfbf6));
    Path rough = kit.wobble(puff, 2.0f);
    // The puffs overlap, and non-zero winding makes the overlaps count as filled. With even-odd
    // filling they would turn into holes.
    rough.setUsingNonZeroWinding(true);
    g.fillPath(rough);
    {
        juce::Graphics::ScopedSaveState saved(g);
        // Clipping to the cloud lets the shading be one plain rectangle. The scope ends before the
        // outline is added, so the ink is not cut off at the edge of the shape.
        g.reduceClipRegion(rough);
        juce::ColourGradient belly(Colour(0x00a9c3d6), 0.0f, 150.0f, Colour(0x90a9c3d6), 0.0f, 330.0f, false);
        g.setGradientFill(belly);
        g.fillRect(image.getBounds());
    }
    // Ink only the outside of the merged puffs: stroke, then cover the inner lines with paper.
    juce::Image inkLayer(juce::Image::ARGB, 750, 360, true);
    {
        juce::Graphics ig(inkLayer);
        kit.ink(ig, rough, 7.0f);
    }
    juce::Image::BitmapData inkData(inkLayer, juce::Image::BitmapData::readWrite);
    juce::Image::BitmapData maskData(mask, juce::Image::BitmapData::readOnly);
    // Keep ink near the outline only: a pixel deep inside the puff (far from the edge) is dropped.
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 750; ++x)
        {
            bool nearEdge = false;
            // Samples a 7 by 7 grid reaching 9 pixels each way and stops at the first sample
            // outside the cloud. A pixel with all 49 samples inside is too deep to belong to the
            // outer line. The reach has to stay larger than the inward half of the ink stroke, or
            // the outline itself would be thinned.
            for (int d = -9; d <= 9 && !nearEdge; d += 3)
                for (int e = -9; e <= 9 && !nearEdge; e += 3)
                {
                    // Samples past the border are moved to the nearest edge pixel, so the lookup
                    // never leaves the mask.
                    const int xx = juce::jlimit(0, 749, x + d);
                    const int yy = juce::jlimit(0, 359, y + e);
                    nearEdge = maskData.getPixelColour(xx, yy).getAlpha() < 128;
                }
            if (!nearEdge)
                inkData.setPixelColour(x, y, juce::Colours::transparentBlack);
        }
    g.drawImageAt(inkLayer, 0, 0);
    kit.grain(image, 0.04f);
    return image;
}

// ---- The instrument scene ---------------------------------------------------------------------

juce::Image chalkboard()
{
    PaperKit kit(41);
    auto image = canvas(3600, 900, false);
    juce::Graphics g(image);
    Path slate;
    slate.addRoundedRectangle(8.0f, 8.0f, 3584.0f, 884.0f, 26.0f);
    g.setColour(Colour(0xff2f4b40));
    g.fillPath(slate);
    juce::Graphics::ScopedSaveState saved(g);
    // The canvas is transparent outside the rounded slate, and the clip keeps the chalk marks from
    // spilling into those corners. It stays on for the rest of the function.
    g.reduceClipRegion(slate);
    // Old chalk that was wiped away: soft clouds and eraser arcs.
    for (int i = 0; i < 26; ++i)
        softGlow(g, {kit.rng().nextFloat() * 3600.0f, kit.rng().nextFloat() * 900.0f},
                 120.0f + kit.rng().nextFloat() * 260.0f, Colour(0x14ffffff));
    for (int i = 0; i < 18; ++i)
    {
        Path swipe;
        const Point<float> c(kit.rng().nextFloat() * 3600.0f, kit.rng().nextFloat() * 900.0f);
        swipe.addCentredArc(c.x, c.y, 200.0f + kit.rng().nextFloat() * 300.0f,
                            80.0f + kit.rng().nextFloat() * 120.0f, kit.rng().nextFloat(), -1.0f, 1.2f, true);
        g.setColour(Colour(0x10ffffff));
        g.strokePath(swipe, juce::PathStrokeType(60.0f + kit.rng().nextFloat() * 40.0f));
    }
    kit.speckle(g, {0.0f, 0.0f, 3600.0f, 900.0f}, 500, Colour(0x30ffffff), 2.0f);
    // Grain is given the image and not the Graphics, so the clip set above has no say in it.
    kit.grain(image, 0.05f, 14.0f);
    return image;
}

juce::Image boardFrame()
{
    PaperKit kit(42);
    auto image = canvas(3600, 900, false);
    juce::Graphics g(image);
    // The opening runs from 62, 58 to 3538, 842. Those numbers come back in the grain offsets and
    // the mitre lines below, so resizing the frame means changing all three places.
    const Path frame = ring({4.0f, 4.0f, 3592.0f, 892.0f}, 30.0f, {62.0f, 58.0f, 3476.0f, 784.0f}, 14.0f);
    g.setColour(Colour(0xffb07d4c));
    g.fillPath(frame);
    {
        juce::Graphics::ScopedSaveState saved(g);
        // The ring also works as a clip, so grain lines can be placed loosely and still show only
        // on the wood and not across the opening. The block ends before the mitres and the
        // outline, which are drawn unclipped.
        g.reduceClipRegion(frame);
        for (int i = 0; i < 60; ++i)
        {
            Path line;
            // The first forty lines run along the top and bottom rails and the other twenty along
            // the sides. The offsets 838 and 3538 move a line from the near rail to the far one.
            const bool horizontal = i < 40;
            const float along = kit.rng().nextFloat() * (horizontal ? 3600.0f : 900.0f);
            const float across = kit.rng().nextFloat() * 60.0f +
                                 (kit.rng().nextBool() ? 0.0f : (horizontal ? 838.0f : 3538.0f));
            if (horizontal)
            {
                line.startNewSubPath(along - 600.0f, across);
                line.lineTo(along + 600.0f, across);
            }
            else
            {
                line.startNewSubPath(across, along - 300.0f);
                line.lineTo(across, along + 300.0f);
            }
            kit.ink(g, kit.wobble(line, 3.0f, 30.0f), 2.0f, Colour(0x50603d1d));
        }
        kit.shade(g, frame, {1800.0f, 0.0f}, 0.25f);
    }
    // Mitred corners.
    for (const auto& corner : {std::pair<Point<float>, Point<float>>{{4.0f, 4.0f}, {62.0f, 58.0f}},
                               {{3596.0f, 4.0f}, {3538.0f, 58.0f}},
                               {{4.0f, 896.0f}, {62.0f, 842.0f}},
                               {{3596.0f, 896.0f}, {3538.0f, 842.0f}}})
    {
        Path mitre;
        mitre.startNewSubPath(corner.first);
        mitre.lineTo(corner.second);
        kit.ink(g, mitre, 3.0f);
    }
    kit.ink(g, kit.wobble(frame, 1.5f, 12.0f), 5.0f);
    kit.grain(image, 0.05f);
    return image;
}

juce::Image ground()
{
    PaperKit kit(43);
    auto image = canvas(3600, 1080, true);
    juce::Graphics g(image);
    juce::ColourGradient meadow(Colour(0xffb9cf96), 0.0f, 0.0f, Colour(0xff93b174), 0.0f, 1080.0f, false);
    g.setGradientFill(meadow);
    g.fillAll();
    for (int i = 0; i < 30; ++i)
        softGlow(g, {kit.rng().nextFloat() * 3600.0f, kit.rng().nextFloat() * 1080.0f},
                 150.0f + kit.rng().nextFloat() * 250.0f,
                 (i % 2 == 0 ? Colour(0xffcfdca8) : Colour(0xff86a468)).withAlpha(0.3f));
    // Grass tufts and a few paper flowers.
    for (int i = 0; i < 170; ++i)
    {
        const Point<float> base(kit.rng().nextFloat() * 3600.0f, 40.0f + kit.rng().nextFloat() * 1020.0f);
        // Tufts grow towards the bottom, which makes them look nearer. At y 40 the size is 14.8 to
        // 24.8, and at y 1060 it is 35.2 to 45.2.
        const float size = 14.0f + base.y * 0.02f + kit.rng().nextFloat() * 10.0f;
        for (int blade = -1; blade <= 1; ++blade)
        {
            Path stroke;
            stroke.startNewSubPath(base);
            stroke.quadraticTo(base + Point<float>(static_cast<float>(blade) * size * 0.3f, -size * 0.6f),
                               base +
                                   Point<float>(static_cast<float>(blade) * size * 0.7f,
                                                -size * (1.2f - 0.2f * static_cast<float>(blade * blade))));
            kit.ink(g, stroke, 2.5f, Colour(0xaa4e6b3c));
        }
    }
    for (int i = 0; i < 26; ++i)
    {
        const Point<float> c(kit.rng().nextFloat() * 3600.0f, 60.0f + kit.rng().nextFloat() * 980.0f);
        const Colour petal =
            (i % 3 == 0) ? Colour(0xfffff8ea) : (i % 3 == 1 ? Colour(0xfff6d36a) : Colour(0xfff2a7a0));
        for (int k = 0; k < 5; ++k)
        {
            const float a = static_cast<float>(k) * 2.0f * pi / 5.0f;
            // Petals have radius 9 and sit 11 from the centre, so neighbours overlap. The yellow
            // middle is drawn last and hides where they meet.
            kit.cutOut(g, ellipse(c.x + 11.0f * std::cos(a), c.y + 11.0f * std::sin(a), 9.0f, 9.0f), petal,
                       2.0f);
        }
        kit.cutOut(g, ellipse(c.x, c.y, 7.0f, 7.0f), Colour(0xffe39a3a), 2.0f);
    }
    kit.grain(image, 0.045f, 16.0f);
    return image;
}

juce::Image foldStrip()
{
    PaperKit kit(44);
    auto image = canvas(3600, 48, true);
    juce::Graphics g(image);
    juce::ColourGradient crease(Colour(0xffd9e4bd), 0.0f, 0.0f, Colour(0xff6f8a59), 0.0f, 48.0f, false);
    // The lightest stop lies at 0.35 of 48, which is 16.8, and the pencil line at y 17 is drawn
    // right along it. The two should move together if the height changes.
    crease.addColour(0.35, Colour(0xfff3f5df));
    crease.addColour(0.55, Colour(0xff9db582));
    g.setGradientFill(crease);
    g.fillAll();
    Path edge;
    edge.startNewSubPath(0.0f, 17.0f);
    edge.lineTo(3600.0f, 17.0f);
    kit.ink(g, kit.wobble(edge, 1.5f, 40.0f), 2.0f, Colour(0x604e6b3c));
    kit.grain(image, 0.04f);
    return image;
}
} // namespace

// ---- Mascot parts -----------------------------------------------------------------------------

juce::Image SceneArtwork::head(const MascotColours& colours, bool pilgrimHat)
{
    PaperKit kit(pilgrimHat ? 151 : 51);
    auto image = canvas(600, 540, false);
    juce::Graphics g(image);
    // Crest feathers behind the head.
    if (!pilgrimHat)
    {
        kit.cutOut(g, featherTuft({230.0f, 120.0f}, -0.35f, 110.0f, 26.0f), colours.wing, 6.0f, 8.0f);
        kit.cutOut(g, featherTuft({262.0f, 110.0f}, 0.1f, 120.0f, 26.0f), colours.body, 6.0f, 8.0f);
    }
    // The beak: its tip is where the tape's free end is held (0.93, 0.5556 of the picture).
    Path upper;
    upper.startNewSubPath(410.0f, 248.0f);
    // The curve ends at the beak tip, 558, 300. On the 600 by 540 canvas that is 558 / 600 = 0.93
    // and 300 / 540 = 0.5556. Moving this point or resizing the canvas changes the fractions, and
    // the tape would no longer meet the beak.
    upper.quadraticTo(500.0f, 250.0f, 558.0f, 300.0f);
    upper.quadraticTo(490.0f, 312.0f, 420.0f, 306.0f);
    upper.closeSubPath();
    Path lower;
    lower.startNewSubPath(420.0f, 300.0f);
    lower.quadraticTo(500.0f, 312.0f, 552.0f, 303.0f);
    lower.quadraticTo(490.0f, 350.0f, 415.0f, 352.0f);
    lower.closeSubPath();
    kit.cutOut(g, lower, colours.beak.darker(0.15f), 6.0f, 8.0f);
    kit.cutOut(g, upper, colours.beak, 6.0f, 8.0f);

    Path skull = ellipse(262.0f, 292.0f, 192.0f, 182.0f);
    // The skull comes after both halves of the beak and hides their roots: it reaches x 454 at its
    // widest, while the beak starts near 410.
    kit.cutOut(g, skull, colours.body, 8.0f, 12.0f);
    // Face patch, cheek and eye.
    g.setColour(colours.belly.withAlpha(0.85f));
    g.fillPath(kit.wobble(ellipse(318.0f, 330.0f, 108.0f, 92.0f), 3.0f));
    softGlow(g, {300.0f, 392.0f}, 54.0f, colours.cheek.withAlpha(0.75f));
    kit.cutOut(g, ellipse(330.0f, 262.0f, 54.0f, 62.0f), Colour(0xfffffdf6), 6.0f);
    kit.cutOut(g, ellipse(344.0f, 270.0f, 31.0f, 38.0f), Colour(0xff2b2420), 3.0f);
    g.setColour(juce::Colours::white);
    g.fillEllipse(348.0f, 244.0f, 17.0f, 19.0f);
    g.fillEllipse(336.0f, 286.0f, 7.0f, 7.0f);
    // A happy brow.
    Path brow;
    brow.startNewSubPath(290.0f, 186.0f);
    brow.quadraticTo(330.0f, 168.0f, 372.0f, 186.0f);
    kit.ink(g, brow, 7.0f);
    if (pilgrimHat)
    {
        // A tall black pilgrim hat with a gold buckle, tipped back.
        juce::Graphics::ScopedSaveState saved(g);
        // A negative angle turns anticlockwise on screen, so the hat leans to the left, away from
        // the beak. The pivot is near the middle of the brim, which keeps the hat seated on the
        // head while its top swings back.
        g.addTransform(juce::AffineTransform::rotation(-0.16f, 262.0f, 140.0f));
        Path crown =
            polygon({{150.0f, 150.0f}, {175.0f, 10.0f}, {345.0f, 10.0f}, {370.0f, 150.0f}}, true, 10.0f);
        Path brim;
        brim.addRoundedRectangle(100.0f, 138.0f, 320.0f, 36.0f, 16.0f);
        kit.cutOut(g, brim, Colour(0xff2f2b2a), 6.0f, 8.0f);
        kit.cutOut(g, crown, Colour(0xff3a3433), 6.0f, 8.0f);
        Path ribbon;
        ribbon.addRectangle(163.0f, 96.0f, 194.0f, 30.0f);
        kit.cutOut(g, ribbon, Colour(0xff6b5b4a), 4.0f);
        // Ring and ribbon share the centre 260, 111. The opening is 22 high and the ribbon 30, so
        // only ribbon shows through the buckle.
        const Path buckle = ring({230.0f, 88.0f, 60.0f, 46.0f}, 6.0f, {246.0f, 100.0f, 28.0f, 22.0f}, 0.0f);
        kit.cutOut(g, buckle, Colour(0xffe6bb4a), 4.0f);
    }
    kit.grain(image, 0.05f);
    return image;
}

// Paints the body with either a fan of autumn feathers or a plain two-feather tail. Both tails go
// on before the egg shape, which covers their bases.
juce::Image SceneArtwork::body(const MascotColours& colours, bool fanTail)
{
    PaperKit kit(fanTail ? 152 : 52);
    auto image = canvas(720, 480, false);
    juce::Graphics g(image);
    if (fanTail)
    {
        // A turkey's fan of feathers in autumn colours behind the body.
        const Colour fan[] = {Colour(0xffb5452f), Colour(0xffe08a2e), Colour(0xfff2c14e), Colour(0xff8a5a2b),
                              Colour(0xffc8622e), Colour(0xffe6a23c), Colour(0xff9b3d2a)};
        for (int i = 0; i < 7; ++i)
        {
            // The seven feathers are 0.32 apart. After the 0.35 is taken off below, they run from
            // -1.70, just below level on the left, to 0.22, slightly right of upright, so the fan
            // opens over the tail side.
            const float a = -1.35f + static_cast<float>(i) * 0.32f;
            const Point<float> base(300.0f, 300.0f);
            kit.cutOut(g, featherTuft(base, a - 0.35f, 280.0f, 58.0f), fan[i], 6.0f, 8.0f);
            Path spine;
            spine.startNewSubPath(base);
            // The spine uses the feather's own direction but stops at 250 of its 280, short of the
            // tip.
            spine.lineTo(base + Point<float>(std::sin(a - 0.35f), -std::cos(a - 0.35f)) * 250.0f);
            kit.ink(g, spine, 3.0f, Colour(0x80402018));
        }
    }
    else
    {
        kit.cutOut(g, featherTuft({120.0f, 210.0f}, -1.25f, 120.0f, 36.0f), colours.wing, 7.0f, 10.0f);
        kit.cutOut(g, featherTuft({120.0f, 240.0f}, -1.6f, 105.0f, 30.0f), colours.body, 7.0f, 10.0f);
    }
    Path egg;
    egg.startNewSubPath(100.0f, 250.0f);
    egg.cubicTo(110.0f, 90.0f, 330.0f, 36.0f, 470.0f, 48.0f);
    egg.cubicTo(640.0f, 62.0f, 690.0f, 200.0f, 676.0f, 292.0f);
    egg.cubicTo(660.0f, 400.0f, 540.0f, 452.0f, 380.0f, 452.0f);
    egg.cubicTo(210.0f, 452.0f, 96.0f, 380.0f, 100.0f, 250.0f);
    egg.closeSubPath();
    kit.cutOut(g, egg, colours.body, 8.0f, 12.0f);
    Path belly = ellipse(440.0f, 300.0f, 190.0f, 130.0f);
    {
        juce::Graphics::ScopedSaveState saved(g);
        // Keeps the belly patch and its marks within the egg, even where the roughened edge or a
        // mark would stick out.
        g.reduceClipRegion(egg);
        g.setColour(colours.belly);
        g.fillPath(kit.wobble(belly, 3.0f));
        // Little scalloped feather marks on the belly.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
            {
                Path scallop;
                const float x =
                    340.0f + static_cast<float>(col) * 58.0f + static_cast<float>(row % 2) * 29.0f;
                const float y = 250.0f + static_cast<float>(row) * 50.0f;
                // Angles run clockwise from the top, so 0.6 pi to 1.4 pi passes through the bottom
                // and the mark opens upwards. The final true starts a fresh line instead of
                // joining the arc to earlier points.
                scallop.addCentredArc(x, y, 20.0f, 14.0f, 0.0f, pi * 0.6f, pi * 1.4f, true);
                kit.ink(g, scallop, 3.5f, Colour(0x70a0623a));
            }
    }
    kit.grain(image, 0.05f);
    return image;
}

juce::Image SceneArtwork::wing(const MascotColours& colours)
{
    PaperKit kit(53);
    auto image = canvas(315, 270, false);
    juce::Graphics g(image);
    Path shape;
    shape.startNewSubPath(230.0f, 40.0f);
    shape.cubicTo(300.0f, 60.0f, 300.0f, 150.0f, 250.0f, 200.0f);
    shape.cubicTo(200.0f, 245.0f, 110.0f, 250.0f, 40.0f, 230.0f);
    shape.cubicTo(80.0f, 210.0f, 60.0f, 190.0f, 30.0f, 180.0f);
    shape.cubicTo(80.0f, 170.0f, 70.0f, 150.0f, 45.0f, 130.0f);
    shape.cubicTo(110.0f, 60.0f, 170.0f, 25.0f, 230.0f, 40.0f);
    shape.closeSubPath();
    kit.cutOut(g, shape, colours.wing, 6.0f, 9.0f);
    for (int i = 0; i < 3; ++i)
    {
        Path feather;
        // Each stroke begins 22 further left and 30 lower than the last, and ends at x 80 but 22
        // lower, so the three lines fan gently without crossing.
        feather.startNewSubPath(250.0f - static_cast<float>(i) * 22.0f,
                                80.0f + static_cast<float>(i) * 30.0f);
        feather.quadraticTo(180.0f - static_cast<float>(i) * 20.0f, 150.0f + static_cast<float>(i) * 22.0f,
                            80.0f, 180.0f + static_cast<float>(i) * 22.0f);
        kit.ink(g, feather, 4.0f, Colour(0x90703a18));
    }
    kit.grain(image, 0.05f);
    return image;
}

juce::Image SceneArtwork::feet(const MascotColours& colours)
{
    PaperKit kit(54);
    auto image = canvas(330, 180, false);
    juce::Graphics g(image);
    for (const float x : {110.0f, 220.0f})
    {
        Path leg;
        leg.addRoundedRectangle(x - 11.0f, 8.0f, 22.0f, 110.0f, 10.0f);
        kit.cutOut(g, leg, colours.feet, 5.0f, 6.0f);
        Path foot;
        // The foot starts at y 110 and the leg runs to 118. The foot is drawn second, so it covers
        // the lower end of the leg. The right foot is also drawn over the toes of the left one
        // where they overlap.
        foot.startNewSubPath(x - 14.0f, 110.0f);
        foot.lineTo(x - 62.0f, 160.0f);
        foot.quadraticTo(x - 50.0f, 172.0f, x - 30.0f, 162.0f);
        foot.lineTo(x - 4.0f, 166.0f);
        foot.quadraticTo(x + 14.0f, 176.0f, x + 26.0f, 164.0f);
        foot.lineTo(x + 50.0f, 158.0f);
        foot.quadraticTo(x + 68.0f, 150.0f, x + 56.0f, 140.0f);
        foot.lineTo(x + 14.0f, 110.0f);
        foot.closeSubPath();
        kit.cutOut(g, foot.createPathWithRoundedCorners(6.0f), colours.feet, 5.0f, 6.0f);
    }
    kit.grain(image, 0.05f);
    return image;
}

// Paints the whole set on each call and returns it in a fixed order, with the mascot in its
// default colours and without the hat or the fan tail. Nothing is cached or written to disk here.
std::vector<Picture> SceneArtwork::paint()
{
    const MascotColours mascot;
    return {
        {"back.png", backWall(), true},
        {"floor.png", floorBoards(), true},
        {"band.png", rubberBand()},
        {"feet.png", feet(mascot)},
        {"body.png", body(mascot, false)},
        {"wing.png", wing(mascot)},
        {"head.png", head(mascot, false)},
        {"pencil.png", pencilNode()},
        {"cloud.png", cloud()},
        {"chalk.png", chalkboard()},
        {"ground.png", ground(), true},
        {"foldstrip.png", foldStrip(), true},
        {"boardframe.png", boardFrame()},
        {"source_clip.png", paperClip()},
        {"source_ruler.png", ruler()},
        {"source_pencil.png", pencilObject()},
        {"source_coin.png", coin()},
        {"source_pen.png", pen()},
        {"source_string.png", string()},
        {"source_receipt.png", receipt()},
        {"source_tape.png", tapeObject()},
        {"source_sample.png", cassette()},
    };
}

// Returns the dispenser as SVG text in a 440 by 220 view box. The raw string uses SVG as its
// delimiter, so the quotes and brackets in the markup need no escaping. SVG paints in document
// order: the roll and the tape cover the rear housing, and the front housing then covers part of
// both. The group ids are the handles for picking out single layers, so they should stay in step
// with whatever looks them up.
juce::String SceneArtwork::tapeDrawing()
{
    // Hand-written SVG: each group is a layer the stage draws around the strip of tape.
    return R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="440" height="220" viewBox="0 0 440 220">
<g>
<path id="outline" d="M52 176 C30 110 74 30 160 28 C245 26 306 47 356 58 L372 86 C338 122 306 154 298 178 L382 180 L384 206 L32 206 L30 180 Z" fill="#fbf6e8" stroke="#2e2925" stroke-width="2.5" stroke-linejoin="round"/>
<g id="rear-housing">
<path d="M62 170 C44 112 82 42 160 40 C238 38 298 56 348 67 L360 84 C330 118 302 150 292 170 Z" fill="#c24f45" stroke="#2e2925" stroke-width="2.5" stroke-linejoin="round"/>
<path d="M90 150 C80 110 110 64 160 62" fill="none" stroke="#e88a7c" stroke-width="5" stroke-linecap="round" opacity="0.7"/>
</g>
<g id="tape-roll">
<circle cx="159" cy="101" r="49" fill="#f3ead0" stroke="#2e2925" stroke-width="2.5"/>
<circle cx="159" cy="101" r="38" fill="none" stroke="#d9cda8" stroke-width="2"/>
<circle cx="159" cy="101" r="26" fill="none" stroke="#d9cda8" stroke-width="2"/>
<circle cx="159" cy="101" r="13" fill="#b99d6e" stroke="#2e2925" stroke-width="2"/>
</g>
<g id="taut-tape">
<path d="M170.669 53.554 L212.669 40.554 L358 67 L325 79 Z" fill="#f0e8c6" fill-opacity="0.74" stroke="#9ca28c" stroke-width="1.2"/>
</g>
<g id="front-housing">
<path d="M64 176 C60 150 84 128 120 130 L210 134 C250 136 284 120 318 92 L340 96 C320 130 304 156 298 178 Z" fill="#e0685a" stroke="#2e2925" stroke-width="2.5" stroke-linejoin="round"/>
<path d="M92 160 C110 146 180 148 250 140" fill="none" stroke="#f4a497" stroke-width="4" stroke-linecap="round" opacity="0.8"/>
</g>
<g id="cutting-edge">
<path d="M322 80 L360 66 L364 72 L360 76 L364 80 L358 83 L361 88 L328 92 Z" fill="#c9c4b8" stroke="#2e2925" stroke-width="2" stroke-linejoin="round"/>
</g>
<g id="weighted-foot">
<rect x="34" y="176" width="348" height="28" rx="10" fill="#8d4841" stroke="#2e2925" stroke-width="2.5"/>
<path d="M50 186 L366 186" stroke="#b86a61" stroke-width="3" stroke-linecap="round"/>
</g>
</g>
</svg>
)SVG";
}
} // namespace pomwick::art
