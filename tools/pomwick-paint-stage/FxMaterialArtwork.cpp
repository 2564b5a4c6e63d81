/*
 * Paints eight square tiles in code, one per material, each with a plate where a label goes.
 * `paint` calls one painter per tile; each takes its random numbers from its own seeded `PaperKit`
 * and draws through `makeTile`, which supplies a clear image. The painters work from the bottom
 * up: shadow and base colour, a texture applied straight to the pixels, surface marks, light and
 * bevel, then the plate. Within a tile the order of random draws is part of the picture: adding or
 * moving one changes the random marks that follow it, but not the other tiles.
 */
#include "FxMaterialArtwork.h"

#include "PaperKit.h"
#include "Shapes.h"

#include <array>
#include <cmath>
#include <functional>

namespace pomwick::art
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

constexpr float side = static_cast<float>(FxMaterialArtwork::side);
using shapes::pi;

// Where each material's label plate sits: the card writes the family label in the box
// (x, y, width, 0.12) of its square, as fractions of the side.
struct PlateBox
{
    float x, y, width;
};
// The painters pick their row by a fixed number, from 0 for plush to 7 for wood, so the order here
// must match theirs.
constexpr std::array<PlateBox, 8> plateBoxes{{{0.25f, 0.17f, 0.5f},
                                              {0.28f, 0.165f, 0.43f},
                                              {0.25f, 0.185f, 0.5f},
                                              {0.24f, 0.175f, 0.52f},
                                              {0.24f, 0.165f, 0.52f},
                                              {0.29f, 0.19f, 0.42f},
                                              {0.24f, 0.18f, 0.52f},
                                              {0.3f, 0.195f, 0.4f}}};

Rectangle<float> plateArea(int kind, float grow)
{
    const auto& b = plateBoxes[static_cast<std::size_t>(kind)];
    // The plate reaches beyond the text box by `grow` at each side and half as much above and
    // below: with 4 it is 8 pixels wider and 4 taller.
    return Rectangle<float>(b.x * side, b.y * side, b.width * side, 0.12f * side).expanded(grow, grow * 0.5f);
}

// Smooth value noise on a lattice, seeded.
class Noise
{
public:
    Noise(juce::Random& random, float cellSize) : cell(cellSize)
    {
        // Takes 4096 numbers from the shared generator, so declaring another `Noise` shifts all
        // later random marks of the tile.
        for (auto& v : values)
            v = random.nextFloat() * 2.0f - 1.0f;
    }

    float at(float x, float y) const
    {
        const float fx = x / cell, fy = y / cell;
        // `floor` rather than a plain cast keeps the fraction within 0..1 for negative positions
        // too. With cells of 9, x = 13 lies at 1.44: column 1, and a blend of 0.42 towards column
        // 2 after smoothing.
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = smooth(fx - static_cast<float>(ix)), ty = smooth(fy - static_cast<float>(iy));
        const float a = value(ix, iy) + (value(ix + 1, iy) - value(ix, iy)) * tx;
        const float b = value(ix, iy + 1) + (value(ix + 1, iy + 1) - value(ix, iy + 1)) * tx;
        return a + (b - a) * ty;
    }

    // Several octaves added, roughly -1..1.
    float fractal(float x, float y) const
    {
        // The weights add up to 1, so the sum cannot leave the range of a single layer. The uneven
        // factors and the offsets keep the three lattices from lining up.
        return 0.55f * at(x, y) + 0.3f * at(x * 2.1f + 17.0f, y * 2.1f + 5.0f) +
               0.15f * at(x * 4.3f + 3.0f, y * 4.3f + 41.0f);
    }

private:
    // Flat at both ends, so the slope does not jump from one cell to the next and the lattice does
    // not show as creases.
    static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
    // The masks wrap both indices to 0..63, also negative ones, so the pattern repeats after 64
    // cells: 576 pixels for cells of 9.
    float value(int x, int y) const { return values[static_cast<std::size_t>(((y & 63) * 64) + (x & 63))]; }

    float cell;
    std::array<float, 64 * 64> values{};
};

// Every pixel inside the tile (alpha above 0) brightened or darkened by `shift(x, y)` (-1..1).
void texture(juce::Image& image, const std::function<float(float, float)>& shift)
{
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto c = data.getPixelColour(x, y);
            // Clear pixels must stay clear, or the tile would lose its outline. `shift` is not
            // called for them either, which matters when it draws random numbers.
            if (c.getAlpha() == 0)
                continue;
            const float s = shift(static_cast<float>(x), static_cast<float>(y));
            // Both calls expect an amount of zero or more, hence the changed sign for darkening.
            // They leave the alpha alone, so the soft edge of a shadow survives.
            c = s >= 0.0f ? c.brighter(s) : c.darker(-s);
            data.setPixelColour(x, y, c);
        }
}

