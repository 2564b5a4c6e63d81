#include "ImageComparison.h"

#include "pomwick/stage/AffineImageFill.h"
#include "pomwick/stage/SoftwareRenderer.h"
#include "pomwick/stage/StageDrawPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

namespace pomwick::stage
{
namespace
{
// A picture with an opaque gradient, a soft translucent disc and a transparent hole, inside a
// transparent border that ends one pixel into the second of the blocks the fill may skip: every
// kind of premultiplied pixel the fill blends.
juce::Image sourcePicture()
{
    juce::Image image(juce::Image::ARGB, 104, 84, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::translation(17.0f, 17.0f));
    g.setGradientFill(juce::ColourGradient(juce::Colours::orange, 0.0f, 0.0f, juce::Colours::darkblue, 64.0f,
                                           48.0f, false));
    g.fillRect(0, 0, 64, 30);
    g.setColour(juce::Colours::green.withAlpha(0.5f));
    g.fillEllipse(20.0f, 14.0f, 36.0f, 30.0f);
    g.setColour(juce::Colours::white);
    g.drawLine(0.0f, 47.0f, 63.0f, 0.0f, 1.5f);
    image.clear({25, 25, 10, 10});
    return image;
}

juce::Image background()
{
    juce::Image image(juce::Image::RGB, 160, 120, false);
    juce::Graphics g(image);
    g.fillCheckerBoard(image.getBounds().toFloat(), 7.0f, 5.0f, juce::Colour(0xffd8d0b8),
                       juce::Colour(0xff304050));
    return image;
}

// The background with `paint` drawn over it by JUCE.
juce::Image paintedOver(const std::function<void(juce::Graphics&)>& paint)
{
    auto image = background();
    juce::Graphics g(image);
    paint(g);
    return image;
}

juce::EdgeTable coverageOf(const juce::Image& source, const juce::AffineTransform& transform,
                           juce::Rectangle<int> clip)
{
    juce::Path bounds;
    bounds.addRectangle(source.getBounds());
    return juce::EdgeTable(clip, bounds, transform);
}

struct Case
{
    const char* name;
    juce::AffineTransform transform;
    float opacity;
};

const Case cases[] = {
    {"shrunk and turned a little",
     juce::AffineTransform::scale(0.82f, 0.77f).rotated(0.05f).translated(30.3f, 20.6f), 1.0f},
    {"enlarged", juce::AffineTransform::scale(2.3f, 1.9f).translated(7.5f, 9.25f), 1.0f},
    {"turned", juce::AffineTransform::rotation(0.52f).translated(60.4f, 4.7f), 1.0f},
    {"mirrored", juce::AffineTransform::scale(-1.6f, 1.2f).translated(140.2f, 30.0f), 1.0f},
    {"sheared", juce::AffineTransform::shear(0.4f, 0.1f).scaled(1.3f).translated(10.0f, 15.5f), 1.0f},
    {"half opaque", juce::AffineTransform::scale(1.7f).rotated(-0.2f).translated(20.0f, 40.0f), 0.5f},
};

TEST(AffineImageFill, DrawsAsJuceDoesForEveryKindOfTransform)
{
    const auto source = sourcePicture();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto expected = paintedOver(
            [&](juce::Graphics& g)
            {
                g.setOpacity(c.opacity);
                g.drawImageTransformed(source, c.transform);
            });
        auto actual = background();
        AffineImageFill::fill(actual, source, c.transform,
                              coverageOf(source, c.transform, actual.getBounds()),
                              juce::roundToInt(c.opacity * 255.0f));
        // Weighing rows, then columns, rounds a channel at most a few levels away from JUCE's
        // single weighing; a misplaced sample or a wrong blend differs by far more.
        const auto difference = test::ImageDifference::between(expected, actual, 3);
        EXPECT_EQ(difference.differingShare, 0.0);
        EXPECT_LT(difference.meanDifference, 0.3);
        EXPECT_GT(test::ImageDifference::between(background(), actual, 8).differingShare, 0.05);

        // Skipping the picture's invisible blocks changes nothing.
        const VisibleBlocks blocks(source);
        auto skipping = background();
        AffineImageFill::fill(skipping, source, c.transform,
                              coverageOf(source, c.transform, skipping.getBounds()),
                              juce::roundToInt(c.opacity * 255.0f), &blocks);
        EXPECT_EQ(test::ImageDifference::between(actual, skipping, 0).differingShare, 0.0);
    }
}

TEST(AffineImageFill, GivesEveryPixelTheSameValueWhateverTheClip)
{
    // The renderer draws changed areas again through their own clips: the seams between them
    // must not show. (Where a clip's edge crosses the picture's smoothed edge, JUCE's coverage
    // itself may differ by a level.)
    const auto source = sourcePicture();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int alpha = juce::roundToInt(c.opacity * 255.0f);
        auto whole = background();
        AffineImageFill::fill(whole, source, c.transform, coverageOf(source, c.transform, whole.getBounds()),
                              alpha);
        auto pieces = background();
        for (const auto piece : {juce::Rectangle<int>(0, 0, 53, 120), juce::Rectangle<int>(53, 0, 107, 61),
                                 juce::Rectangle<int>(53, 61, 107, 59)})
            AffineImageFill::fill(pieces, source, c.transform, coverageOf(source, c.transform, piece), alpha);
        EXPECT_EQ(test::ImageDifference::between(whole, pieces, 1).differingShare, 0.0);
    }
}

