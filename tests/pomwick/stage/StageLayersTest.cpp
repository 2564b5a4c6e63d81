#include "ImageComparison.h"

#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/SceneArtwork.h"
#include "pomwick/stage/SoftwareRenderer.h"
#include "pomwick/stage/StageDrawPainter.h"
#include "pomwick/stage/TapePicture.h"

#include <gtest/gtest.h>

namespace pomwick::stage
{
namespace
{
struct StageLayersTest : ::testing::Test
{
    StageLayersTest() { view.setSize(1200, 680); }

    juce::ScopedJuceInitialiser_GUI gui;
    PaperStageView view;
    Settings settings = PaperStageView::defaults();
    Input input;
};

TEST_F(StageLayersTest, RendersTheTapeOnlyWhenItChanged)
{
    tape::State state{true, false, false, 0.0f, 0.0f};
    view.updateTape(state, settings, input);
    view.updateTape(state, settings, input);
    EXPECT_EQ(view.tapeRenders(), 1);
    EXPECT_EQ(view.tapePicture().getWidth(), 1440);
    EXPECT_EQ(view.tapePicture().getHeight(), 600);

    // Attached or not, the free end is where it was while the beak holds the cutting edge's spot:
    // only the anchor and the tear flags matter.
    state.torn = true;
    view.updateTape(state, settings, input);
    EXPECT_EQ(view.tapeRenders(), 2);
    state.pieceAlpha = 0.5f;
    view.updateTape(state, settings, input);
    EXPECT_EQ(view.tapeRenders(), 3);

    // Hiding drops the picture; showing again renders at once, even with the same state.
    view.updateTape({}, settings, input);
    EXPECT_FALSE(view.tapePicture().isValid());
    view.updateTape(state, settings, input);
    EXPECT_EQ(view.tapeRenders(), 4);

    // Held by the beak, the strip follows the mascot.
    state.attached = true;
    view.updateTape(state, settings, input);
    EXPECT_EQ(view.tapeRenders(), 5);
    input.time = 0.2f;
    input.energy = 1.0f;
    view.updateTape(state, settings, input);
    EXPECT_EQ(view.tapeRenders(), 6);
}

TEST(TapePicture, DrawnAgainInPlaceIsThePictureDrawnAfresh)
{
    // The strip swings from far right to far left and down, tears and curls, and the next picture
    // is drawn over the last: every pixel the last one drew must be restored first.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto backdrop = tape::TapePicture::prepare(SceneArtwork::tapeArt());
    struct Step
    {
        tape::Point anchor;
        bool torn;
        float curl, pieceAlpha;
    };
    const Step steps[] = {
        {{700.0f, 60.0f}, false, 0.0f, 0.0f}, {{380.0f, 280.0f}, false, 0.0f, 0.0f},
        {{500.0f, 200.0f}, true, 2.0f, 1.0f}, {{360.0f, 80.0f}, false, 0.0f, 0.0f},
        {{20.0f, 290.0f}, false, 0.0f, 0.0f}, {{600.0f, 10.0f}, true, -1.0f, 0.4f},
    };
    tape::TapePicture::Canvas canvas;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.anchor.x << ", " << step.anchor.y);
        tape::TapePicture::render(backdrop, canvas, step.anchor, step.torn, step.curl, step.pieceAlpha);
        const auto fresh =
            tape::TapePicture::render(backdrop, step.anchor, step.torn, step.curl, step.pieceAlpha);
        EXPECT_EQ(test::ImageDifference::between(fresh, canvas.image, 0).differingShare, 0.0);
    }
}

TEST(TapePicture, FindsTheBeakOnTheDispenser)
{
    Settings settings = PaperStageView::defaults();
    Input input;
    input.object = 8;
    // Put the dispenser's quad right under the head: the beak tip lands inside the drawing.
    settings.parts[Node::band].x = 900.0f;
    settings.parts[Node::band].y = 330.0f;
    const auto end = tape::TapePicture::anchor({true, true, false, 0.0f, 0.0f}, settings, input);
    EXPECT_GT(end.x, 0.0f);
    EXPECT_LT(end.x, 440.0f);
    EXPECT_GT(end.y, 0.0f);
    EXPECT_LT(end.y, 220.0f);
    // Not attached: at the cutting edge.
    const auto edge = tape::TapePicture::anchor({true, false, false, 0.0f, 0.0f}, settings, input);
    EXPECT_EQ(edge, (tape::Point{353.5f, 73.0f}));
    // A degenerate dispenser quad gives (0, 0).
    settings.parts[Node::band].width = 0.0f;
    EXPECT_EQ(tape::TapePicture::anchor({true, true, false, 0.0f, 0.0f}, settings, input), (tape::Point{}));
}

TEST_F(StageLayersTest, RendersTheDrawerOnlyWhenItChanged)
{
    view.updateDrawer({}, 0.0f, false);
    view.updateDrawer({}, 0.5f, false);
    EXPECT_EQ(view.drawerRenders(), 0);

    view.updateDrawer({}, 1.7f, true); // clamped to fully open
    EXPECT_EQ(view.drawerRenders(), 1);
    EXPECT_EQ(view.drawerPicture().getWidth(), 2400);
    EXPECT_EQ(view.drawerPicture().getHeight(), 400);
    view.updateDrawer({}, 1.0f, true);
    EXPECT_EQ(view.drawerRenders(), 1);

    drawer::Settings moved;
    moved.parts[3].y = 2.0f;
    view.updateDrawer(moved, 1.0f, true);
    EXPECT_EQ(view.drawerRenders(), 2);
    view.updateDrawer(moved, 1.0f, false);
    EXPECT_FALSE(view.drawerPicture().isValid());

    // The label is drawn onto the cabinet top: a hidden cabinet hides it too.
    drawer::Settings hidden;
    hidden.parts[0].visible = false;
    hidden.parts[1].visible = false;
    hidden.parts[2].visible = false;
    hidden.parts[3].visible = false;
    view.updateDrawer(hidden, 0.0f, true);
    const auto empty = view.drawerPicture();
    bool anyInk = false;
    for (int y = 0; y < empty.getHeight() && !anyInk; y += 3)
        for (int x = 0; x < empty.getWidth() && !anyInk; x += 3)
            anyInk = empty.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_FALSE(anyInk);
}