// A larger inset gives a smaller shape around the same centre. Taking the extra inset off the
// corner radius keeps two outlines parallel, as in acrylic: inset 8 with corner 24, inset 11 with
// corner 21.
Path tileShape(float inset, float corner)
{
    Path p;
    p.addRoundedRectangle(inset, inset, side - inset * 2.0f, side - inset * 2.0f, corner);
    return p;
}

// The light falls from the top left: a soft highlight there and a shade at the bottom right.
void light(Graphics& g, const Path& shape, float strength)
{
    const auto b = shape.getBounds();
    juce::ColourGradient wash(Colour(0xffffffff).withAlpha(0.32f * strength), b.getTopLeft(),
                              Colour(0xff000000).withAlpha(0.28f * strength), b.getBottomRight(), false);
    // Clear at 45 % of the diagonal, so the tile keeps its own colour there and the highlight and
    // the shade do not overlap.
    wash.addColour(0.45, Colour(0x00ffffff));
    g.saveState();
    g.reduceClipRegion(shape);
    g.setGradientFill(wash);
    g.fillPath(shape);
    g.restoreState();
}

// A rim of light along the top and left and a dark one along the bottom and right.
void bevel(Graphics& g, const Path& shape, float width, float strength)
{
    // The clip turns two whole outlines into half rims. A stroke 4 wide covers 2 pixels on either
    // side of the edge; moved 2 right and down, it lies wholly inside along the top and left and
    // wholly outside, cut away, along the bottom and right. The dark stroke moves the other way.
    g.saveState();
    g.reduceClipRegion(shape);
    g.setColour(Colour(0xffffffff).withAlpha(0.35f * strength));
    g.strokePath(shape, juce::PathStrokeType(width),
                 juce::AffineTransform::translation(width * 0.5f, width * 0.5f));
    g.setColour(Colour(0xff000000).withAlpha(0.3f * strength));
    g.strokePath(shape, juce::PathStrokeType(width),
                 juce::AffineTransform::translation(-width * 0.5f, -width * 0.5f));
    g.restoreState();
}

// Falls right and down, away from the light at the top left. It has to be drawn before the shape
// is filled, or it would darken the shape itself.
void shadowUnder(Graphics& g, const Path& shape, float radius, float alpha)
{
    juce::DropShadow(Colour(0xff000000).withAlpha(alpha), static_cast<int>(radius), {2, 4})
        .drawForPath(g, shape);
}

// The tile's body: its shadow, its colour and, when given, a texture over every painted pixel.
void body(Graphics& g, juce::Image& image, const Path& shape, Colour colour, float shadowRadius,
          float shadowAlpha, const std::function<float(float, float)>& shift = {})
{
    shadowUnder(g, shape, shadowRadius, shadowAlpha);
    g.setColour(colour);
    g.fillPath(shape);
    // Has to happen before any marks are drawn, because it changes whatever the image already
    // holds: at this point the shadow and the plain colour.
    if (shift)
        texture(image, shift);
}

void stitches(Graphics& g, const Path& path, Colour colour, float width, float dash, float gap)
{
    // The dashes come back as closed outlines, so they are filled, not stroked: first a dark copy
    // slightly lower for depth, then the thread. The rounded ends reach half a width into each
    // gap, so a gap of 3.5 at width 1.6 shows as 1.9.
    Path dashed;
    const float pattern[] = {dash, gap};
    juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createDashedStroke(dashed, path, pattern, 2);
    g.setColour(Colour(0xff000000).withAlpha(0.25f));
    g.fillPath(dashed, juce::AffineTransform::translation(0.7f, 1.0f));
    g.setColour(colour);
    g.fillPath(dashed);
}

void screw(Graphics& g, Point<float> c, float r, juce::Random& random)
{
    g.setColour(Colour(0xff000000).withAlpha(0.3f));
    g.fillEllipse(c.x - r + 1.0f, c.y - r + 1.5f, r * 2.0f, r * 2.0f);
    juce::ColourGradient head(Colour(0xffeeeae2), c.translated(-r * 0.5f, -r * 0.5f), Colour(0xff7d7a74),
                              c.translated(r, r), true);
    g.setGradientFill(head);
    g.fillEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour(Colour(0xff55524c));
    g.drawEllipse(c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.8f);
    // Half a turn covers all slot directions, since a slot looks the same from both ends. Each
    // screw uses exactly one random number.
    const float a = random.nextFloat() * pi;
    const Point<float> d(std::cos(a) * r * 0.7f, std::sin(a) * r * 0.7f);
    g.setColour(Colour(0xff46433e));
    g.drawLine({c - d, c + d}, 1.4f);
    g.setColour(Colour(0x80ffffff));
    // A thin light line just below the slot reads as its lower edge catching the light, which
    // makes the slot look cut in.
    g.drawLine({c - d + Point<float>(0.0f, 0.9f), c + d + Point<float>(0.0f, 0.9f)}, 0.6f);
}

