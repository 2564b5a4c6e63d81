#include "ImageComparison.h"

#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/SceneArtwork.h"
#include "pomwick/stage/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace pomwick::stage
{
namespace
{
// Golden pictures are painted at a third of the component's size to keep them small.
constexpr float goldenScale = 1.0f / 3.0f;

juce::File goldenFolder()
{
    return juce::File(POMWICK_STAGE_GOLDEN_DIR);
}

juce::Image paintAt(PaperStageView& view, float scale)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(view.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(view.getHeight()) * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    view.paint(g);
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

// A chalk scribble standing in for the performer's sketch.
juce::Image sketchPicture()
{
    juce::Image image(juce::Image::ARGB, 600, 200, true);
    juce::Graphics g(image);
    juce::Path line;
    line.startNewSubPath(20.0f, 100.0f);
    for (float x = 20.0f; x < 580.0f; x += 5.0f)
        line.lineTo(x, 100.0f - 70.0f * std::sin(x * 0.03f));
    g.setColour(juce::Colour(0xfff1dda0));
    g.strokePath(line,
                 juce::PathStrokeType(9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(juce::Colour(0xff334348));
    g.drawRect(image.getBounds(), 4);
    return image;
}

struct Scene
{
    const char* name;
    int width = 1200, height = 680;
    std::function<void(PaperStageView&, Settings&, Input&)> setUp;
};

Input lively()
{
    Input input;
    input.time = 0.3f;
    input.energy = 0.6f;
    return input;
}

const Scene scenes[] = {
    {"plain", 1200, 680, [](PaperStageView&, Settings&, Input&) {}},
    {"instrument", 1200, 680, [](PaperStageView&, Settings&, Input& input) { input.instrumentScene = true; }},
    {"cliff-plane", 1200, 680,
     [](PaperStageView& view, Settings&, Input& input)
     {
         input.instrumentScene = true;
         input.verticalCliff = true;
         input.surface = 1;
         view.updateSketch(sketchPicture(), {100.0f, 470.0f, 1000.0f, 200.0f});
     }},
    {"cliff-board", 1200, 680,
     [](PaperStageView& view, Settings&, Input& input)
     {
         input.instrumentScene = true;
         input.verticalCliff = true;
         input.surface = 0;
         input.board.rotation = -4.0f;
         input.board.lift = 24.0f;
         view.updateSketch(sketchPicture(), {100.0f, 470.0f, 1000.0f, 200.0f});
     }},
    {"outgoing", 1200, 680,
     [](PaperStageView& view, Settings& settings, Input& input)
     {
         Part leaving = settings.parts[Node::band];
         leaving.x += 260.0f;
         leaving.y -= 40.0f;
         leaving.rotation = 12.0f;
         leaving.opacity = 0.7f;
         view.updateOutgoing(leaving, 4);
         input.object = 2;
     }},
    {"tape", 1200, 680,
     [](PaperStageView& view, Settings& settings, Input& input)
     {
         input.object = 8;
         view.updateTape({true, false, false, 0.0f, 0.0f}, settings, input);
     }},
    {"drawer", 1200, 680, [](PaperStageView& view, Settings&, Input&) { view.updateDrawer({}, 1.0f, true); }},
    {"letterbox", 2400, 680, [](PaperStageView&, Settings&, Input&) {}},
};

TEST(SoftwareRenderer, PaintsEveryGoldenScene)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bool update = juce::SystemStats::getEnvironmentVariable("POMWICK_UPDATE_GOLDENS", {}).isNotEmpty();
    for (const auto& scene : scenes)
    {
        SCOPED_TRACE(scene.name);
        PaperStageView view;
        view.setSize(scene.width, scene.height);
        Settings settings = PaperStageView::defaults();
        Input input = lively();
        scene.setUp(view, settings, input);
        view.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        const auto painted = paintAt(view, goldenScale);
        const auto file = goldenFolder().getChildFile(juce::String(scene.name) + ".png");
        if (update)
        {
            ASSERT_TRUE(writePng(painted, file));
            continue;
        }
        const auto golden = juce::ImageFileFormat::loadFrom(file);
        ASSERT_TRUE(golden.isValid()) << "missing " << file.getFullPathName();
        const auto difference = test::ImageDifference::between(painted, golden);
        EXPECT_TRUE(difference.sameSize);
        EXPECT_LT(difference.meanDifference, 1.5);
        EXPECT_LT(difference.differingShare, 0.005);
        if (difference.meanDifference >= 1.5 || difference.differingShare >= 0.005)
            writePng(painted,
                     juce::File(juce::SystemStats::getEnvironmentVariable("POMWICK_TEST_ROOT", "/tmp"))
                         .getChildFile(juce::String("actual-") + scene.name + ".png"));
    }
}

TEST(SoftwareRenderer, DrawsAStageThatAskedForOpenGlWithoutADisplay)
{
    // These tests run without a display, so no OpenGL context can be made; nothing is reported.
    juce::ScopedJuceInitialiser_GUI gui;
    PaperStageView asked(true), software(false);
    EXPECT_FALSE(asked.drawsWithGpu());
    for (auto* view : {&asked, &software})
    {
        view->setSize(600, 340);
        view->update(PaperStageView::defaults(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    }
    EXPECT_EQ(test::ImageDifference::between(paintAt(asked, 1.0f), paintAt(software, 1.0f), 0).differingShare,
              0.0);
}

TEST(SoftwareRenderer, RepaintsTheSameFrameFromWhatItKept)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PaperStageView view;
    view.setSize(600, 340);
    Input input = lively();
    view.update(PaperStageView::defaults(), input, {0.0f, 0.0f, 1200.0f, 680.0f});
    const auto first = paintAt(view, 1.0f);
    const auto second = paintAt(view, 1.0f); // from the kept picture
    EXPECT_EQ(test::ImageDifference::between(first, second, 0).differingShare, 0.0);

    // The mascot moves: the kept wall and floor stay, the rest is painted again.
    input.time = 0.4f;
    view.update(PaperStageView::defaults(), input, {0.0f, 0.0f, 1200.0f, 680.0f});
    const auto moved = paintAt(view, 1.0f);
    const auto again = paintAt(view, 1.0f);
    PaperStageView fresh;
    fresh.setSize(600, 340);
    fresh.update(PaperStageView::defaults(), input, {0.0f, 0.0f, 1200.0f, 680.0f});
    const auto reference = paintAt(fresh, 1.0f);
    // Parts that only moved (the bobbing feet and body) are shown moved by whole pixels until the
    // scene rests for a frame.
    EXPECT_LT(test::ImageDifference::between(moved, reference, 2).meanDifference, 0.5);
    EXPECT_LT(test::ImageDifference::between(again, reference, 2).differingShare, 0.0005);
    EXPECT_GT(test::ImageDifference::between(first, moved, 8).differingShare, 0.001);

    // A new header picture shows at once.
    juce::Image header(juce::Image::RGB, 40, 20, true);
    header.clear(header.getBounds(), juce::Colours::red);
    view.updateHeader(header, {0.0f, 0.0f, 200.0f, 100.0f});
    const auto withHeader = paintAt(view, 1.0f);
    EXPECT_EQ(withHeader.getPixelAt(20, 20), juce::Colours::red);
    // So does another picture in the same place.
    header.clear(header.getBounds(), juce::Colours::blue);
    view.updateHeader(header, {0.0f, 0.0f, 200.0f, 100.0f});
    EXPECT_EQ(paintAt(view, 1.0f).getPixelAt(20, 20), juce::Colours::blue);
}

// What a view paints from, without the view: the renderer's own record of its work shows.
struct Painter
{
    StagePictures pictures = SceneArtwork::pictures();
    StageFrame frame;
    StageDrawList list;
    SoftwareRenderer renderer;

    Painter(const Input& input)
    {
        frame.settings = PaperStageView::defaults();
        frame.input = input;
    }

    juce::Image paint(int width, int height, float scale)
    {
        for (std::size_t i = 0; i < textureCount; ++i)
            frame.present[i] = pictures.images[i].isValid();
        list.build(frame, static_cast<float>(width), static_cast<float>(height));
        juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(width) * scale),
                          juce::roundToInt(static_cast<float>(height) * scale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        renderer.paint(g, pictures, list, width, height);
        return image;
    }
};

// A view of the lively scene at a size and pixel density.
struct ViewCase
{
    const char* name;
    int width, height;
    float scale;
    bool instrument, cliff;

    Input input() const
    {
        Input result = lively();
        result.instrumentScene = instrument;
        result.verticalCliff = cliff;
        return result;
    }
};

TEST(SoftwareRenderer, AnimatesByRedrawingWhatMovedToTheFrameAFreshRendererPaints)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // Small views: a fresh painting of each compared frame costs the most, above all under the
    // sanitizers.
    const ViewCase cases[] = {
        {"plain", 300, 170, 1.0f, false, false},
        {"twice as dense", 300, 170, 2.0f, false, false},
        {"three times as dense", 200, 113, 3.0f, false, false},
        {"letterbox", 600, 170, 1.0f, false, false},
        {"instrument with cliff", 300, 170, 2.0f, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Input input = c.input();
        Painter animated(input);
        const auto whole = static_cast<double>(c.width * c.height) * static_cast<double>(c.scale * c.scale);
        double smallestRedraw = whole;
        // The mascot bobs and the band jumps about and turns (with a tilt on some frames: a
        // perspective quad) in steps far beyond the margin kept around each part: a trail left
        // where a part was shows against a fresh painting of every sixth frame.
        const Part band = animated.frame.settings.parts[Node::band];
        for (int frame = 0; frame < 24; ++frame)
        {
            const auto step = static_cast<float>(frame);
            animated.frame.input.time = input.time + step * 0.13f;
            auto& moved = animated.frame.settings.parts[Node::band];
            moved.x = band.x + 160.0f * std::sin(step);
            moved.y = band.y - 60.0f * std::cos(step);
            moved.rotation = band.rotation + 4.0f * step;
            moved.yaw = frame % 4 == 3 ? 20.0f : 0.0f;
            const auto painted = animated.paint(c.width, c.height, c.scale);
            const auto redrawn = animated.renderer.redrawnArea().getBounds();
            if (frame > 0)
                smallestRedraw =
                    std::min(smallestRedraw, static_cast<double>(redrawn.getWidth() * redrawn.getHeight()));
            if (frame % 6 != 5)
                continue;
            SCOPED_TRACE(frame);
            Painter fresh(animated.frame.input);
            fresh.frame.settings = animated.frame.settings;
            const auto reference = fresh.paint(c.width, c.height, c.scale);
            // A part that only moved is shown moved by whole pixels (the bobbing body and feet):
            // within half a pixel, no trail. Once the scene rests for a frame it is exact.
            EXPECT_LT(test::ImageDifference::between(painted, reference, 2).meanDifference, 0.5);
            const auto rested = animated.paint(c.width, c.height, c.scale);
            const auto difference = test::ImageDifference::between(rested, reference, 2);
            EXPECT_LT(difference.differingShare, 0.0005);
            EXPECT_LT(difference.meanDifference, 0.05);
        }
        EXPECT_LT(smallestRedraw, 0.6 * whole); // only the moving parts were drawn again
    }
}

TEST(SoftwareRenderer, FollowsAMovingLookWithinHalfAPixelAndExactlyOnceItRests)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The look moves every node by its depth: the wall, the floor, the clipped instrument floor
    // and the nodes are moved by whole pixels while it moves.
    const ViewCase cases[] = {
        {"plain", 1200, 680, 1.0f, false, false},
        {"twice as dense", 600, 340, 2.0f, false, false},
        {"letterbox", 1200, 340, 1.0f, false, false},
        {"instrument", 600, 340, 2.0f, true, false},
        {"instrument with cliff", 600, 340, 2.0f, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Input input = c.input();
        Painter moving(input);
        moving.paint(c.width, c.height, c.scale);
        const auto freshAt = [&c](const Input& now)
        {
            Painter fresh(now);
            return fresh.paint(c.width, c.height, c.scale);
        };
        for (int frame = 1; frame <= 12; ++frame)
        {
            const auto step = static_cast<float>(frame);
            moving.frame.input.lookX = 0.8f * std::sin(0.4f * step);
            moving.frame.input.lookY = -0.6f * std::sin(0.3f * step);
            const auto painted = moving.paint(c.width, c.height, c.scale);
            if (frame % 4 != 0)
                continue;
            SCOPED_TRACE(frame);
            const auto reference = freshAt(moving.frame.input);
            // Every part half a pixel off at most, each its own way: not much further from the
            // frame than one with the look moved by half a pixel of the wall's travel across and
            // down (a trail, or a part left where it was, lies far beyond).
            const float pixelsPerUnit = c.scale * juce::jmin(static_cast<float>(c.width) / 1200.0f,
                                                             static_cast<float>(c.height) / 680.0f);
            auto halfPixel = moving.frame.input;
            halfPixel.lookX += 0.5f / (12.5f * pixelsPerUnit);
            halfPixel.lookY += 0.5f / (6.0f * pixelsPerUnit);
            const auto nearby = test::ImageDifference::between(freshAt(halfPixel), reference, 24);
            const auto whileMoving = test::ImageDifference::between(painted, reference, 24);
            EXPECT_LT(whileMoving.meanDifference, 2.0 * nearby.meanDifference);
            EXPECT_LT(whileMoving.differingShare, 2.0 * nearby.differingShare);
            const auto rested =
                test::ImageDifference::between(moving.paint(c.width, c.height, c.scale), reference, 2);
            EXPECT_LT(rested.differingShare, 0.0005);
            EXPECT_LT(rested.meanDifference, 0.05);
        }
    }
}

TEST(SoftwareRenderer, ShowsTheTapeDrawnAgainInPlaceAsAFreshViewDoes)
{
    // The beak pulls the strip as the mascot moves: the view draws each new tape picture into one
    // it drew before, and the renderer must not draw it with what it learnt of that picture's
    // earlier pixels (the invisible blocks it skips).
    juce::ScopedJuceInitialiser_GUI gui;
    const auto settings = PaperStageView::defaults();
    tape::State tape;
    tape.shown = true;
    tape.attached = true;
    Input input = lively();
    input.object = 8;
    PaperStageView moving;
    moving.setSize(600, 340);
    for (int frame = 0; frame < 8; ++frame)
    {
        input.time = 0.3f + 0.35f * static_cast<float>(frame);
        input.energy = frame % 2 == 0 ? 1.0f : 0.2f;
        tape.torn = frame == 5;
        tape.pieceAlpha = tape.torn ? 0.8f : 0.0f;
        moving.updateTape(tape, settings, input);
        moving.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        const auto painted = paintAt(moving, 1.0f);
        if (frame < 3)
            continue;
        SCOPED_TRACE(frame);
        PaperStageView fresh;
        fresh.setSize(600, 340);
        fresh.updateTape(tape, settings, input);
        fresh.update(settings, input, {0.0f, 0.0f, 1200.0f, 680.0f});
        EXPECT_EQ(test::ImageDifference::between(moving.tapePicture(), fresh.tapePicture(), 0).differingShare,
                  0.0);
        // Parts that only moved are shown moved by whole pixels: within half a pixel.
        EXPECT_LT(test::ImageDifference::between(painted, paintAt(fresh, 1.0f), 2).meanDifference, 0.5);
        const auto rested = paintAt(moving, 1.0f);
        EXPECT_LT(test::ImageDifference::between(rested, paintAt(fresh, 1.0f), 2).differingShare, 0.0005);
    }
}

TEST(SoftwareRenderer, ShowsItsFrameInEveryRectangleOfAScatteredClipAndNowhereElse)
{
    // The window asks for a few small changes far apart (a cloud at the top, a marker on the board
    // below); the frame is copied into them a square at a time.
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::Rectangle<int> scattered[] = {
        {3, 2, 30, 20},   {140, 5, 200, 9},   {250, 120, 7, 130},
        {126, 126, 5, 5}, {520, 300, 80, 40}, {0, 339, 600, 1},
    };
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        Painter whole(lively());
        const auto reference = whole.paint(600, 340, scale);
        Painter clipped(lively());
        juce::Image image(juce::Image::RGB, reference.getWidth(), reference.getHeight(), false);
        image.clear(image.getBounds(), juce::Colours::magenta);
        {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(scale));
            juce::RectangleList<int> region;
            for (const auto& r : scattered)
                region.add(r);
            g.reduceClipRegion(region);
            for (std::size_t i = 0; i < clipped.pictures.images.size(); ++i)
                clipped.frame.present[i] = clipped.pictures.images[i].isValid();
            clipped.list.build(clipped.frame, 600.0f, 340.0f);
            clipped.renderer.paint(g, clipped.pictures, clipped.list, 600, 340);
        }
        int inside = 0, outside = 0, wrong = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const juce::Point<int> at{x / static_cast<int>(scale), y / static_cast<int>(scale)};
                bool shown = false;
                for (const auto& r : scattered)
                    shown = shown || r.contains(at);
                const auto pixel = image.getPixelAt(x, y);
                ++(shown ? inside : outside);
                if (pixel != (shown ? reference.getPixelAt(x, y) : juce::Colours::magenta))
                    ++wrong;
            }
        EXPECT_GT(inside, 0);
        EXPECT_GT(outside, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SoftwareRenderer, LeavesUndrawnWhatTheOpaqueLayersAboveItHide)
{
    // A note's marker moving over the chalkboard paints a little of the sketch again in place:
    // there the board's shadow lies under the board's own picture, and is not drawn at all.
    juce::ScopedJuceInitialiser_GUI gui;
    Input input = lively();
    input.instrumentScene = true;
    input.verticalCliff = true;
    input.surface = 0;
    Painter painter(input);
    auto sketch = sketchPicture().createCopy();
    painter.pictures.images[static_cast<std::size_t>(sketchTexture)] = sketch;
    painter.frame.sketchBounds = {100.0f, 470.0f, 1000.0f, 200.0f};
    // The mascot moves every frame, as it does while a note plays: the board stays in its layers.
    for (int frame = 0; frame < 3; ++frame)
    {
        painter.frame.input.time += 0.05f;
        painter.paint(600, 340, 1.0f);
    }
    painter.paint(600, 340, 1.0f); // at rest: the mascot at its exact place

    // Two dots far apart, each told as its own part: drawn again around each, not between them.
    const juce::Rectangle<int> dots[] = {{100, 80, 40, 40}, {460, 80, 40, 40}};
    for (const auto& dot : dots)
    {
        juce::Graphics g(sketch);
        g.setColour(juce::Colours::red);
        g.fillEllipse(dot.toFloat());
        painter.renderer.picturePainted(sketchTexture, sketch, dot);
    }
    const auto painted = painter.paint(600, 340, 1.0f);
    const auto& redrawn = painter.renderer.redrawnArea();
    int area = 0;
    for (const auto& part : redrawn)
        area += part.getWidth() * part.getHeight();
    EXPECT_EQ(redrawn.getNumRectangles(), 2);
    EXPECT_LT(area, redrawn.getBounds().getWidth() * redrawn.getBounds().getHeight() / 4);

    const auto drawn = painter.renderer.drawnAtOnce();
    const auto isDrawn = [&drawn](std::size_t i)
    { return std::find(drawn.begin(), drawn.end(), i) != drawn.end(); };
    std::optional<std::size_t> shadow, sketched;
    for (std::size_t i = 0; i < painter.list.size(); ++i)
    {
        if (painter.list[i].surface == StageDraw::boardShadow)
            shadow = i;
        if (painter.list[i].texture == sketchTexture && painter.list[i].copy == StageDraw::image)
            sketched = i;
    }
    ASSERT_TRUE(shadow && sketched);
    EXPECT_TRUE(isDrawn(*sketched));
    EXPECT_FALSE(isDrawn(*shadow));

    // The frame shows the new dots as a fresh painting does.
    const auto freshPaint = [&]
    {
        Painter fresh(painter.frame.input);
        fresh.pictures.images[static_cast<std::size_t>(sketchTexture)] = sketch;
        fresh.frame.sketchBounds = painter.frame.sketchBounds;
        return fresh.paint(600, 340, 1.0f);
    };
    const auto difference = test::ImageDifference::between(painted, freshPaint(), 2);
    EXPECT_LT(difference.differingShare, 0.0005);
    EXPECT_LT(difference.meanDifference, 0.05);

    // Many parts painted again before the next paint (a stage not shown for a while) all show.
    for (int x = 20; x < 580; x += 40)
    {
        const juce::Rectangle<int> spot{x, 150, 12, 12};
        juce::Graphics g(sketch);
        g.setColour(juce::Colours::blue);
        g.fillRect(spot);
        painter.renderer.picturePainted(sketchTexture, sketch, spot);
    }
    const auto manyParts = test::ImageDifference::between(painter.paint(600, 340, 1.0f), freshPaint(), 2);
    EXPECT_LT(manyParts.differingShare, 0.0005);
    EXPECT_LT(manyParts.meanDifference, 0.05);
}

TEST(SoftwareRenderer, PaintsNothingIntoAnEmptyView)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Painter painter(lively());
    for (const auto& size : {juce::Point<int>(0, 0), juce::Point<int>(0, 300), juce::Point<int>(300, 0)})
    {
        juce::Image target(juce::Image::RGB, 8, 8, true);
        juce::Graphics g(target);
        painter.list.build(painter.frame, static_cast<float>(size.x), static_cast<float>(size.y));
        painter.renderer.paint(g, painter.pictures, painter.list, size.x, size.y);
        EXPECT_TRUE(painter.renderer.redrawnArea().isEmpty());
    }
    // And paints in full when the view has a size again.
    const auto painted = painter.paint(300, 170, 1.0f);
    Painter fresh(lively());
    EXPECT_EQ(test::ImageDifference::between(painted, fresh.paint(300, 170, 1.0f), 0).differingShare, 0.0);
}
} // namespace
} // namespace pomwick::stage