TEST(AffineImageFill, DrawsAPieceOfAPictureAsThePictureItselfGetsIt)
{
    // The renderer keeps a picture as a transparent piece of the device's pixels and blends it
    // over the frame later: the frame must come out as if the picture had been drawn into it.
    const auto source = sourcePicture();
    const juce::Rectangle<int> piece(23, 11, 120, 100);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int alpha = juce::roundToInt(c.opacity * 255.0f);
        auto direct = background();
        AffineImageFill::fill(direct, source, c.transform, coverageOf(source, c.transform, piece), alpha);
        juce::Image layer(juce::Image::ARGB, piece.getWidth(), piece.getHeight(), true);
        AffineImageFill::fill(layer, source, c.transform, coverageOf(source, c.transform, piece), alpha,
                              nullptr, piece.getPosition());
        const auto blended =
            paintedOver([&](juce::Graphics& g) { g.drawImageAt(layer, piece.getX(), piece.getY()); });
        EXPECT_EQ(test::ImageDifference::between(direct, blended, 0).differingShare, 0.0);
        EXPECT_GT(test::ImageDifference::between(background(), blended, 8).differingShare, 0.02);
    }
}

TEST(AffineImageFill, FourPixelsAtATimeGiveTheSameValuesAsOneByOne)
{
    // Every case, partly opaque through the coverage's smoothed edges and whole, with and
    // without the invisible blocks skipped, and through clips that start and end runs at every
    // place in a group of four: the frame must not depend on the path that drew it.
    const auto source = sourcePicture();
    const VisibleBlocks blocks(source);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"picture's edge pixels repeated beyond it",
                   juce::AffineTransform::scale(1.05f).translated(-3.7f, -2.2f), 0.8f});
    all.push_back({"barely shrunk", juce::AffineTransform::scale(0.999f).translated(11.0f, 3.0f), 1.0f});
    for (const auto& c : all)
        for (const auto* skip : {static_cast<const VisibleBlocks*>(nullptr), &blocks})
        {
            SCOPED_TRACE(c.name);
            const int alpha = juce::roundToInt(c.opacity * 255.0f);
            auto fast = background(), slow = background();
            for (const auto piece :
                 {juce::Rectangle<int>(0, 0, 160, 30), juce::Rectangle<int>(1, 30, 57, 31),
                  juce::Rectangle<int>(58, 30, 102, 31), juce::Rectangle<int>(3, 61, 154, 59)})
            {
                const auto coverage = coverageOf(source, c.transform, piece);
                AffineImageFill::fill(fast, source, c.transform, coverage, alpha, skip);
                AffineImageFill::fill(slow, source, c.transform, coverage, alpha, skip, {}, false);
            }
            EXPECT_EQ(test::ImageDifference::between(fast, slow, 0).differingShare, 0.0);
            EXPECT_GT(test::ImageDifference::between(background(), fast, 8).differingShare, 0.02);
        }
}

// A picture seen in perspective: where its top-left, top-right and bottom-left corners land, with
// their weights (the bottom-right corner follows from them).
struct PerspectiveCase
{
    const char* name;
    std::array<juce::Point<float>, 3> corners;
    std::array<float, 3> weights;
    float opacity;

    StageDraw draw() const
    {
        StageDraw d;
        const auto& [tl, tr, bl] = corners;
        const auto [w0, w1, w2] = weights;
        d.corners = {{{tl.x, tl.y}, {tr.x, tr.y}, {bl.x, bl.y}, {0.0f, 0.0f}}};
        const auto br = (tr * w1 + bl * w2 - tl * w0) / (w1 + w2 - w0);
        d.corners[3] = {br.x, br.y};
        d.weights = {w0, w1, w2, w1 + w2 - w0};
        d.opacity = opacity;
        return d;
    }
    AffineImageFill::Perspective map(const juce::Image& source) const { return {corners, weights, source}; }
    juce::EdgeTable coverage(juce::Rectangle<int> clip) const
    {
        const auto d = draw();
        juce::Path outline;
        outline.addQuadrilateral(d.corners[0].x, d.corners[0].y, d.corners[1].x, d.corners[1].y,
                                 d.corners[3].x, d.corners[3].y, d.corners[2].x, d.corners[2].y);
        return juce::EdgeTable(clip, outline, {});
    }
};