// A light plate: paper or enamel with a faint border, a shadow and its own grain.
void plate(Graphics& g, Rectangle<float> area, Colour fill, Colour border, float corner, float shadow = 0.3f)
{
    Path p;
    p.addRoundedRectangle(area, corner);
    shadowUnder(g, p, 4.0f, shadow);
    juce::ColourGradient wash(fill.brighter(0.12f), area.getTopLeft(), fill.darker(0.1f),
                              area.getBottomLeft(), false);
    g.setGradientFill(wash);
    g.fillPath(p);
    g.setColour(border);
    g.strokePath(p, juce::PathStrokeType(1.2f));
}

void brassPlate(Graphics& g, Rectangle<float> area, juce::Random& random)
{
    Path p;
    p.addRoundedRectangle(area, 3.0f);
    shadowUnder(g, p, 4.0f, 0.4f);
    juce::ColourGradient brass(Colour(0xfff3dc9a), area.getTopLeft(), Colour(0xffb08a42),
                               area.getBottomRight(), false);
    // The extra stops put a darker band before the brightest one, so the plate looks like polished
    // metal reflecting light instead of a plain fade.
    brass.addColour(0.35, Colour(0xffe6c77a));
    brass.addColour(0.6, Colour(0xfffbe9b5));
    g.setGradientFill(brass);
    g.fillPath(p);
    g.setColour(Colour(0xff7c5e2a));
    g.strokePath(p, juce::PathStrokeType(1.2f));
    g.setColour(Colour(0x50ffffff));
    g.drawLine(area.getX() + 4.0f, area.getY() + 2.0f, area.getRight() - 4.0f, area.getY() + 2.0f, 1.0f);
    // The screws sit 6 pixels in from the short ends, clear of the text in the middle, and draw
    // two random numbers from the tile's generator.
    for (float x : {area.getX() + 6.0f, area.getRight() - 6.0f})
        screw(g, {x, area.getCentreY()}, 2.6f, random);
}

// A cream fabric label sewn on with running stitches.
void sewnLabel(Graphics& g, Rectangle<float> area, Colour thread)
{
    plate(g, area, Colour(0xfff6e9cc), Colour(0xffd9c7a2), 3.0f, 0.35f);
    Path stitchLine;
    // Pulled in from the edge so that the seam runs on the fabric, not along its border.
    stitchLine.addRoundedRectangle(area.reduced(3.5f, 3.0f), 2.0f);
    stitches(g, stitchLine, thread, 1.3f, 3.5f, 2.5f);
}

// The image starts fully clear, which `texture` relies on to tell the tile from its surroundings.
// The `Graphics` ends with this call, so changes to the finished picture, such as the grain or the
// notches in the rubber, are made on the returned image.
juce::Image makeTile(const std::function<void(Graphics&, juce::Image&)>& painter)
{
    juce::Image image(juce::Image::ARGB, FxMaterialArtwork::side, FxMaterialArtwork::side, true);
    juce::Graphics g(image);
    painter(g, image);
    return image;
}

