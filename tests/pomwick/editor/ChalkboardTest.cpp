/*
 * Renders chalkboard pictures off screen and checks their pixels, together with the captions, key,
 * ink and position helpers that work on the same data. A test fills a BoardPicture, usually
 * pointing it at a Sketch of its own, and hands it to Chalkboard::render, which returns the image,
 * its place in the world, the region painted and whether the earlier image was painted on again.
 * The picture holds its sketch by pointer, so the sketch has to outlive every render. pixelAt
 * turns scene points into image pixels, two to a scene unit. The rendering tests run in a fixture
 * that keeps JUCE's GUI alive; the others do without it.
 */
#include "pomwick/editor/Chalkboard.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/ChalkInk.h"
#include "pomwick/editor/SketchStroke.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/sources/Source.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

using pomwick::Sketch;
using pomwick::ui::BoardPicture;
using pomwick::ui::Chalkboard;

namespace
{
// Builds one stroke along the middle of the board, since the start flag is set on the first point
// only. x wraps every hundred points, so point 250 lies at 0.50 and a long sketch runs back and
// forth over the same line. The count must stay within the sketch's 2048 points, because nothing
// here checks it.
Sketch pointsOf(int count)
{
    Sketch s;
    for (int i = 0; i < count; ++i)
        s.points[static_cast<std::size_t>(i)] = {static_cast<float>(i % 100) / 100.0f, 0.5f, i == 0};
    s.count = static_cast<std::uint16_t>(count);
    return s;
}

// The image pixel under a scene point of the default board.
juce::Colour pixelAt(const juce::Image& image, juce::Point<float> scene)
{
    // The image starts 4 units outside the board, whose corner is at scene (38, 358). Scene (590,
    // 481.2) becomes (1112, 254.4) and so pixel (1112, 254), halfway across an image 2224 wide.
    // The numbers hold for the default area only.
    return image.getPixelAt(juce::roundToInt((scene.x - 34.0f) * 2.0f),
                            juce::roundToInt((scene.y - 354.0f) * 2.0f));
}

// Writes the board laid on chalkboard green where POMWICK_SCREENSHOTS points, for a person to look at:
// the image itself (twice the scene's size) and one at the scene's size.
void keep(const juce::Image& image, const char* name)
{
    // Without the variable nothing is written, so the tests pass or fail the same either way.
    const char* folder = std::getenv("POMWICK_SCREENSHOTS");
    if (folder == nullptr)
        return;
    for (const int scale : {2, 1})
    {
        // The board's image already has twice the scene's size, so scale 2 keeps its 2224 pixels
        // of width and scale 1 halves them to 1112.
        juce::Image shown(juce::Image::ARGB, image.getWidth() * scale / 2, image.getHeight() * scale / 2,
                          true);
        {
            // The inner block ends the Graphics before the image is encoded, so all the drawing
            // has reached the pixels by then.
            juce::Graphics g(shown);
            g.fillAll(pomwick::ui::PaperStyle::chalk);
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            g.drawImage(image, shown.getBounds().toFloat());
        }
        juce::File file = juce::File(folder).getChildFile(juce::String(scale) + "x-" + name);
        // A FileOutputStream appends to a file that exists, so one left by an earlier run has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(shown, out);
    }
}

class ChalkboardTest : public ::testing::Test
{
protected:
    // Built before each test body and destroyed after it, so fonts and images made in the body
    // never outlive JUCE's GUI.
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST(BoardCaptions, TheStatusCountsPointsOnlyNearTheLimit)
{
    struct Case
    {
        int points;
        bool pad;
        const char* status;
    };
    // 1842 and 1843 pin the two sides of the step where the counter appears, about nine tenths of
    // 2048. 2047 is the last count shown as a number. The final row has a full sketch too, and
    // shows that the pad's caption wins over the warning.
    const Case cases[] = {{0, false, "Draw"},
                          {1842, false, "Draw"},
                          {1843, false, "1843 / 2048 points"},
                          {2047, false, "2047 / 2048 points"},
                          {2048, false, "Sketch full - erase marks or clear it"},
                          {2048, true, "Play XY - release to hold"}};
    for (const Case& c : cases)
    {
        const Sketch s = pointsOf(c.points);
        BoardPicture picture;
        picture.sketch = &s;
        picture.input = c.pad ? 1.0f : 0.0f;
        // Set in every row, so the rows without pad input also show that a target alone does not
        // bring up the pad's caption.
        picture.xTarget = 3.0f;
        EXPECT_EQ(pomwick::ui::boardStatus(picture), c.status);
    }

    // The flags pile up on one picture: eraseMode is still set when pendingRepeat joins it, so the
    // last check shows the pending repeat taking precedence.
    BoardPicture picture;
    EXPECT_EQ(pomwick::ui::boardMode(picture), "");
    picture.eraseMode = true;
    EXPECT_EQ(pomwick::ui::boardMode(picture), "Erase");
    picture.pendingRepeat = true;
    EXPECT_EQ(pomwick::ui::boardMode(picture), "Pending next repeat");
}

TEST(BoardCaptions, TheAxesSayWhatTheBoardMoves)
{
    struct Case
    {
        bool waveLayer, bends;
        float sketchPitch, assignment, xTarget, yTarget;
        const char *top, *bottom, *right;
    };
    // Taking away the wave layer, bending notes or setting sketchPitch each turns the vertical
    // pair from brighter and darker to higher and lower. In the last three rows nonzero targets
    // name both axes although assignment stays 0, and the bottom caption shrinks to "Y -".
    const Case cases[] = {
        {true, false, 0.0f, 0.0f, 0.0f, 0.0f, "BRIGHTER", "DARKER", "SAMPLE TIME  >"},
        {false, false, 0.0f, 0.0f, 0.0f, 0.0f, "HIGHER", "LOWER", "SAMPLE TIME  >"},
        {true, true, 0.0f, 0.0f, 0.0f, 0.0f, "HIGHER", "LOWER", "SAMPLE TIME  >"},
        {true, false, 1.0f, 1.0f, 0.0f, 0.0f, "HIGHER", "LOWER", "BODY  >  OBJECT"},
        {true, false, 0.0f, 2.0f, 0.0f, 0.0f, "TEXTURED", "NATURAL", "SAMPLE TIME  >"},
        {true, false, 0.0f, 0.0f, 2.0f, 12.0f, "Y: Utility level", "Y -", "X: Object / Wave"},
        {true, false, 0.0f, 0.0f, 9.0f, 10.0f, "Y: Space mix", "Y -", "X: Space color"},
        {true, false, 0.0f, 0.0f, 3.0f, 7.0f, "Y: Wave pitch", "Y -", "X: Wave cutoff"},
    };
    for (const Case& c : cases)
    {
        BoardPicture picture;
        picture.waveLayer = c.waveLayer;
        picture.bendsNotes = c.bends;
        picture.sketchPitch = c.sketchPitch;
        picture.assignment = c.assignment;
        picture.xTarget = c.xTarget;
        picture.yTarget = c.yTarget;
        const auto axis = pomwick::ui::axisCaptions(picture);
        EXPECT_EQ(axis.top, c.top);
        EXPECT_EQ(axis.bottom, c.bottom);
        EXPECT_EQ(axis.right, c.right);
    }
}

TEST(ChalkInk, ReducedMotionOrNoAmountHoldsTheChalkStill)
{
    // The range takes in -1, the material of a picture whose sound names no object. The arguments
    // after the material are the position along the drawing, the phase, the amount and the reduced
    // motion flag.
    for (int m = -1; m <= 9; ++m)
    {
        EXPECT_EQ(pomwick::materialInk(m, 0.4f, 1.3f, 1.0f, true), juce::Point<float>());
        EXPECT_EQ(pomwick::materialInk(m, 0.4f, 1.3f, 0.0f, false), juce::Point<float>());
    }
    // Ripples hold both ends; the Ruler and Pencil bounce the whole drawing, most at its end.
    EXPECT_EQ(pomwick::materialInk(0, 0.0f, 1.3f, 1.0f, false), juce::Point<float>());
    // Position 1 is the far end of the drawing, where material 8 must give no offset at all, as
    // material 0 does at position 0.
    EXPECT_EQ(pomwick::materialInk(8, 1.0f, 1.3f, 1.0f, false), juce::Point<float>());
    // Material 2 is not held at its end: 22 * sin(1.25) is about 20.9, close to the full 22.
    EXPECT_NEAR(pomwick::materialInk(2, 1.0f, 0.05f, 3.0f, false).y, 22.0f * std::sin(1.25f), 1e-4f);
    // The sine of two and a half pi is 1, so the middle of the drawing is displaced by 16 * 0.5 =
    // 8 at phase 0.
    EXPECT_NEAR(pomwick::materialInk(0, 0.5f, 0.0f, 0.5f, false).y,
                16.0f * 0.5f * std::sin(2.5f * 3.14159265f), 1e-3f);
    EXPECT_EQ(pomwick::scene::chalkInkArgb(1), 0xffadd9ecu);
    EXPECT_EQ(pomwick::scene::chalkInkArgb(9), pomwick::ui::PaperStyle::plotAnnotation.getARGB());
    EXPECT_EQ(pomwick::ui::chalkWidths(2).halo, 8.0f);
    EXPECT_TRUE(pomwick::ui::chalkWidths(1).highlight);
}

// The key has to change with anything that alters the pixels and stay equal otherwise. Each block
// copies the plain picture and changes a field or two, so a failure points at the field
// responsible.
TEST(BoardKey, ChangesWithWhatThePictureShowsAndOnlyThat)
{
    const Sketch s = pointsOf(10);
    BoardPicture picture;
    picture.sketch = &s;
    const auto base = picture.key();

    BoardPicture pad = picture;
    pad.padX = 51.0f; // the puck follows a drag with no sound playing
    EXPECT_NE(pad.key(), base);

    BoardPicture still = picture;
    still.phase = 3.0f; // no liveliness: the phase is not drawn
    EXPECT_EQ(still.key(), base);

    BoardPicture lively = picture;
    // A small level is enough to make the chalk lively, and from then on the phase belongs in the
    // key.
    lively.level = 0.02f;
    const auto livelyKey = lively.key();
    lively.phase = 3.0f;
    EXPECT_NE(lively.key(), livelyKey);
    lively.reducedMotion = true;
    // Taken again after reducedMotion is set, because the comparison that follows is about the
    // phase alone.
    const auto reducedKey = lively.key();
    lively.phase = 4.0f;
    EXPECT_EQ(lively.key(), reducedKey);

    BoardPicture fading = picture; // a strike long past: e^-28 of its pulse
    fading.attack = 6.9e-13f;
    const auto fadingKey = fading.key();
    fading.phase = 3.0f;
    EXPECT_EQ(fading.key(), fadingKey);
    EXPECT_EQ(fading.liveliness(), 0.0f);

    BoardPicture drawing = lively;
    drawing.sketching = true;
    EXPECT_EQ(drawing.liveliness(), 0.0f);

    // The copy has the same ten points except the fifth, which sits 0.01 lower on the board.
    Sketch moved = s;
    moved.points[4].y = 0.51f;
    BoardPicture other = picture;
    other.sketch = &moved;
    EXPECT_NE(other.key(), base);
}

TEST_F(ChalkboardTest, TheImageIsTwiceTheBoard)
{
    Chalkboard board;
    BoardPicture picture;
    const Sketch s = pointsOf(3);
    picture.sketch = &s;
    const auto first = board.render(picture);
    // The board is 1104 by 224 scene units with a margin of 4 on every side, which makes 1112 by
    // 232 and twice that in pixels.
    EXPECT_EQ(first.image.getWidth(), 2224);
    EXPECT_EQ(first.image.getHeight(), 464);
    // The world rectangle is the scene rectangle shifted and scaled by 1200 / 1148, about 1.045.
    // The left edge comes to 18 * 1.045 = 18.8 and the top to 342 * 1.045 + 98.19 = 455.7.
    EXPECT_NEAR(first.world.getX(), (34.0f - 16.0f) * 1200.0f / 1148.0f, 1e-3f);
    EXPECT_NEAR(first.world.getY(), (354.0f - 12.0f) * 1200.0f / 1148.0f + 98.18814f, 1e-3f);
    EXPECT_NEAR(first.world.getWidth(), 1112.0f * 1200.0f / 1148.0f, 1e-3f);
}

TEST_F(ChalkboardTest, AOnePointSketchIsADotInTheObjectsChalkAndTheMarkerSitsOnIt)
{
    Chalkboard board;
    Sketch one;
    one.points[0] = {0.5f, 0.55f, true}; // off the middle guide line
    one.count = 1;
    BoardPicture picture;
    picture.sketch = &one;
    picture.material = 5; // the Pen
    picture.level = 0.5f; // lively: the wobble at position 0 is still nothing
    picture.phase = 0.7f;
    const auto image = board.render(picture).image;
    // Half of the board's 1104 units added to its left edge at 38 gives 590; the height is scaled
    // by 224 in the same way.
    const juce::Point<float> at{590.0f, 358.0f + 224.0f * 0.55f};
    EXPECT_EQ(pixelAt(image, at).getARGB(), pomwick::scene::chalkInkArgb(5));
    // Four units to the side the image is fully clear, which bounds the dot's radius and shows
    // that the chalk has not spread.
    EXPECT_EQ(pixelAt(image, at + juce::Point<float>(4.0f, 0.0f)).getAlpha(), 0);

    picture.soundingVoices = 1;
    // The marker goes where the performed point is, not where the sketch is. A quarter of 1104 is
    // 276 and a quarter of 224 is 56, which puts it at scene (314, 414), far from the dot.
    picture.performed = {0.25f, 0.25f};
    const auto marked = board.render(picture).image;
    EXPECT_EQ(pixelAt(marked, {38.0f + 276.0f, 358.0f + 56.0f}).getARGB(), pomwick::scene::chalkInkArgb(5));
    keep(marked, "board-one-point.png");
}

TEST_F(ChalkboardTest, StrokesAreDrawnInChalkWithAHaloAndNothingWithoutPoints)
{
    Chalkboard board;
    Sketch line;
    line.points[0] = {0.1f, 0.55f, true};
    line.points[1] = {0.9f, 0.55f, false};
    // The stroke runs at 0.55 because this spot must be empty on the bare board below, and a guide
    // line crosses the middle at 0.5.
    const juce::Point<float> middle{590.0f, 358.0f + 224.0f * 0.55f};
    line.count = 2;
    BoardPicture picture;
    picture.sketch = &line;
    picture.material = 2; // the Ruler: a wide halo
    const auto image = board.render(picture).image;
    EXPECT_EQ(pixelAt(image, middle).getARGB(), pomwick::scene::chalkInkArgb(2));
    // The halo of material 2 is 8 wide and reaches 4 from the stroke's centre, so 3.25 falls
    // inside it but beyond the solid chalk. The alpha bounds ask for a faint tint, neither absent
    // nor opaque.
    const auto halo = pixelAt(image, middle + juce::Point<float>(0.0f, 3.25f));
    EXPECT_GT(halo.getAlpha(), 10);
    EXPECT_LT(halo.getAlpha(), 60);

    // A sketch with a count of 0 is valid input: the board is drawn without strokes.
    Sketch empty;
    picture.sketch = &empty;
    const auto bare = board.render(picture).image;
    EXPECT_EQ(pixelAt(bare, middle).getAlpha(), 0);
    // The guide line at an eighth of the board, and the status caption, are still there.
    EXPECT_GT(pixelAt(bare, {590.0f, 358.0f + 28.5f}).getAlpha(), 0);
}

TEST_F(ChalkboardTest, ThePuckShowsWhereThePadIsHeld)
{
    Chalkboard board;
    Sketch empty;
    BoardPicture picture;
    picture.sketch = &empty;
    picture.assignment = 1.0f;
    picture.input = 1.0f;
    picture.padX = 25.0f;
    picture.padY = 75.0f;
    const auto image = board.render(picture).image;
    // The puck moves over the pad's area, the board less the puck's reach.
    const auto pad = pomwick::ui::padArea(picture.area);
    EXPECT_EQ(pad, picture.area.reduced(pomwick::ui::puckReach));
    // padY counts upwards from the bottom while the scene's y grows downwards, so 75 lies three
    // quarters of the way up.
    const juce::Point<float> puck{pad.getX() + pad.getWidth() * 0.25f,
                                  pad.getBottom() - pad.getHeight() * 0.75f};
    EXPECT_GT(pixelAt(image, puck + juce::Point<float>(9.0f, 0.0f)).getAlpha(), 150);  // its ring
    EXPECT_GT(pixelAt(image, puck + juce::Point<float>(13.0f, 0.0f)).getAlpha(), 150); // its cross
    // This point is about 7.1 from the centre, inside the ring and between the arms of the cross,
    // so the puck must be see-through there.
    EXPECT_EQ(pixelAt(image, puck + juce::Point<float>(5.0f, 5.0f)).getAlpha(), 0);
}

// The position counts points, not distance: it is the index of the nearest place on the sketch
// divided by count - 1. Halfway between points 0 and 1 of four gives 0.5 / 3, about 0.167, and
// halfway between points 2 and 3 gives 2.5 / 3, about 0.833.
TEST(BoardPosition, ThePerformedPointFindsItsPlaceAlongTheSketch)
{
    Sketch s;
    s.points[0] = {0.0f, 0.5f, true};
    s.points[1] = {0.5f, 0.5f, false};
    s.points[2] = {0.5f, 0.9f, true}; // a second stroke: no segment joins it to point 1
    s.points[3] = {1.0f, 0.9f, false};
    s.count = 4;
    EXPECT_NEAR(pomwick::ui::performedPosition(s, {0.25f, 0.5f}), 0.5f / 3.0f, 1e-6f);
    EXPECT_NEAR(pomwick::ui::performedPosition(s, {0.75f, 0.9f}), 2.5f / 3.0f, 1e-6f);
    // (0.5, 0.7) lies 0.2 from both point 1 and point 2. Were the two strokes joined, the point
    // would lie on the segment between them and give 1.5 / 3.
    EXPECT_NEAR(pomwick::ui::performedPosition(s, {0.5f, 0.7f}), 1.0f / 3.0f, 1e-6f); // the first wins a tie
    Sketch one;
    // One point makes count - 1 zero, so this case needs an answer of its own, which is 0.
    one.count = 1;
    EXPECT_EQ(pomwick::ui::performedPosition(one, {0.3f, 0.3f}), 0.0f);
}

TEST_F(ChalkboardTest, ADrawnSketchOnASoundingObject)
{
    // Two strokes (a wave and a loop), a lone dot, the Rubber Band's waveform behind them, a note
    // sounding halfway along: the picture a person sees while playing. Written for looking at.
    Sketch s;
    // The wave runs from x 0.05 to 0.55 while its height shrinks from 0.3 to 0.15. count serves as
    // the write position, so each stroke continues where the last one ended.
    for (int i = 0; i < 300; ++i)
    {
        const float t = static_cast<float>(i) / 299.0f;
        s.points[s.count++] = {0.05f + 0.5f * t, 0.5f - 0.3f * std::sin(t * 12.0f) * (1.0f - t * 0.5f),
                               i == 0};
    }
    // The angle stops at 6 radians, just short of a full turn, and the radius falls to half, so
    // the loop spirals inwards and does not close.
    for (int i = 0; i < 200; ++i)
    {
        const float a = static_cast<float>(i) / 199.0f * 6.0f;
        s.points[s.count++] = {0.75f + 0.12f * std::cos(a) * (1.0f - a / 12.0f),
                               0.5f + 0.35f * std::sin(a) * (1.0f - a / 12.0f), i == 0};
    }
    s.points[s.count++] = {0.95f, 0.15f, true};
    auto source = std::make_shared<pomwick::Source>();
    // The decay leaves about a two-hundredth of the starting level after 48000 samples, so the
    // waveform fades towards the right.
    for (int i = 0; i < 48000; ++i)
        source->left.push_back(0.8f * std::exp(-static_cast<float>(i) / 9000.0f) *
                               std::sin(static_cast<float>(i) * 0.05f));
    for (int material : {0, 1})
    {
        Chalkboard board;
        BoardPicture picture;
        picture.sketch = &s;
        picture.source = source;
        picture.material = material;
        picture.soundingVoices = 1;
        picture.performed = {0.3f, 0.4f};
        picture.level = 0.02f;
        picture.phase = 0.4f;
        const auto image = board.render(picture).image;
        // The size is the only thing checked here; the pictures themselves are for the eye.
        EXPECT_EQ(image.getWidth(), 2224);
        keep(image, material == 0 ? "board-sketch-rubber-band.png" : "board-sketch-paper-clip.png");
    }

    Chalkboard pad;
    BoardPicture xy;
    xy.sketch = &s;
    xy.source = source;
    xy.assignment = 1.0f;
    xy.yTarget = 3.0f;
    xy.input = 1.0f;
    xy.padX = 62.0f;
    xy.padY = 30.0f;
    keep(pad.render(xy).image, "board-xy-pad.png");
}

TEST(BoardPicture, TakesTheSoundsObjectFlagsAndPadValues)
{
    pomwick::SoundSnapshot sound;
    sound.patch.drawerIndex = -1;
    auto source = std::make_shared<pomwick::Source>();
    source->objectIndex = 6;
    sound.patch.source = source;
    sound.patch.waveLayer = true;
    // The looked-up index is dereferenced straight away, so each name has to be a parameter that
    // ControlHistory knows.
    for (const auto& [id, v] : {std::pair{"gestureX", 12.0f},
                                {"gestureY", 88.0f},
                                {"gestureInput", 1.0f},
                                {"gestureYTarget", 4.0f},
                                {"sketchPitch", 1.0f}})
        pomwick::ControlHistory::setValue(sound, *pomwick::ControlHistory::parameterIndex(id), v);
    BoardPicture picture;
    picture.takeSound(sound);
    EXPECT_EQ(picture.material, 6); // the source's object when the patch names no drawer item
    EXPECT_TRUE(picture.waveLayer);
    EXPECT_EQ(picture.padX, 12.0f);
    EXPECT_EQ(picture.padY, 88.0f);
    EXPECT_TRUE(picture.padActive());
    EXPECT_TRUE(picture.pitchAxis());
    // The source still says 6, so this shows the drawer item taking precedence. The same picture
    // is filled again each time, and takeSound must replace the old material, down to -1 when
    // neither names an object.
    sound.patch.drawerIndex = 2;
    picture.takeSound(sound);
    EXPECT_EQ(picture.material, 2);
    sound.patch.source = nullptr;
    sound.patch.drawerIndex = -1;
    picture.takeSound(sound);
    EXPECT_EQ(picture.material, -1);
}

TEST_F(ChalkboardTest, ADockingPanelOverTheBoardOutlinesIt)
{
    Chalkboard board;
    Sketch empty;
    BoardPicture picture;
    picture.sketch = &empty;
    const auto plain = board.render(picture).image;
    picture.dropArmed = true;
    const auto armed = board.render(picture).image;
    // Four units inside the top edge, a place that is clear on the plain board, so the colour
    // found there can only come from the outline.
    const juce::Point<float> outline{590.0f, 358.0f + 4.0f};
    EXPECT_EQ(pixelAt(plain, outline).getAlpha(), 0);
    EXPECT_EQ(pixelAt(armed, outline).getARGB(), pomwick::ui::PaperStyle::chalkInk.getARGB());
    EXPECT_GT(pixelAt(armed, {590.0f, 470.0f + 20.0f}).getAlpha(), 20); // the wash inside
}

namespace
{
// Whether two pictures have the same pixels, each channel within one or two levels (text cut at
// the edge of a repainted strip rounds its coverage there a little differently), and the first
// pixel where they differ more.
testing::AssertionResult samePixels(const juce::Image& a, const juce::Image& b)
{
    // The loops below follow the first image's size, so a difference in size has to be caught
    // before them.
    if (a.getBounds() != b.getBounds())
        return testing::AssertionFailure()
               << "sizes " << a.getBounds().toString() << " and " << b.getBounds().toString();
    const auto near = [](juce::uint8 p, juce::uint8 q) { return std::abs(int{p} - int{q}) <= 2; };
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (!near(p.getRed(), q.getRed()) || !near(p.getGreen(), q.getGreen()) ||
                !near(p.getBlue(), q.getBlue()) || !near(p.getAlpha(), q.getAlpha()))
                return testing::AssertionFailure()
                       << "pixel " << x << ", " << y << ": " << p.toString() << " and " << q.toString();
        }
    return testing::AssertionSuccess();
}
} // namespace

// Each case renders twice on one board, changing only the performed point and the number of voices
// in between. The second render must reuse the image, touch little of it and still match a board
// that draws everything afresh.
TEST_F(ChalkboardTest, AMovingPerformedPointPaintsAgainOnlyWhereItWasAndIs)
{
    // A board as the held note finds it: a waveform, a dense sketch, the captions and, in XY, the
    // pad, all of which the point's line crosses.
    const Sketch dense = pointsOf(2048);
    auto source = std::make_shared<pomwick::Source>();
    for (int i = 0; i < 4800; ++i)
        source->left.push_back(0.7f * std::sin(static_cast<float>(i) * 0.03f));
    struct Case
    {
        const char* name;
        bool sketch, pad, reduced;
        int voicesBefore, voicesAfter;
        juce::Point<float> from, to;
    };
    // The cases with a sketch also reduce motion, which holds its chalk still. In the last one no
    // voice is left, so only the old place at 0.70 needs painting; adding the new one at 0.0 would
    // stretch the bounds over most of the board and break the width check.
    const Case cases[] = {
        {"a step along the waveform", false, false, false, 1, 1, {0.30f, 0.5f}, {0.31f, 0.5f}},
        {"over the sketch, motion reduced", true, false, true, 1, 1, {0.50f, 0.5f}, {0.52f, 0.6f}},
        {"under the captions and the pad", true, true, true, 1, 1, {0.04f, 0.2f}, {0.05f, 0.9f}},
        {"the note starts", false, false, false, 0, 2, {0.0f, 0.5f}, {0.01f, 0.5f}},
        {"the note ends", true, false, true, 1, 0, {0.70f, 0.5f}, {0.0f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BoardPicture picture;
        picture.source = source;
        picture.material = 4;
        picture.sketch = c.sketch ? &dense : nullptr;
        picture.reducedMotion = c.reduced;
        picture.level = 0.3f;
        picture.phase = 0.8f;
        if (c.pad)
        {
            picture.assignment = 1.0f;
            picture.yTarget = 3.0f;
            picture.input = 1.0f;
            picture.padX = 5.0f;
            picture.padY = 50.0f;
        }
        picture.soundingVoices = c.voicesBefore;
        picture.performed = c.from;
        // A new board for each case has no earlier image to paint on, so its first render has to
        // be a whole one.
        Chalkboard board;
        const auto before = board.render(picture);
        EXPECT_FALSE(before.inPlace);

        picture.soundingVoices = c.voicesAfter;
        picture.performed = c.to;
        const auto after = board.render(picture);
        EXPECT_TRUE(after.inPlace);
        // JUCE compares images by the pixel data they share, not by content. The earlier result
        // therefore now shows the new picture as well, and cannot serve as a record of the old
        // one.
        EXPECT_EQ(after.image, before.image);
        const auto whole = after.image.getBounds();
        const auto bounds = after.painted.getBounds();
        EXPECT_TRUE(whole.contains(bounds));
        // A step from 0.50 to 0.52 is about 44 pixels, which with the halo on both sides must stay
        // under 222.
        EXPECT_LT(bounds.getWidth(), whole.getWidth() / 10); // a strip, not the board
        // The halo's squares and the line's thin columns, not the halo's width all the way down.
        int painted = 0;
        for (const auto& part : after.painted)
            painted += part.getWidth() * part.getHeight();
        EXPECT_LT(painted, bounds.getWidth() * bounds.getHeight() / 2);
        // Pixel for pixel the picture a board rendering it afresh makes.
        EXPECT_TRUE(samePixels(after.image, Chalkboard().render(picture).image));
    }
}