TEST_F(StageLayersTest, KeepsLayerBoundsAsTheyCome)
{
    juce::Image picture(juce::Image::ARGB, 8, 8, true);
    view.updateSlate(picture, {10.0f, 20.0f, 30.0f, 40.0f});
    EXPECT_EQ(view.currentFrame().slateBounds, juce::Rectangle<float>(10.0f, 20.0f, 30.0f, 40.0f));
    view.updateSlate({}, {10.0f, 20.0f, 30.0f, 40.0f});
    EXPECT_TRUE(view.currentFrame().slateBounds.isEmpty());
    EXPECT_EQ(view.currentFrame().slateBounds.getWidth(), 0.0f);

    view.updateHeader({}, {1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(view.currentFrame().headerBounds, juce::Rectangle<float>(1.0f, 2.0f, 3.0f, 4.0f));

    Part leaving;
    leaving.width = 5.0f;
    view.updateOutgoing(leaving, 7);
    EXPECT_EQ(view.currentFrame().outgoing, leaving);
    EXPECT_EQ(view.currentFrame().outgoingMaterial, 7);
}

StageDraw quadOver(juce::Rectangle<float> area, float opacity, float shade, std::array<float, 4> weights)
{
    StageDraw draw;
    const juce::Point<float> corners[] = {area.getTopLeft(), area.getTopRight(), area.getBottomLeft(),
                                          area.getBottomRight()};
    for (std::size_t i = 0; i < 4; ++i)
        draw.corners[i] = {corners[i].x, corners[i].y};
    draw.weights = weights;
    draw.opacity = opacity;
    draw.shade = shade;
    return draw;
}

TEST(PaintQuad, ShadesOnlyWhenAskedAndLeavesNoSeams)
{
    juce::Image white(juce::Image::ARGB, 64, 64, true);
    white.clear(white.getBounds(), juce::Colours::white);
    const struct
    {
        float opacity, shade;
        bool shaded;
        std::array<float, 4> weights;
        int expected;
    } cases[] = {
        {1.0f, 1.0f, true, {1, 1, 1, 1}, 255},
        {1.0f, 0.7872f, true, {1, 1, 1, 1}, 201},
        {1.0f, 0.7872f, false, {1, 1, 1, 1}, 255},
        {1.0f, 0.7872f, true, {1.0f, 1.0f, 1.3f, 1.3f}, 201},
        {1.0f, 1.0f, false, {1.0f, 1.2f, 1.3f, 1.3f}, 255},
        {0.5f, 1.0f, false, {1, 1, 1, 1}, 128},
    };
    for (const auto& c : cases)
    {
        juce::Image target(juce::Image::RGB, 120, 120, true);
        juce::Graphics g(target);
        g.fillAll(juce::Colours::black);
        StageDrawPainter::paintQuad(
            g, white, quadOver({10.0f, 10.0f, 100.0f, 100.0f}, c.opacity, c.shade, c.weights), c.shaded);
        // Inside the quad every pixel has about the same level: the perspective triangles are grown
        // so that at most a faint line shows where two of them meet. The quad's inside is found
        // through the same perspective map from the picture's square.
        const auto draw = quadOver({10.0f, 10.0f, 100.0f, 100.0f}, c.opacity, c.shade, c.weights);
        const auto at = [&draw](float u, float v)
        {
            const auto& p = draw.corners;
            const auto& w = draw.weights;
            const float d = w[0] + u * (w[1] - w[0]) + v * (w[2] - w[0]);
            return juce::Point<float>(
                (w[0] * p[0].x + u * (w[1] * p[1].x - w[0] * p[0].x) + v * (w[2] * p[2].x - w[0] * p[0].x)) /
                    d,
                (w[0] * p[0].y + u * (w[1] * p[1].y - w[0] * p[0].y) + v * (w[2] * p[2].y - w[0] * p[0].y)) /
                    d);
        };
        int lowest = 255, highest = 0;
        double sum = 0.0;
        for (int i = 2; i <= 38; ++i)
            for (int j = 2; j <= 38; ++j)
            {
                const auto p = at(static_cast<float>(j) / 40.0f, static_cast<float>(i) / 40.0f);
                const int level = target.getPixelAt(juce::roundToInt(p.x), juce::roundToInt(p.y)).getRed();
                lowest = std::min(lowest, level);
                highest = std::max(highest, level);
                sum += level;
            }
        SCOPED_TRACE(juce::String(c.opacity) + " " + juce::String(c.shade));
        EXPECT_NEAR(sum / (37.0 * 37.0), c.expected, 2.0);
        EXPECT_NEAR(highest, c.expected, 2);
        EXPECT_GE(lowest, c.expected * 0.9);
    }
}
} // namespace
} // namespace pomwick::stage