// Soft, fuzzy pink pile with a stitched seam around the edge.
juce::Image plush()
{
    PaperKit kit(901);
    auto& random = kit.rng();
    Noise pile(random, 9.0f), clumps(random, 34.0f);
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            const auto shape = tileShape(8.0f, 34.0f);
            // Shifts the colour by at most 0.26: up to 0.16 from broad clumps and 0.1 from the
            // finer pile.
            body(g, img, shape, Colour(0xffe58aa3), 9.0f, 0.35f,
                 [&](float x, float y) { return 0.16f * clumps.fractal(x, y) + 0.1f * pile.at(x, y); });
            g.saveState();
            g.reduceClipRegion(shape);
            // Fibres: short curls in light and dark pink.
            for (int i = 0; i < 2600; ++i)
            {
                const float x = random.nextFloat() * side, y = random.nextFloat() * side;
                const float a = random.nextFloat() * 2.0f * pi;
                const float l = 2.0f + random.nextFloat() * 4.0f;
                g.setColour(random.nextBool() ? Colour(0xfff7b8c8).withAlpha(0.45f)
                                              : Colour(0xffb2566f).withAlpha(0.35f));
                // The control point is turned 0.8 radians away from the end point, which bends the
                // fibre. Its tip lies 1.4 times `l` from the start, so 2.8 to 8.4 pixels.
                Path curl;
                curl.startNewSubPath(x, y);
                curl.quadraticTo(x + std::cos(a + 0.8f) * l, y + std::sin(a + 0.8f) * l,
                                 x + std::cos(a) * l * 1.4f, y + std::sin(a) * l * 1.4f);
                g.strokePath(curl, juce::PathStrokeType(0.8f));
            }
            g.restoreState();
            light(g, shape, 1.1f);
            // A quilted seam pulled in a little from the edge.
            const auto seam = tileShape(20.0f, 24.0f);
            // A wide dark line under the stitches makes the seam look pulled into the pile.
            g.setColour(Colour(0x40000000));
            g.strokePath(seam, juce::PathStrokeType(3.0f));
            stitches(g, seam, Colour(0xfffde6ec), 1.6f, 5.0f, 3.5f);
            sewnLabel(g, plateArea(0, 4.0f), Colour(0xffbd5871));
            bevel(g, shape, 4.0f, 0.8f);
        });
    kit.grain(image, 0.05f, 5.0f);
    return image;
}

// Yellow enamel on steel: brushed streaks, chips down to bare metal, four screws, a brass plate.
juce::Image metal()
{
    PaperKit kit(902);
    auto& random = kit.rng();
    Noise wear(random, 24.0f);
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            const auto shape = tileShape(8.0f, 20.0f);
            // The sine depends on y alone and repeats about every 3.7 rows, which gives the even
            // horizontal brushing under the random streaks.
            body(g, img, shape, Colour(0xffecc54e), 8.0f, 0.4f,
                 [&](float x, float y) { return 0.06f * wear.fractal(x, y) + 0.04f * std::sin(y * 1.7f); });
            g.saveState();
            g.reduceClipRegion(shape);
            for (int i = 0; i < 160; ++i)
            {
                const float y = random.nextFloat() * side;
                g.setColour((random.nextBool() ? Colour(0xffffffff) : Colour(0xff9c7a1c)).withAlpha(0.12f));
                g.drawLine(0.0f, y, side, y + random.nextFloat() * 2.0f - 1.0f, 0.6f);
            }
            // Chipped paint: bare grey metal in ragged spots, mostly near the edges.
            for (int i = 0; i < 22; ++i)
            {
                const bool edge = random.nextFloat() < 0.7f;
                float x = random.nextFloat() * side, y = random.nextFloat() * side;
                // Moves one of the two coordinates, chosen at random, to 12 to 20 pixels from one
                // side of the image. The tile begins at 8, so these chips lie 4 to 12 pixels
                // inside its edge; the other coordinate stays anywhere along it.
                if (edge)
                    (random.nextBool() ? x : y) = random.nextBool()
                                                      ? 12.0f + random.nextFloat() * 8.0f
                                                      : side - 12.0f - random.nextFloat() * 8.0f;
                Path chip;
                const int points = 7;
                const float r = 2.0f + random.nextFloat() * 5.0f;
                for (int k = 0; k < points; ++k)
                {
                    const float a = 2.0f * pi * static_cast<float>(k) / points;
                    // Each corner gets its own distance of 0.5 to 1.3 times `r`, which makes the
                    // outline ragged. Going round by angle keeps the corners in order.
                    const float rr = r * (0.5f + random.nextFloat() * 0.8f);
                    const Point<float> p(x + std::cos(a) * rr, y + std::sin(a) * rr);
                    k == 0 ? chip.startNewSubPath(p) : chip.lineTo(p);
                }
                chip.closeSubPath();
                g.setColour(Colour(0xff8f9498));
                g.fillPath(chip);
                g.setColour(Colour(0xfffff0b0).withAlpha(0.7f));
                // The light copy, moved right and down, shows as a lit lower lip and makes the
                // chip look sunk into the paint. The dark outline goes on top of it.
                g.strokePath(chip, juce::PathStrokeType(0.7f),
                             juce::AffineTransform::translation(0.6f, 0.8f));
                g.setColour(Colour(0xff6f5a1c).withAlpha(0.6f));
                g.strokePath(chip, juce::PathStrokeType(0.6f));
            }
            g.restoreState();
            light(g, shape, 1.0f);
            bevel(g, shape, 5.0f, 1.0f);
            // Drawn after the light and the bevel, so that neither tints the screws.
            for (const auto c : {Point<float>(26.0f, 26.0f), Point<float>(side - 26.0f, 26.0f),
                                 Point<float>(26.0f, side - 26.0f), Point<float>(side - 26.0f, side - 26.0f)})
                screw(g, c, 7.0f, random);
            brassPlate(g, plateArea(1, 6.0f), random);
        });
    kit.grain(image, 0.03f, 4.0f);
    return image;
}

