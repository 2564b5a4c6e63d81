// The OpenGL layer under a virtual display with Mesa's software OpenGL: frames read back from the
// layer against the software renderer's, the layer's own extras, skins and texture failures.
#include "../../ovk/trevane/MessagePump.h"
#include "ImageComparison.h"

#include "pomwick/stage/GlStageLayer.h"
#include "pomwick/stage/NodeIds.h"
#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/Projection.h"
#include "pomwick/stage/RendererChoice.h"
#include "pomwick/stage/SceneArtwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace pomwick::stage
{
namespace
{
using test::ImageDifference;

juce::Image paint(PaperStageView& view, float scale = 1.0f)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt(static_cast<float>(view.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(view.getHeight()) * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    view.paintEntireComponent(g, true);
    return image;
}

// The scene both renderers draw alike: no drop shadows, no paper edges, no turned parts, full light.
Settings agreeing()
{
    Settings settings = PaperStageView::defaults();
    for (auto& part : settings.parts)
    {
        part.shadow = 0.0f;
        part.edge = 0.0f;
        part.yaw = 0.0f;
        part.pitch = 0.0f;
    }
    settings.light = 1.0f;
    return settings;
}

// The box of a quad in the view's pixels, its corners moved by (dx, dy) world units.
juce::Rectangle<int> boxOf(const PaperStageView& view, const Quad& quad, float dx = 0.0f, float dy = 0.0f)
{
    juce::Array<juce::Point<float>> points;
    for (const auto& c : quad.corners)
        points.add(view.localPosition({c.x + dx, c.y + dy}));
    return juce::Rectangle<float>::findAreaContainingPoints(points.getRawDataPointer(), points.size())
        .getSmallestIntegerContainer();
}

class GlStage : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    // OpenGL even where it is Mesa's software rasteriser, as under Xvfb: the layer is what is tested.
    PaperStageView gpu{PaperStageView::Renderer::openGl};
    PaperStageView software{false};

    void SetUp() override
    {
        // A context that failed for a moment is made again, so this holds on a loaded machine too.
        ASSERT_TRUE(gpu.drawsWithGpu()) << gpu.drawingPath();
        ASSERT_FALSE(software.drawsWithGpu());
    }

    void show(int width, int height, const Settings& settings, Input input,
              juce::Rectangle<float> framing = {0.0f, 0.0f, 1200.0f, 680.0f})
    {
        for (auto* view : {&gpu, &software})
        {
            view->setSize(width, height);
            view->update(settings, input, framing);
        }
    }
};

TEST_F(GlStage, MatchesTheSoftwareRendererWhereBothAgree)
{
    struct Case
    {
        const char* name;
        int width, height;
        float scale;
        bool instrumentScene;
    };
    // The instrument scene at a wide size shows the wall's border stretched beside the back
    // picture (clamp to edge) and the ground repeating beyond the world's 1200 units; at the
    // editor's size and at the world's own shape the visible world is exactly 1200 units wide and
    // the ground shows one picture at its own height. The default scene at a wide size shows the
    // letterbox bars beside the world.
    const Case cases[] = {
        {"default scene", 1180, 718, 1.0f, false},
        {"default scene at twice the density", 1180, 718, 2.0f, false},
        {"wide instrument scene", 2400, 680, 1.0f, true},
        {"instrument scene at the editor's size", 1180, 718, 1.0f, true},
        {"instrument scene at the world's shape", 1200, 680, 1.0f, true},
        {"letterboxed default scene", 2400, 680, 1.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Input input;
        input.instrumentScene = c.instrumentScene;
        show(c.width, c.height, agreeing(), input);
        const auto gpuFrame = paint(gpu, c.scale);
        const auto softwareFrame = paint(software, c.scale);
        const auto difference = ImageDifference::between(gpuFrame, softwareFrame, 24);
        ASSERT_TRUE(difference.sameSize);
        // Both filter linearly, but cut the pictures' outlines differently: a few pixels along
        // every outline and the floor's tinted front line differ.
        EXPECT_LT(difference.meanDifference, 0.5);
        EXPECT_LT(difference.differingShare, 0.002);
        // The paper in the corner (a letterbox bar where there is one) is the same colour.
        EXPECT_EQ(gpuFrame.getPixelAt(1, 1), softwareFrame.getPixelAt(1, 1));
    }
}

TEST_F(GlStage, ShowsShadowsPaperEdgesAndShadingWhereTheSoftwareRendererDoesNot)
{
    // The cloud floats alone on the sky, so its extras fall on plain background.
    const auto node = Node::cloud;
    struct Case
    {
        const char* name;
        std::function<void(Settings&)> change;
        // Where the layer's frame must change, in world units from the cloud's box, and whether it
        // gets darker there.
        float dx, dy;
        std::optional<bool> darker;
    };
    const Case cases[] = {
        {"drop shadow", [node](Settings& s) { s.parts[node].shadow = 0.8f; }, 6.0f, 9.0f, true},
        {"paper edge", [node](Settings& s) { s.parts[node].edge = 4.0f; }, 4.0f, 4.0f, std::nullopt},
        {"shading", [](Settings& s) { s.light = 0.0f; }, 0.0f, 0.0f, true},
    };
    show(1180, 718, agreeing(), Input{});
    const auto gpuBefore = paint(gpu);
    const auto softwareBefore = paint(software);
    const auto quad = project(node, agreeing(), Input{});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Settings settings = agreeing();
        c.change(settings);
        show(1180, 718, settings, Input{});
        const auto gpuAfter = paint(gpu);
        const auto area = boxOf(gpu, quad, c.dx, c.dy).getIntersection(gpuAfter.getBounds());
        ASSERT_FALSE(area.isEmpty());
        EXPECT_GT(ImageDifference::within(gpuBefore, gpuAfter, area, 6).differingShare, 0.02);
        EXPECT_EQ(ImageDifference::within(softwareBefore, paint(software), area, 2).differingShare, 0.0);
        if (!c.darker.has_value())
            continue;

        float before = 0.0f, after = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                before += gpuBefore.getPixelAt(x, y).getPerceivedBrightness();
                after += gpuAfter.getPixelAt(x, y).getPerceivedBrightness();
            }
        EXPECT_EQ(after < before, *c.darker);
    }
}

TEST_F(GlStage, ASkinChangesTheFrameOnlyWhereItChangedAPicture)
{
    show(1200, 680, PaperStageView::defaults(), Input{});
    const auto before = paint(gpu);

    auto snapshot = SceneArtwork::bundledSkin();
    juce::Image blue(juce::Image::ARGB, 75, 36, false);
    blue.clear(blue.getBounds(), juce::Colours::blue);
    snapshot.images[Node::cloud] = blue;
    snapshot.name = "Blue cloud";
    juce::String message;
    ASSERT_TRUE(gpu.applySkin(snapshot, message)) << message;
    const auto after = paint(gpu);

    const auto cloud = boxOf(gpu, project(Node::cloud, PaperStageView::defaults(), Input{}));
    EXPECT_GT(ImageDifference::within(before, after, cloud.reduced(6), 24).differingShare, 0.9);
    // The cloud's drop shadow and paper edge follow its outline, so they may change just beside it.
    const auto near = cloud.withSizeKeepingCentre(cloud.getWidth() + 2, cloud.getHeight() + 2)
                          .withTrimmedRight(-24)
                          .withTrimmedBottom(-24);
    auto outside = after.createCopy(), outsideBefore = before.createCopy();
    outside.clear(near);
    outsideBefore.clear(near);
    EXPECT_EQ(ImageDifference::between(outside, outsideBefore, 0).differingShare, 0.0);
}

TEST_F(GlStage, AnAutumnSkinRepaintsTheWholeStage)
{
    show(1180, 718, PaperStageView::defaults(), Input{});
    const auto bundled = paint(gpu);
    juce::String message;
    ASSERT_TRUE(gpu.loadBuiltInSkin("thanksgiving", message)) << message;
    EXPECT_GT(ImageDifference::between(bundled, paint(gpu), 24).differingShare, 0.5);
    ASSERT_TRUE(gpu.resetBundledSkin(message)) << message;
    EXPECT_EQ(ImageDifference::between(bundled, paint(gpu), 0).differingShare, 0.0);
}

TEST_F(GlStage, ASkinWhoseTexturesCannotBeMadeChangesNothing)
{
    show(1200, 680, PaperStageView::defaults(), Input{});
    juce::String message;
    ASSERT_TRUE(gpu.loadBuiltInSkin("thanksgiving", message)) << message;
    const auto before = paint(gpu);

    // Wider than the device takes a texture: the other pictures' textures are made first and must
    // be dropped again.
    const auto limit = GlStageLayer::create()->textureSideLimit();
    auto snapshot = SceneArtwork::bundledSkin();
    snapshot.images[skin::Snapshot::foldImage] = juce::Image(juce::Image::ARGB, limit + 1, 1, true);
    EXPECT_FALSE(gpu.applySkin(snapshot, message));
    EXPECT_EQ(message,
              "Could not allocate artwork textures. Current artwork is unchanged; try a smaller skin.");
    EXPECT_EQ(gpu.skinName(), "Thanksgiving");
    EXPECT_EQ(gpu.skinBuiltInId(), "thanksgiving");
    EXPECT_EQ(ImageDifference::between(before, paint(gpu), 0).differingShare, 0.0);
}

TEST_F(GlStage, ControlsAboveTheStageStillDrawOverIt)
{
    // The layer paints inside the stage's own paint, so a window shows the editor's controls over
    // it; an OpenGL context attached to a component would cover its siblings instead.
    struct Control : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::magenta); }
    };
    juce::Component editor;
    Control control;
    editor.setSize(600, 340);
    gpu.setBounds(editor.getLocalBounds());
    control.setBounds(100, 100, 80, 40);
    editor.addAndMakeVisible(gpu);
    editor.addAndMakeVisible(control);
    editor.addToDesktop(0);
    editor.setVisible(true);
    gpu.update(agreeing(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});

    const auto window = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f)
                            .convertedToFormat(juce::Image::RGB);
    EXPECT_EQ(window.getPixelAt(140, 120), juce::Colours::magenta);
    // Around the control the window shows the stage's frame (the software renderer's as reference).
    software.setSize(600, 340);
    software.update(agreeing(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    auto reference = paint(software), around = window.createCopy();
    reference.clear(control.getBounds());
    around.clear(control.getBounds());
    EXPECT_LT(ImageDifference::between(reference, around, 24).differingShare, 0.01);
    editor.removeFromDesktop();
}

TEST(GlStageChoice, TheSoftwareRendererDrawsWhenAsked)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ASSERT_EQ(setenv("POMWICK_SOFTWARE_STAGE", "1", 1), 0);
    PaperStageView asked(PaperStageView::Renderer::openGl);
    unsetenv("POMWICK_SOFTWARE_STAGE");
    EXPECT_FALSE(asked.drawsWithGpu());
    EXPECT_EQ(asked.drawingPath(), "software: POMWICK_SOFTWARE_STAGE=1 asks for software");
    const PaperStageView unasked(PaperStageView::Renderer::openGl);
    EXPECT_TRUE(unasked.drawsWithGpu()) << unasked.drawingPath();
    EXPECT_TRUE(unasked.drawingPath().startsWith("OpenGL (")) << unasked.drawingPath();

    PaperStageView software(false);
    for (auto* view : {&asked, &software})
    {
        view->setSize(600, 340);
        view->update(PaperStageView::defaults(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    }
    EXPECT_EQ(ImageDifference::between(paint(asked), paint(software), 0).differingShare, 0.0);
}

TEST(GlStageChoice, ASoftwareRasteriserLeavesTheDrawingToTheSoftwareRenderer)
{
    juce::ScopedJuceInitialiser_GUI gui;
    unsetenv("POMWICK_STAGE_OPENGL");
    const auto layer = GlStageLayer::create();
    ASSERT_NE(layer, nullptr);
    const auto renderer = layer->rendererName();
    // Xvfb offers only Mesa's software OpenGL; a machine with a device would keep the layer.
    const bool rasteriser = RendererChoice::isSoftwareRasteriser(renderer);

    // The editor's way of asking.
    const PaperStageView editor(true);
    EXPECT_EQ(editor.drawsWithGpu(), !rasteriser) << editor.drawingPath();
    EXPECT_EQ(editor.drawingPath(), RendererChoice::forRenderer(renderer, false).path);
    if (rasteriser)
    {
        EXPECT_TRUE(editor.drawingPath().startsWith("software: OpenGL is " + renderer))
            << editor.drawingPath();
    }

    // POMWICK_STAGE_OPENGL=1 keeps OpenGL for it.
    ASSERT_EQ(setenv("POMWICK_STAGE_OPENGL", "1", 1), 0);
    const PaperStageView kept(true);
    unsetenv("POMWICK_STAGE_OPENGL");
    EXPECT_TRUE(kept.drawsWithGpu()) << kept.drawingPath();
    EXPECT_TRUE(kept.drawingPath().startsWith("OpenGL (" + renderer)) << kept.drawingPath();
}
TEST(GlStageChoice, ALayerMadeAheadOnAnotherThreadDrawsOnTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI gui;
    GlStageLayer::prepare();
    PaperStageView ahead{PaperStageView::Renderer::openGl};
    PaperStageView here{PaperStageView::Renderer::openGl};
    ASSERT_TRUE(ahead.drawsWithGpu()) << ahead.drawingPath();
    ASSERT_TRUE(here.drawsWithGpu()) << here.drawingPath();
    for (auto* view : {&ahead, &here})
    {
        view->setSize(600, 340);
        view->update(PaperStageView::defaults(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    }
    // The OpenGL frame, shadows and paper edges included, as from a layer made here.
    EXPECT_EQ(ImageDifference::between(paint(ahead), paint(here), 0).differingShare, 0.0);
}

// A stage of the application's kind, which asks for the OpenGL layer once it has painted a frame.
std::unique_ptr<PaperStageView> stageAskingAfterItsFirstFrame()
{
    auto view = std::make_unique<PaperStageView>(PaperStageView::Renderer::openGlOnDeviceAfterFirstFrame);
    view->setSize(600, 340);
    view->update(PaperStageView::defaults(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    return view;
}

// The application's stage asks for the OpenGL layer only once it has painted its first frame in
// software (loading the driver took a tenth of the start); then it takes the layer as it is made and
// chooses as a stage that asked at once would.
TEST(GlStageChoice, AStageAskingAfterItsFirstFrameMakesNoLayerBeforeIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    unsetenv("POMWICK_STAGE_OPENGL");
    if (GlStageLayer::prepareStarted())
        GTEST_SKIP() << "a layer was made ahead earlier in this process";
    const auto stage = stageAskingAfterItsFirstFrame();
    auto& later = *stage;
    EXPECT_FALSE(GlStageLayer::prepareStarted());
    EXPECT_FALSE(later.drawsWithGpu());
    EXPECT_EQ(later.drawingPath(), "software: OpenGL is asked for once the first frame is painted");

    PaperStageView software(false);
    software.setSize(600, 340);
    software.update(PaperStageView::defaults(), Input{}, {0.0f, 0.0f, 1200.0f, 680.0f});
    EXPECT_EQ(ImageDifference::between(paint(later), paint(software), 0).differingShare, 0.0);
    EXPECT_TRUE(GlStageLayer::prepareStarted());

    const auto renderer = [] { return GlStageLayer::create()->rendererName(); };
    const auto chosen = [&later] { return !later.drawingPath().startsWith("software: OpenGL is asked for"); };
    ASSERT_TRUE(pumpMessagesUntil(chosen, 60000)) << later.drawingPath();
    const auto name = renderer();
    EXPECT_EQ(later.drawingPath(), RendererChoice::forRenderer(name, false).path);
    EXPECT_EQ(later.drawsWithGpu(), !RendererChoice::isSoftwareRasteriser(name));
}

// A stage gone while the layer it asked for is still being made (a quit right after the first frame)
// leaves no thread inside the driver: the quit tears the driver down, under that thread.
TEST(GlStageChoice, AStageGoneWhileItsLayerIsMadeLeavesNoThreadMakingIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    unsetenv("POMWICK_STAGE_OPENGL");
    if (GlStageLayer::prepareStarted())
        GTEST_SKIP() << "a layer was made ahead earlier in this process";
    paint(*stageAskingAfterItsFirstFrame());
    ASSERT_TRUE(GlStageLayer::prepareStarted());
    EXPECT_TRUE(GlStageLayer::preparedReady()) << "a layer is still being made for a stage that is gone";
}
} // namespace
} // namespace pomwick::stage