const PerspectiveCase perspectiveCases[] = {
    {"turned away on its left",
     {{{20.3f, 14.2f}, {138.0f, 20.5f}, {24.1f, 104.8f}}},
     {1.07f, 0.95f, 1.07f},
     1.0f},
    {"tipped back", {{{31.0f, 22.7f}, {121.4f, 18.0f}, {15.2f, 111.0f}}}, {0.9f, 0.92f, 1.12f}, 1.0f},
    {"shrunk, turned and half opaque",
     {{{40.5f, 30.5f}, {98.2f, 41.0f}, {33.0f, 80.4f}}},
     {1.05f, 0.97f, 1.1f},
     0.5f},
    {"flat (equal weights)", {{{12.5f, 9.0f}, {140.0f, 14.0f}, {8.0f, 100.0f}}}, {1.0f, 1.0f, 1.0f}, 1.0f},
};

TEST(AffineImageFill, DrawsAPerspectiveMapAsTheRenderersAffinePiecesDo)
{
    // JUCE draws the picture as 4 x 4 cells of two affinely mapped triangles; the fill samples
    // where the perspective map itself puts each pixel. With weights as far apart as the stage's
    // parts get, the two lie a small part of a pixel apart inside the cells (a few levels where the
    // picture changes fast); a wrong map, a misplaced sample or a missed row lies far further.
    const auto source = sourcePicture();
    for (const auto& c : perspectiveCases)
    {
        SCOPED_TRACE(c.name);
        const auto expected =
            paintedOver([&](juce::Graphics& g) { StageDrawPainter::paintQuad(g, source, c.draw(), false); });
        auto actual = background();
        AffineImageFill::fillPerspective(actual, source, c.map(source), c.coverage(actual.getBounds()),
                                         juce::roundToInt(c.opacity * 255.0f));
        const auto difference = test::ImageDifference::between(expected, actual, 24);
        EXPECT_LT(difference.differingShare, 0.005);
        EXPECT_LT(difference.meanDifference, 0.8);
        EXPECT_GT(test::ImageDifference::between(background(), actual, 8).differingShare, 0.02);
    }
}

TEST(AffineImageFill, GivesAPerspectivePixelTheSameValueWhateverTheClipOrPiece)
{
    // Rows are cut by clips at places that are not a multiple of eight, and one picture is drawn
    // as a transparent piece of the larger picture and blended afterwards: the seams between
    // changed areas, and a part drawn from its layer, must not show.
    const auto source = sourcePicture();
    const VisibleBlocks blocks(source);
    for (const auto& c : perspectiveCases)
    {
        SCOPED_TRACE(c.name);
        const int alpha = juce::roundToInt(c.opacity * 255.0f);
        const auto map = c.map(source);
        auto whole = background();
        AffineImageFill::fillPerspective(whole, source, map, c.coverage(whole.getBounds()), alpha);
        auto pieces = background();
        for (const auto piece : {juce::Rectangle<int>(0, 0, 53, 120), juce::Rectangle<int>(53, 0, 50, 61),
                                 juce::Rectangle<int>(103, 0, 57, 61), juce::Rectangle<int>(53, 61, 107, 59)})
            AffineImageFill::fillPerspective(pieces, source, map, c.coverage(piece), alpha, &blocks);
        EXPECT_EQ(test::ImageDifference::between(whole, pieces, 1).differingShare, 0.0);

        const juce::Rectangle<int> area(21, 13, 117, 101);
        juce::Image layer(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        AffineImageFill::fillPerspective(layer, source, map, c.coverage(area), alpha, nullptr,
                                         area.getPosition());
        const auto blended =
            paintedOver([&](juce::Graphics& g) { g.drawImageAt(layer, area.getX(), area.getY()); });
        auto direct = background();
        AffineImageFill::fillPerspective(direct, source, map, c.coverage(area), alpha);
        EXPECT_EQ(test::ImageDifference::between(direct, blended, 0).differingShare, 0.0);
    }
}

TEST(AffineImageFill, LeavesWhatItCannotDrawAlone)
{
    const auto source = sourcePicture();
    auto argbTarget = juce::Image(juce::Image::ARGB, 40, 40, true);
    auto rgbSource = juce::Image(juce::Image::RGB, 10, 10, true);
    auto target = background();
    EXPECT_TRUE(AffineImageFill::handles(source, argbTarget));
    EXPECT_FALSE(AffineImageFill::handles(rgbSource, target));
    EXPECT_FALSE(AffineImageFill::handles({}, target));
    EXPECT_TRUE(AffineImageFill::handles(source, target));
    // A transform that flattens the picture draws nothing.
    const auto flat = juce::AffineTransform::scale(1.0f, 0.0f);
    AffineImageFill::fill(target, source, flat, juce::EdgeTable(target.getBounds()), 255);
    EXPECT_EQ(test::ImageDifference::between(background(), target, 0).differingShare, 0.0);
    // So does a perspective map whose corners lie on one line.
    const AffineImageFill::Perspective line({{{0.0f, 0.0f}, {10.0f, 10.0f}, {20.0f, 20.0f}}},
                                            {1.0f, 1.0f, 1.0f}, source);
    EXPECT_FALSE(line.valid);
    AffineImageFill::fillPerspective(target, source, line, juce::EdgeTable(target.getBounds()), 255);
    EXPECT_EQ(test::ImageDifference::between(background(), target, 0).differingShare, 0.0);
}
} // namespace
} // namespace pomwick::stage