// Lilac acrylic: translucent, with a glossy sheen, polished edges, four screws and a cream plate.
juce::Image acrylic()
{
    PaperKit kit(903);
    auto& random = kit.rng();
    auto image = makeTile(
        [&](Graphics& g, juce::Image&)
        {
            const auto shape = tileShape(8.0f, 24.0f);
            // Does without `body`, which fills with one flat colour: the sheet needs a gradient
            // with its own transparency, about 86 % opaque at the top left and 90 % at the bottom
            // right, so the shadow shows through faintly.
            shadowUnder(g, shape, 10.0f, 0.25f);
            juce::ColourGradient body(Colour(0xdcd5bdf0), {0.0f, 0.0f}, Colour(0xe6a789cf), {side, side},
                                      false);
            g.setGradientFill(body);
            g.fillPath(shape);
            g.saveState();
            g.reduceClipRegion(shape);
            // The shadow of the thick sheet seen through it and two glossy diagonal bands.
            g.setColour(Colour(0x307a5aa0));
            g.fillPath(tileShape(20.0f, 18.0f), juce::AffineTransform::translation(5.0f, 7.0f));
            Path band;
            // The long sides lie on x + y = 100 and x + y = 150, so the band runs at 45 degrees.
            // Its ends are outside the image and do not show.
            band.startNewSubPath(-20.0f, 120.0f);
            band.lineTo(120.0f, -20.0f);
            band.lineTo(170.0f, -20.0f);
            band.lineTo(-20.0f, 170.0f);
            band.closeSubPath();
            g.setColour(Colour(0x40ffffff));
            g.fillPath(band);
            g.setColour(Colour(0x24ffffff));
            // The same band moved by 120 both ways and then shrunk to 0.6 around (180, 180): it
            // lies between x + y = 348 and 378, thinner and fainter than the first.
            g.fillPath(band,
                       juce::AffineTransform::translation(120.0f, 120.0f).scaled(0.6f, 0.6f, 180.0f, 180.0f));
            // Fine scratches catching the light.
            for (int i = 0; i < 40; ++i)
            {
                const float x = random.nextFloat() * side, y = random.nextFloat() * side;
                const float l = 6.0f + random.nextFloat() * 18.0f, a = random.nextFloat() * pi;
                g.setColour(Colour(0x38ffffff));
                g.drawLine(x, y, x + std::cos(a) * l, y + std::sin(a) * l, 0.5f);
            }
            g.restoreState();
            // Polished edge: a bright inner line and a darker outer one.
            g.setColour(Colour(0xff8f74b4));
            // Comes after the clip is lifted, so that the outer half of the line is not cut off.
            g.strokePath(shape, juce::PathStrokeType(2.0f));
            g.setColour(Colour(0xa0ffffff));
            g.strokePath(tileShape(11.0f, 21.0f), juce::PathStrokeType(1.4f));
            for (const auto c : {Point<float>(28.0f, 28.0f), Point<float>(side - 28.0f, 28.0f),
                                 Point<float>(28.0f, side - 28.0f), Point<float>(side - 28.0f, side - 28.0f)})
            {
                g.setColour(Colour(0x40503070));
                // A faint ring, wider than the screw head, suggests the hole drilled through the
                // sheet.
                g.drawEllipse(c.x - 10.0f, c.y - 10.0f, 20.0f, 20.0f, 1.0f);
                screw(g, c, 6.5f, random);
            }
            plate(g, plateArea(2, 5.0f), Colour(0xfff8ecd2), Colour(0xffb9a6cf), 4.0f);
        });
    return image;
}

