#include "ImageComparison.h"

#include "pomwick/stage/DrawerGeometry.h"
#include "pomwick/stage/DrawingSurface.h"
#include "pomwick/stage/PaperStageView.h"
#include "pomwick/stage/Projection.h"

#include <gtest/gtest.h>

namespace pomwick::stage
{
namespace
{
const juce::Rectangle<float> wholeWorld{0.0f, 0.0f, 1200.0f, 680.0f};

struct StageFixture : ::testing::Test
{
    StageFixture() { view.setSize(1200, 680); }

    juce::ScopedJuceInitialiser_GUI gui;
    PaperStageView view;
};

using PaperStageViewTest = StageFixture;

TEST_F(PaperStageViewTest, FitsTheFramedWorldIntoTheComponent)
{
    const struct
    {
        int width, height;
        float scale, offsetX, offsetY;
    } cases[] = {
        {1200, 680, 1.0f, 0.0f, 0.0f},
        {2400, 680, 1.0f, 600.0f, 0.0f},
        {2400, 1000, 1000.0f / 680.0f, (2400.0f - 1200.0f * 1000.0f / 680.0f) / 2.0f, 0.0f},
        {600, 680, 0.5f, 0.0f, 170.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        view.setSize(c.width, c.height);
        const auto origin = view.localPosition({0.0f, 0.0f});
        const auto far = view.localPosition({1200.0f, 680.0f});
        EXPECT_NEAR(origin.x, c.offsetX, 1.0e-3f);
        EXPECT_NEAR(origin.y, c.offsetY, 1.0e-3f);
        EXPECT_NEAR(far.x - origin.x, 1200.0f * c.scale, 1.0e-3f);
        const auto back = view.worldPosition(view.localPosition({321.0f, 123.0f}));
        EXPECT_NEAR(back.x, 321.0f, 1.0e-3f);
        EXPECT_NEAR(back.y, 123.0f, 1.0e-3f);
    }

    // A framing without a positive size is ignored by both entry points.
    view.setSize(1200, 680);
    view.update(PaperStageView::defaults(), Input{}, {100.0f, 0.0f, 600.0f, 340.0f});
    view.update(PaperStageView::defaults(), Input{}, {0.0f, 0.0f, 0.0f, 680.0f});
    view.setViewportFraming({0.0f, 0.0f, 1200.0f, -1.0f});
    EXPECT_EQ(view.framing(), juce::Rectangle<float>(100.0f, 0.0f, 600.0f, 340.0f));
    EXPECT_EQ(view.worldPosition({0.0f, 0.0f}), juce::Point<float>(100.0f, 0.0f));

    view.setSize(0, 680);
    EXPECT_EQ(view.worldPosition({10.0f, 10.0f}), juce::Point<float>());
    EXPECT_EQ(view.targetAt({10.0f, 10.0f}), PaperStageView::none);
}

TEST_F(PaperStageViewTest, FollowsTheTiltedDrawingPlaneThereAndBack)
{
    Settings settings = PaperStageView::defaults();
    Input input;
    input.instrumentScene = true;
    input.verticalCliff = true;
    input.frontY = 300.0f;
    input.cliffBottom = 600.0f;
    const DrawingSurface surface(settings, input);
    const auto shown = surface.planeToScreen({500.0f, 450.0f});
    EXPECT_NEAR(shown.x, 504.22f, 0.01f);
    EXPECT_NEAR(shown.y, 462.73f, 0.01f);
    // The plane's bottom edge meets the cliff bottom.
    EXPECT_NEAR(surface.planeToScreen({0.0f, 600.0f}).y, 600.0f, 1.0e-3f);

    view.update(settings, input, wholeWorld);
    const auto flat = view.drawingWorldPosition(shown);
    EXPECT_NEAR(flat.x, 500.0f, 0.01f);
    EXPECT_NEAR(flat.y, 450.0f, 0.01f);

    // Without the instrument scene the drawing is the world itself.
    input.instrumentScene = false;
    view.update(settings, input, wholeWorld);
    EXPECT_EQ(view.drawingWorldPosition(shown), view.worldPosition(shown));
}

// The instrument scene with its cliff, the sketch drawn on the board.
Input onTheBoard()
{
    Input input;
    input.instrumentScene = true;
    input.verticalCliff = true;
    input.frontY = 300.0f;
    input.cliffBottom = 600.0f;
    input.surface = 0;
    return input;
}

TEST_F(PaperStageViewTest, PlacesTheBoardAndItsSketchBounds)
{
    Input input = onTheBoard();
    view.update(PaperStageView::defaults(), input, wholeWorld);
    EXPECT_EQ(view.sketchLocalBounds(), juce::Rectangle<int>(68, 330, 1065, 247));

    input.board.rotation = 7.0f;
    input.board.x = 40.0f;
    view.update(PaperStageView::defaults(), input, wholeWorld);
    const DrawingSurface surface(PaperStageView::defaults(), input);
    const auto back = view.drawingWorldPosition(surface.boardToScreen({300.0f, 400.0f}));
    EXPECT_NEAR(back.x, 300.0f, 0.01f);
    EXPECT_NEAR(back.y, 400.0f, 0.01f);

    // Off the instrument scene the sketch bounds are the stored rectangle through the framing.
    view.setSize(2400, 680);
    view.update(PaperStageView::defaults(), Input{}, wholeWorld);
    view.updateSketch({}, {100.0f, 50.0f, 300.0f, 120.0f});
    EXPECT_EQ(view.sketchLocalBounds(), juce::Rectangle<int>(700, 50, 300, 120));
}

juce::Point<float> centre(const Quad& quad)
{
    return {(quad.corners[0].x + quad.corners[3].x) / 2.0f, (quad.corners[0].y + quad.corners[3].y) / 2.0f};
}

juce::Point<float> centre(const drawer::Shape& shape)
{
    juce::Point<float> sum;
    for (int i = 0; i < shape.count; ++i)
        sum += {shape.points[static_cast<std::size_t>(i)].x, shape.points[static_cast<std::size_t>(i)].y};
    return sum / static_cast<float>(shape.count);
}

TEST_F(PaperStageViewTest, NamesWhatLiesUnderThePointer)
{
    Settings settings = PaperStageView::defaults();
    // The sound object moved right under the mascot's head: the mascot wins.
    settings.parts[Node::band].x = 929.0f;
    settings.parts[Node::band].y = 330.0f;
    view.update(settings, Input{}, wholeWorld);
    const auto head = centre(project(Node::head, settings, Input{}));
    EXPECT_EQ(view.targetAt(head), PaperStageView::mascotTarget);
    settings.parts[Node::head].opacity = 0.0f;
    view.update(settings, Input{}, wholeWorld);
    EXPECT_EQ(view.targetAt(head), PaperStageView::soundObject);

    // The open drawer under the default band: the object wins, the drawer shows once it is gone.
    settings = PaperStageView::defaults();
    view.update(settings, Input{}, wholeWorld);
    view.updateDrawer(drawer::Settings{}, 1.0f, true);
    const auto shapes = drawer::geometry(1.0f, drawer::Settings{});
    const auto front = centre(shapes[13]);
    EXPECT_EQ(view.targetAt(front), PaperStageView::soundObject);
    settings.parts[Node::band].visible = false;
    view.update(settings, Input{}, wholeWorld);
    EXPECT_EQ(view.targetAt(front), PaperStageView::drawerTarget);
    // Behind the cabinet's right side only the shadow lies, which has no outline: model point
    // (L + W + 20, 0, F + D + 20) through the drawer's projection.
    const float z = 1200.0f + 180.0f + 20.0f;
    const juce::Point<float> shadowOnly(600.0f + (-588.0f + 264.0f + 20.0f) * 1000.0f / z,
                                        -159.149f + (390.0f + 159.149f) * 1200.0f / 1000.0f * 1000.0f / z);
    EXPECT_EQ(view.targetAt(shadowOnly), PaperStageView::none);

    // An outgoing object is a target only while it is not faded out.
    Part outgoing = PaperStageView::defaults().parts[Node::band];
    outgoing.opacity = 0.0f;
    view.updateOutgoing(outgoing, 2);
    EXPECT_EQ(view.targetAt(front), PaperStageView::drawerTarget);
    outgoing.opacity = 0.4f;
    view.updateOutgoing(outgoing, 2);
    EXPECT_EQ(view.targetAt(front), PaperStageView::soundObject);
    outgoing.opacity = 0.0f;
    view.updateOutgoing(outgoing, 2);

    // A transparent drawer front is never hit; neither is the shadow, which has no outline.
    drawer::Settings faded;
    faded.parts[2].opacity = 0.0f;
    faded.parts[1].visible = false;
    faded.parts[0].visible = false;
    view.updateDrawer(faded, 1.0f, true);
    EXPECT_EQ(view.targetAt(front), PaperStageView::none);

    view.updateDrawer(faded, 1.0f, false);
    view.updateDrawer(drawer::Settings{}, 1.0f, false); // hidden stays hidden
    EXPECT_EQ(view.targetAt(front), PaperStageView::none);
}

// Counts the repaints a component asks for (JUCE tells its cached image of every one).
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter(juce::Component& c) : component(c) {}
    juce::Component& component;
    int requests = 0;
    juce::RectangleList<int> area; // where they asked for it
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++requests;
        area.add(component.getLocalBounds());
        return false;
    }
    bool invalidate(const juce::Rectangle<int>& r) override
    {
        ++requests;
        area.add(r);
        return false;
    }
    void releaseResources() override {}
};

juce::Image paintedView(PaperStageView& view)
{
    juce::Image image(juce::Image::RGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g(image);
    view.paint(g);
    return image;
}

TEST_F(PaperStageViewTest, AsksForARepaintOnlyWhenTheFrameWouldChange)
{
    auto* counter = new RepaintCounter(view);
    view.setCachedComponentImage(counter); // owned by the view
    view.setVisible(true);
    Input input;
    input.energy = 0.8f;
    view.update(PaperStageView::defaults(), input, wholeWorld);
    const auto asked = [&](auto change)
    {
        const int before = counter->requests;
        change();
        view.update(PaperStageView::defaults(), input, wholeWorld);
        return counter->requests > before;
    };
    EXPECT_FALSE(asked([] {})) << "nothing moved";
    EXPECT_TRUE(asked([&] { input.time += 1.0f / 60.0f; })) << "the mascot bobs";
    EXPECT_TRUE(asked([&] { input.lookX = 0.4f; })) << "the look moved";
    input.reduced = true;
    asked([] {});
    EXPECT_FALSE(asked(
        [&]
        {
            input.time += 1.0f / 60.0f;
            input.lookX = -0.3f;
        }))
        << "with Reduced motion neither the clock nor the look moves anything";
    EXPECT_TRUE(asked([&] { view.updateDrawer({}, 0.5f, true); })) << "a new layer picture";
    EXPECT_FALSE(asked([] {}));
}

TEST_F(PaperStageViewTest, RepaintsOnlyWhereTheSketchWasPaintedAgainInPlace)
{
    auto* counter = new RepaintCounter(view);
    view.setCachedComponentImage(counter); // owned by the view
    view.setVisible(true);
    Input input = onTheBoard();
    const juce::Rectangle<float> bounds{100.0f, 340.0f, 1000.0f, 230.0f};
    juce::Image sketch(juce::Image::ARGB, 1000, 230, true);
    juce::Graphics(sketch).fillRect(juce::Rectangle<int>(0, 0, 300, 230));
    view.update(PaperStageView::defaults(), input, wholeWorld);
    // Drawn twice, so that the renderer knows which parts of the picture are empty.
    for (int twice = 0; twice < 2; ++twice)
    {
        view.updateSketch(sketch, bounds);
        view.repaintChanges();
        paintedView(view);
    }

    // A spot painted into the sketch where it stands, where it was empty.
    counter->area.clear();
    const juce::Rectangle<int> spot{700, 100, 24, 24};
    juce::Graphics(sketch).fillRect(spot);
    view.sketchPainted(spot);
    view.repaintChanges();
    const auto asked = counter->area.getBounds();
    const auto board = view.sketchLocalBounds();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_LT(asked.getWidth() * asked.getHeight(), board.getWidth() * board.getHeight() / 50);
    const auto shown = paintedView(view);

    PaperStageView fresh;
    fresh.setSize(view.getWidth(), view.getHeight());
    fresh.update(PaperStageView::defaults(), input, wholeWorld);
    fresh.updateSketch(sketch.createCopy(), bounds);
    const auto expected = paintedView(fresh);
    // The spot shows, and within the area asked for.
    EXPECT_LT(test::ImageDifference::between(shown, expected, 2).differingShare, 1.0e-4);
    const DrawingSurface surface(PaperStageView::defaults(), input);
    const auto spotAt = view.localPosition(surface.boardToScreen({100.0f + 712.0f, 340.0f + 112.0f}));
    EXPECT_TRUE(asked.toFloat().contains(spotAt)) << asked.toString() << " " << spotAt.toString();
}
} // namespace
} // namespace pomwick::stage
