/*
 * Paints an autumn wall, a checked tablecloth and a corn cob, and takes the cloud and mascot parts
 * from SceneArtwork in turkey colours. Each painter here works from back to front on its own
 * canvas with its own PaperKit, and lays the paper grain over the finished picture last. Random
 * values come from the kit's one generator, so adding or moving a draw changes everything painted
 * after it in that picture. paint() and manifest() belong together: the file names in one have to
 * match those in the other.
 */
#include "ThanksgivingArtwork.h"

#include "PaperKit.h"
#include "SceneArtwork.h"
#include "Shapes.h"

#include <cmath>

namespace pomwick::art
{
using namespace shapes;

namespace
{
// The outline is built around the origin with its tips at -size and +size, then turned and only
// then moved. Moving first would swing the leaf around the canvas corner instead of its own
// centre.
Path leaf(Point<float> centre, float size, float angle)
{
    Path p;
    p.startNewSubPath(0.0f, -size);
    p.cubicTo(size * 0.7f, -size * 0.6f, size * 0.6f, size * 0.5f, 0.0f, size);
    p.cubicTo(-size * 0.6f, size * 0.5f, -size * 0.7f, -size * 0.6f, 0.0f, -size);
    p.closeSubPath();
    p.applyTransform(juce::AffineTransform::rotation(angle).translated(centre));
    return p;
}

// Only the centres are kept inside area, so a leaf can reach over its edge. Sizes run from 0.6 to
// 1.4 times size: 34 gives about 20 to 48.
void scatterLeaves(PaperKit& kit, juce::Graphics& g, Rectangle<float> area, int count, float size)
{
    const Colour autumn[] = {Colour(0xffd9622b), Colour(0xffe8a33a), Colour(0xffb8432d), Colour(0xff9c6b2f),
                             Colour(0xfff0c24f)};
    for (int i = 0; i < count; ++i)
    {
        const Point<float> c(area.getX() + kit.rng().nextFloat() * area.getWidth(),
                             area.getY() + kit.rng().nextFloat() * area.getHeight());
        const float s = size * (0.6f + 0.8f * kit.rng().nextFloat());
        const float a = kit.rng().nextFloat() * 2.0f * pi;
        kit.cutOut(g, leaf(c, s, a), autumn[i % 5], juce::jmax(2.0f, s * 0.12f));
        // The vein uses the direction leaf() gives its tip after rotation, (sin a, -cos a), and
        // stops at 0.8 of the size each way so that it stays inside the outline.
        Path vein;
        vein.startNewSubPath(c + Point<float>(std::sin(a), -std::cos(a)) * -s * 0.8f);
        vein.lineTo(c + Point<float>(std::sin(a), -std::cos(a)) * s * 0.8f);
        kit.ink(g, vein, juce::jmax(1.5f, s * 0.06f), Colour(0x80502010));
    }
}

juce::Image autumnWall()
{
    PaperKit kit(211);
    auto image = canvas(3000, 2000, true);
    juce::Graphics g(image);
    juce::ColourGradient sky(Colour(0xfff6d9a8), 0.0f, 0.0f, Colour(0xfff0c99a), 0.0f, 1500.0f, false);
    sky.addColour(0.5, Colour(0xfff4c78f));
    g.setGradientFill(sky);
    g.fillAll();
    for (int i = 0; i < 12; ++i)
        softGlow(g, {kit.rng().nextFloat() * 3000.0f, kit.rng().nextFloat() * 1100.0f},
                 260.0f + kit.rng().nextFloat() * 300.0f,
                 (i % 2 == 0 ? Colour(0xfff7b27a) : Colour(0xfffbe3b8)).withAlpha(0.35f));
    // A low harvest sun.
    kit.cutOut(g, ellipse(2300.0f, 520.0f, 190.0f, 190.0f), Colour(0xfff29a4a), 7.0f, 12.0f);
    // Rolling autumn hills with little paper trees.
    const Colour hills[] = {Colour(0xffd9a066), Colour(0xffc47a45), Colour(0xffa65d37)};
    // Layers go from back to front, each 90 lower than the one before (980, 1070, 1160) and with
    // its waves shifted, so the nearer hill overlaps the farther one without repeating its crest.
    // The outlines run past the canvas at the sides and bottom to keep their cut edges out of the
    // picture.
    for (int layer = 0; layer < 3; ++layer)
    {
        Path hill;
        const float base = 980.0f + 90.0f * static_cast<float>(layer);
        hill.startNewSubPath(-40.0f, 2040.0f);
        hill.lineTo(-40.0f, base);
        for (float x = 0.0f; x <= 3100.0f; x += 150.0f)
            hill.lineTo(x, base - 80.0f * std::sin(x * 0.0023f + static_cast<float>(layer) * 2.1f) -
                               35.0f * std::sin(x * 0.006f + static_cast<float>(layer)));
        hill.lineTo(3100.0f, 2040.0f);
        hill.closeSubPath();
        kit.cutOut(g, hill.createPathWithRoundedCorners(120.0f), hills[layer], 6.0f);
        // Trees stand on the farthest hill only and are drawn before the next layer, which can
        // then cover their feet.
        if (layer == 0)
            for (int t = 0; t < 7; ++t)
            {
                const float x = 200.0f + static_cast<float>(t) * 420.0f + kit.rng().nextFloat() * 120.0f;
                // Follows the waves of layer 0, whose phase shifts are zero and so do not appear
                // here. The crown ends at y - 55 and the trunk starts at y - 90, so the two
                // overlap by 35.
                const float y = base - 90.0f * std::sin(x * 0.0023f) - 35.0f * std::sin(x * 0.006f) - 10.0f;
                Path trunk;
                trunk.addRectangle(x - 9.0f, y - 90.0f, 18.0f, 100.0f);
                kit.cutOut(g, trunk, Colour(0xff6e4a2e), 4.0f);
                kit.cutOut(g, ellipse(x, y - 140.0f, 75.0f, 85.0f),
                           t % 2 == 0 ? Colour(0xffe0782f) : Colour(0xffc9472d), 5.0f, 6.0f);
            }
    }
    // A garland of paper leaves strung across the top and more drifting down.
    Path string;
    string.startNewSubPath(-20.0f, 120.0f);
    string.quadraticTo(1500.0f, 420.0f, 3020.0f, 120.0f);
    kit.ink(g, kit.wobble(string, 3.0f, 20.0f), 4.0f, Colour(0xff7a5230));
    for (int i = 0; i < 16; ++i)
    {
        // The half step centres each leaf in its sixteenth of the string, keeping the first and
        // last away from the ends: i = 0 gives t = 0.03125 and x = 75.
        const float t = (static_cast<float>(i) + 0.5f) / 16.0f;
        const float x = -20.0f + 3040.0f * t;
        // The string's curve works out to x = -20 + 3040t and y = 120 + 600t(1 - t), the same
        // terms as here, so the leaves follow its sag. In the middle the string is at 270 and y at
        // 300. Changing the curve's points means changing these two lines too.
        const float y = 120.0f + 4.0f * 300.0f * t * (1.0f - t) * 0.5f + 30.0f;
        kit.cutOut(g, leaf({x, y + 30.0f}, 42.0f, 0.3f * std::sin(static_cast<float>(i))),
                   i % 2 == 0 ? Colour(0xffd9622b) : Colour(0xffe8a33a), 4.0f);
    }
    scatterLeaves(kit, g, {0.0f, 300.0f, 3000.0f, 650.0f}, 26, 34.0f);
    kit.grain(image, 0.045f, 16.0f);
    return image;
}

juce::Image harvestTable()
{
    PaperKit kit(212);
    auto image = canvas(3000, 840, true);
    juce::Graphics g(image);
    g.fillAll(Colour(0xfff3e3c4));
    // A red and cream checked tablecloth, hand-painted.
    for (int i = 0; i < 3000 / 120 + 1; ++i)
    {
        Path band;
        band.addRectangle(static_cast<float>(i) * 120.0f, 0.0f, 60.0f, 840.0f);
        // At 40 % opacity a single band stays pale, while a crossing of two covers 64 % and gives
        // the darker squares of the check. Bands and gaps are both 60 wide.
        g.setColour(Colour(0x66c8432f));
        g.fillPath(kit.wobble(band, 2.0f, 30.0f));
    }
    for (int j = 0; j < 840 / 120 + 1; ++j)
    {
        Path band;
        band.addRectangle(0.0f, static_cast<float>(j) * 120.0f + 20.0f, 3000.0f, 60.0f);
        g.setColour(Colour(0x66c8432f));
        g.fillPath(kit.wobble(band, 2.0f, 30.0f));
    }
    g.setGradientFill(
        juce::ColourGradient(Colour(0x90fff4dc), 0.0f, 0.0f, Colour(0x00fff4dc), 0.0f, 50.0f, false));
    g.fillRect(0, 0, 3000, 50);
    // Above 300 the gradient keeps its transparent first colour, so only the lower part of the
    // cloth darkens.
    g.setGradientFill(
        juce::ColourGradient(Colour(0x00000000), 0.0f, 300.0f, Colour(0x40301808), 0.0f, 840.0f, false));
    g.fillRect(0, 0, 3000, 840);
    // Fallen leaves and a few cranberries on the cloth.
    scatterLeaves(kit, g, {0.0f, 80.0f, 3000.0f, 700.0f}, 18, 40.0f);
    for (int i = 0; i < 30; ++i)
        kit.cutOut(
            g,
            ellipse(kit.rng().nextFloat() * 3000.0f, 120.0f + kit.rng().nextFloat() * 680.0f, 12.0f, 12.0f),
            Colour(0xffb0232f), 3.0f);
    kit.grain(image, 0.045f, 14.0f);
    return image;
}

juce::Image cornCob()
{
    PaperKit kit(214);
    auto image = canvas(1320, 240, false);
    juce::Graphics g(image);
    // Husk leaves at the back end, the cob pointing to the left like the pencil's tip.
    Path husk1 = polygon({{1290.0f, 40.0f}, {900.0f, 110.0f}, {1290.0f, 210.0f}}, true, 30.0f);
    // This husk goes behind the cob; the other two are drawn after the kernels and hide the cob's
    // flat end at x = 1040.
    kit.cutOut(g, husk1, Colour(0xffb9c77a), 5.0f, 6.0f);
    Path cob;
    cob.startNewSubPath(60.0f, 120.0f);
    cob.cubicTo(120.0f, 50.0f, 700.0f, 30.0f, 1040.0f, 50.0f);
    cob.lineTo(1040.0f, 190.0f);
    cob.cubicTo(700.0f, 210.0f, 120.0f, 190.0f, 60.0f, 120.0f);
    cob.closeSubPath();
    kit.cutOut(g, cob, Colour(0xfff2c443), 6.0f, 8.0f);
    {
        juce::Graphics::ScopedSaveState saved(g);
        // Kernels at the rim would stick out of the cob without this clip. The saved state ends
        // with the block, so the later husks are not clipped.
        g.reduceClipRegion(cob);
        for (float x = 110.0f; x < 1040.0f; x += 34.0f)
            for (float y = 52.0f; y < 200.0f; y += 30.0f)
            {
                // Every other column drops by half the row step of 30, which staggers the kernels:
                // x = 110 gives 3 and an offset of 15, x = 144 gives 4 and 0.
                const float offset = (static_cast<int>(x / 34.0f) % 2 == 0) ? 0.0f : 15.0f;
                kit.ink(g, ellipse(x, y + offset, 13.0f, 11.0f), 2.5f, Colour(0x90a06a18));
            }
    }
    Path husk2 =
        polygon({{1300.0f, 30.0f}, {760.0f, 40.0f}, {960.0f, 120.0f}, {1300.0f, 140.0f}}, true, 40.0f);
    kit.cutOut(g, husk2, Colour(0xff9fb25e), 5.0f, 6.0f);
    Path husk3 =
        polygon({{1300.0f, 120.0f}, {980.0f, 140.0f}, {780.0f, 215.0f}, {1300.0f, 222.0f}}, true, 40.0f);
    kit.cutOut(g, husk3, Colour(0xffc4cf86), 5.0f, 6.0f);
    kit.grain(image, 0.05f);
    return image;
}
} // namespace

// The two pictures marked true are the ones painted on opaque canvases; the others need their
// alpha to stand in front of them.
std::vector<Picture> ThanksgivingArtwork::paint()
{
    SceneArtwork::MascotColours turkey;
    turkey.body = Colour(0xffa8693a);
    turkey.belly = Colour(0xffe9c99a);
    turkey.wing = Colour(0xff7e4a26);
    turkey.beak = Colour(0xfff2b33c);
    turkey.feet = Colour(0xffe0742c);
    turkey.cheek = Colour(0xffe0564a);
    return {
        {"back.png", autumnWall(), true},
        {"floor.png", harvestTable(), true},
        {"cloud.png", SceneArtwork::cloud(Colour(0xfffcefdc), Colour(0xfff0a060))},
        {"pencil.png", cornCob()},
        {"body.png", SceneArtwork::body(turkey, true)},
        {"wing.png", SceneArtwork::wing(turkey)},
        {"head.png", SceneArtwork::head(turkey, true)},
        {"feet.png", SceneArtwork::feet(turkey)},
    };
}

// Each value under assets has to equal a file name in paint(); rename both together.
juce::String ThanksgivingArtwork::manifest()
{
    return R"({
  "version": 2,
  "name": "Thanksgiving",
  "titleWord": "Turkey",
  "assets": {
    "back": "back.png",
    "floor": "floor.png",
    "cloud": "cloud.png",
    "pencil": "pencil.png",
    "body": "body.png",
    "wing": "wing.png",
    "head": "head.png",
    "feet": "feet.png"
  }
}
)";
}
} // namespace pomwick::art