// Blue rubber: matte, finely speckled, notched along its edges, with a cream plate.
juce::Image rubber()
{
    PaperKit kit(904);
    auto& random = kit.rng();
    Noise soft(random, 30.0f);
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            const auto shape = tileShape(8.0f, 30.0f);
            // The speckle takes a new random number for each painted pixel, row by row, and adds
            // up to 0.07 either way on top of the soft patches.
            body(g, img, shape, Colour(0xff3b5fa6), 8.0f, 0.4f,
                 [&](float x, float y)
                 { return 0.07f * soft.fractal(x, y) + (random.nextFloat() - 0.5f) * 0.14f; });
            light(g, shape, 0.8f);
            // A moulded groove inside the edge.
            const auto groove = tileShape(24.0f, 18.0f);
            g.setColour(Colour(0x50000000));
            // A wide dark line and a narrow light one slightly below it read as a groove lit from
            // above.
            g.strokePath(groove, juce::PathStrokeType(2.2f));
            g.setColour(Colour(0x40ffffff));
            g.strokePath(groove, juce::PathStrokeType(1.0f), juce::AffineTransform::translation(1.0f, 1.4f));
            bevel(g, shape, 4.0f, 0.9f);
            plate(g, plateArea(3, 5.0f), Colour(0xfff7ead0), Colour(0xff2b4577), 6.0f, 0.45f);
        });
    // Notches: half-round bites along each side, right through the rubber and its shadow.
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    // Works on the finished pixels because drawing with a clear colour would leave the rubber as
    // it is; the pixels have to be replaced. It runs last so that nothing is painted over the
    // holes.
    for (int k = 1; k <= 5; ++k)
    {
        // Divides the side into six equal parts and uses the five points between them, so no notch
        // falls on a corner.
        const float t = 8.0f + (side - 16.0f) * static_cast<float>(k) / 6.0f;
        // The centres lie on the tile's edge, so half of each circle of radius 5.5 cuts into the
        // rubber and the other half clears the shadow outside. The box of 7 pixels either way is
        // large enough to hold the circle, and the bounds test guards the pixel access.
        for (const auto c : {Point<float>(t, 8.0f), Point<float>(t, side - 8.0f), Point<float>(8.0f, t),
                             Point<float>(side - 8.0f, t)})
            for (int y = static_cast<int>(c.y) - 7; y <= static_cast<int>(c.y) + 7; ++y)
                for (int x = static_cast<int>(c.x) - 7; x <= static_cast<int>(c.x) + 7; ++x)
                    if (x >= 0 && y >= 0 && x < FxMaterialArtwork::side && y < FxMaterialArtwork::side &&
                        c.getDistanceFrom({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}) <
                            5.5f)
                        data.setPixelColour(x, y, Colour(0x00000000));
    }
    return image;
}

// Turquoise glazed ceramic: pooled glaze, fine crazing, a glossy highlight and a cream plate.
juce::Image ceramic()
{
    PaperKit kit(905);
    auto& random = kit.rng();
    Noise pool(random, 40.0f);
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            const auto shape = tileShape(8.0f, 40.0f);
            body(g, img, shape, Colour(0xff4aa5a8), 9.0f, 0.35f,
                 [&](float x, float y) { return 0.14f * pool.fractal(x, y); });
            g.saveState();
            g.reduceClipRegion(shape);
            // Glaze thinning to pale clay at the rim.
            g.setColour(Colour(0x60e6f4ef));
            // The clip cuts away the outer half of the stroke, so a rim 5 pixels wide remains.
            g.strokePath(shape, juce::PathStrokeType(10.0f));
            // Crazing: a net of fine dark lines.
            for (int i = 0; i < 34; ++i)
            {
                Point<float> p(random.nextFloat() * side, random.nextFloat() * side);
                Path crack;
                crack.startNewSubPath(p);
                for (int k = 0; k < 5; ++k)
                {
                    // A random walk: each of the five steps goes up to 11 pixels in both
                    // directions. Cracks that wander off the tile are cut by the clip.
                    p += Point<float>(random.nextFloat() * 22.0f - 11.0f, random.nextFloat() * 22.0f - 11.0f);
                    crack.lineTo(p);
                }
                g.setColour(Colour(0xff1f5359).withAlpha(0.28f));
                g.strokePath(crack, juce::PathStrokeType(0.6f));
            }
            g.restoreState();
            light(g, shape, 1.2f);
            // A glossy highlight near the top left.
            {
                // The shine fades to nothing 64 pixels from (60, 50). The ellipse ends sooner
                // above, below and on the left, so it has a crisp edge there and fades out only
                // towards the right.
                juce::ColourGradient gloss(Colour(0xb0ffffff), {60.0f, 50.0f}, Colour(0x00ffffff),
                                           {110.0f, 90.0f}, true);
                g.setGradientFill(gloss);
                g.fillEllipse(20.0f, 14.0f, 110.0f, 70.0f);
            }
            bevel(g, shape, 5.0f, 0.9f);
            plate(g, plateArea(4, 5.0f), Colour(0xfff9eed6), Colour(0xff73a498), 8.0f);
        });
    return image;
}

// Orange corrugated cardboard with cut edges and a cream label held by two strips of tape.
juce::Image cardboard()
{
    PaperKit kit(906);
    auto& random = kit.rng();
    Noise fibre(random, 14.0f);
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            // The wobbled outline is made once and used for the body, the clip, the light and the
            // cut edge, so that they all coincide.
            const auto shape = kit.wobble(tileShape(8.0f, 12.0f), 1.2f, 5.0f);
            body(g, img, shape, Colour(0xffe39656), 7.0f, 0.4f,
                 [&](float x, float y)
                 { return 0.08f * fibre.fractal(x, y) + 0.07f * std::sin(x * 2.0f * pi / 9.0f); });
            g.saveState();
            g.reduceClipRegion(shape);
            // Flute ridges showing through the liner.
            for (float x = 4.0f; x < side; x += 9.0f)
            {
                g.setColour(Colour(0x18000000));
                g.drawLine(x, 0.0f, x, side, 2.0f);
                g.setColour(Colour(0x16ffffff));
                g.drawLine(x + 3.0f, 0.0f, x + 3.0f, side, 1.5f);
            }
            // A crease and a scuff.
            g.setColour(Colour(0x30000000));
            // The light line runs 1.5 pixels below the dark one at the same slope, so the pair
            // reads as a fold.
            g.drawLine(8.0f, 188.0f, side - 8.0f, 176.0f, 1.4f);
            g.setColour(Colour(0x30ffffff));
            g.drawLine(8.0f, 189.5f, side - 8.0f, 177.5f, 1.0f);
            g.restoreState();
            light(g, shape, 0.8f);
            // The cut edge: the pale corrugation showing.
            g.setColour(Colour(0xfff2c89a));
            g.strokePath(shape, juce::PathStrokeType(2.4f));
            g.setColour(Colour(0xff9a5a2a));
            g.strokePath(shape, juce::PathStrokeType(0.8f));
            const auto label = plateArea(5, 7.0f);
            plate(g, label, Colour(0xfff8ecd0), Colour(0xffd8c3a0), 1.5f);
            for (const float x : {label.getX() - 6.0f, label.getRight() - 14.0f})
            {
                // Each strip holds 14 pixels of the label and sticks to 6 of the cardboard beside
                // it. It also stands out 4 pixels above and below.
                const Rectangle<float> tape(x, label.getY() - 4.0f, 20.0f, label.getHeight() + 8.0f);
                g.setColour(Colour(0x8ff4efd8));
                g.fillRect(tape);
                g.setColour(Colour(0x40b0a070));
                g.drawRect(tape, 0.8f);
            }
        });
    kit.grain(image, 0.05f, 6.0f);
    return image;
}

// Green knit: rows of V stitches, a ribbed border and a sewn cream label.
juce::Image knit()
{
    PaperKit kit(907);
    auto& random = kit.rng();
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            const auto shape = tileShape(8.0f, 28.0f);
            body(g, img, shape, Colour(0xff3f8470), 8.0f, 0.35f);
            g.saveState();
            g.reduceClipRegion(shape);
            // Each stitch is two leaning loops, a light top and a dark underside.
            const float w = 10.0f, h = 9.0f;
            // Goes one stitch past the far edges so that no gap remains there. Loops are about 11
            // pixels tall on rows 9 apart, so each row overlaps the one before it.
            for (float y = 0.0f; y < side + h; y += h)
                for (float x = 0.0f; x < side + w; x += w)
                {
                    const float jitter = random.nextFloat() * 0.8f;
                    for (const int half : {-1, 1})
                    {
                        Path loop;
                        const float cx = x + static_cast<float>(half) * w * 0.25f;
                        // Built around the origin so that the rotation turns the loop about its
                        // own centre, before it is moved into place. The two halves turn by the
                        // same angle in opposite directions and form the pair.
                        loop.addEllipse(-w * 0.22f, -h * 0.62f, w * 0.44f, h * 1.24f);
                        const auto t = juce::AffineTransform::rotation(static_cast<float>(half) * -0.55f)
                                           .translated(cx + jitter, y + jitter);
                        g.setColour(Colour(0xff2a5e50));
                        g.fillPath(loop, t.translated(0.6f, 1.0f));
                        juce::ColourGradient yarn(Colour(0xff6fb59c), {cx, y - h * 0.5f}, Colour(0xff37786a),
                                                  {cx, y + h * 0.5f}, false);
                        g.setGradientFill(yarn);
                        g.fillPath(loop, t);
                    }
                }
            g.restoreState();
            light(g, shape, 0.9f);
            // Ribbed border.
            g.setColour(Colour(0x60244f44));
            // The stroke of 12 around inset 15 covers 9 to 21 pixels from the image's edge, and
            // the stitches at 21 follow its inner border. Changing one inset means changing the
            // other.
            g.strokePath(tileShape(15.0f, 22.0f), juce::PathStrokeType(12.0f));
            stitches(g, tileShape(21.0f, 18.0f), Colour(0xffead5a7), 1.5f, 4.0f, 3.0f);
            sewnLabel(g, plateArea(6, 5.0f), Colour(0xff356e67));
            bevel(g, shape, 4.0f, 0.7f);
        });
    kit.grain(image, 0.04f, 4.0f);
    return image;
}

// Pale wood in a dark riveted frame, with a brass plate.
juce::Image wood()
{
    PaperKit kit(908);
    auto& random = kit.rng();
    Noise grain(random, 60.0f), fine(random, 6.0f);
    auto image = makeTile(
        [&](Graphics& g, juce::Image& img)
        {
            const auto outer = tileShape(8.0f, 16.0f);
            // Does the steps of `body` by hand, because frame and panel must both be filled before
            // the single texture pass that treats them differently.
            shadowUnder(g, outer, 8.0f, 0.45f);
            g.setColour(Colour(0xff4b3a2c));
            g.fillPath(outer);
            const auto panel = tileShape(26.0f, 6.0f);
            g.setColour(Colour(0xffe5c994));
            g.fillPath(panel);
            const auto inside = panel.getBounds();
            texture(img,
                    [&](float x, float y)
                    {
                        // The frame gets only faint fine noise. The test also sends the shadow's
                        // pixels this way, since they lie outside the panel too.
                        if (!inside.contains(x, y))
                            return 0.08f * fine.at(x, y);
                        // Growth rings: bands bent by slow noise, with fine streaks.
                        const float ring =
                            std::sin((x * 0.12f + 4.0f * grain.fractal(x * 0.4f, y * 0.5f)) * 2.4f);
                        // Undisturbed, a ring repeats about every 22 pixels across; the slow noise
                        // bends it. Scaling x by 0.3 and y by 3 stretches the fine noise into
                        // streaks about 20 pixels long and 2 high.
                        return 0.13f * ring + 0.06f * fine.at(x * 0.3f, y * 3.0f);
                    });
            // A knot.
            g.saveState();
            g.reduceClipRegion(panel);
            for (int k = 0; k < 6; ++k)
            {
                g.setColour(Colour(0xff9b7443).withAlpha(0.35f));
                // The position moves back by half of what the size grows, so all six ellipses
                // share the centre (167, 154.5) while they grow from 14 by 9 to 44 by 54.
                g.drawEllipse(160.0f - k * 3.0f, 150.0f - k * 4.5f, 14.0f + k * 6.0f, 9.0f + k * 9.0f, 1.0f);
            }
            g.restoreState();
            light(g, outer, 0.9f);
            // The frame's inner lip and its rivets.
            g.setColour(Colour(0xff2c2119));
            g.strokePath(panel, juce::PathStrokeType(2.0f));
            g.setColour(Colour(0x40ffffff));
            g.strokePath(panel, juce::PathStrokeType(1.0f), juce::AffineTransform::translation(1.2f, 1.2f));
            for (int k = 0; k < 4; ++k)
            {
                // The rivets run along the middle of the frame, which spans 8 to 26. The corner
                // ones come up twice at the same spot, so the sixteen draws show twelve rivets.
                const float t = 17.0f + (side - 34.0f) * static_cast<float>(k) / 3.0f;
                for (const auto c : {Point<float>(t, 17.0f), Point<float>(t, side - 17.0f),
                                     Point<float>(17.0f, t), Point<float>(side - 17.0f, t)})
                {
                    juce::ColourGradient rivet(Colour(0xffd8cfc0), c.translated(-1.5f, -1.5f),
                                               Colour(0xff51493e), c.translated(3.0f, 3.0f), true);
                    g.setGradientFill(rivet);
                    g.fillEllipse(c.x - 3.5f, c.y - 3.5f, 7.0f, 7.0f);
                }
            }
            bevel(g, outer, 4.0f, 1.0f);
            brassPlate(g, plateArea(7, 7.0f), random);
        });
    return image;
}
} // namespace

// Paints all the tiles anew on each call. The tiles come in the order of `plateBoxes`, but none
// depends on another, since each painter makes its own generator.
std::vector<Picture> FxMaterialArtwork::paint()
{
    return {{"plush.png", plush()},   {"metal.png", metal()},     {"acrylic.png", acrylic()},
            {"rubber.png", rubber()}, {"ceramic.png", ceramic()}, {"cardboard.png", cardboard()},
            {"knit.png", knit()},     {"wood.png", wood()}};
}
} // namespace pomwick::art
