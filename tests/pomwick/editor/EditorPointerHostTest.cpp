/*
 * Checks how pointer positions in the editor become design units and stage targets, and how a
 * press ends up as a point in the processor's sketch. The fixture joins a real processor, a plain
 * component standing as the editor and a stage view with a rendered chalkboard through a host and
 * a router. One test asks the host directly; the other presses through the router and reads the
 * result from the processor's patch.
 */
#include "pomwick/editor/EditorPointerHost.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/Chalkboard.h"
#include "pomwick/stage/PaperStageView.h"
#include "pomwick_test/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// An editor of 1180 x 718 with the stage over its top 646 pixels, framed as the editor frames it.
class EditorPointerHostTest : public ::testing::Test
{
protected:
    EditorPointerHostTest()
    {
        editor.setSize(1180, 718);
        editor.addAndMakeVisible(view);
        view.setBounds(0, 0, 1180, 646);
        // Both ratios come to about 0.95667, so ox is almost 0. The framing's left edge is then
        // -16 / 0.95667 = -16.725 and its width 1180 / 0.95667 = 1233.449.
        const float s = std::min(1148.0f / 1200.0f, 590.0f / 616.7247f);
        const float ox = (1148.0f - 1200.0f * s) / 2.0f;
        view.setViewportFraming({-(16.0f + ox) / s, -(12.0f - 98.18814f * s) / s, 1180.0f / s, 646.0f / s});
        pomwick::stage::Input input;
        input.instrumentScene = true;
        input.verticalCliff = true;
        input.cliffBottom = 714.91284f;
        view.update(pomwick::stage::PaperStageView::defaults(), input, view.framing());
        pomwick::ui::Chalkboard board;
        const auto picture = board.render({});
        view.updateSketch(picture.image, picture.world);
    }

    // Members are built in this order and destroyed in reverse: JUCE is up before the components,
    // and the router goes before the host and processor it was given.
    pomwick::test::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<PomwickProcessor> processor = PomwickProcessor::createForApplication();
    juce::Component editor;
    pomwick::stage::PaperStageView view;
    pomwick::ui::EditorPointerHost host{
        editor, view, {[] { return 72; }, [] { return 646.0f; }, [] { return true; }}};
    pomwick::ui::PointerRouter router{*processor, host};
};
} // namespace

TEST_F(EditorPointerHostTest, DesignUnitsCoverTheStageAreaAndTheStripSitsAtItsBottom)
{
    EXPECT_EQ(host.designPoint({590.0f, 323.0f}), juce::Point<float>(590.0f, 323.0f));
    editor.setSize(2360, 1364); // twice the size: the stage area is 1292 over the 72-pixel row
    EXPECT_EQ(host.designPoint({1180.0f, 646.0f}), juce::Point<float>(590.0f, 323.0f));
    EXPECT_EQ(host.pixelPoint({590.0f, 323.0f}), juce::Point<float>(1180.0f, 646.0f));
    // The strip keeps its 44 pixels at twice the size: it covers y from 1248 up to but not
    // including 1292.
    EXPECT_TRUE(host.overStrip({10.0f, 1292.0f - 44.0f}));
    EXPECT_FALSE(host.overStrip({10.0f, 1292.0f}));
    EXPECT_FALSE(host.overStrip({10.0f, 1292.0f - 45.0f}));
    editor.setSize(1180, 718);
    EXPECT_EQ(host.stageTargetAt({590.0f, 680.0f}), -1); // below the stage view
}

TEST_F(EditorPointerHostTest, APressWhereTheBoardIsShownDrawsThere)
{
    // The board as the stage shows it, in the view's pixels: its centre and a point a quarter in.
    const auto board = view.sketchLocalBounds().toFloat();
    ASSERT_FALSE(board.isEmpty());
    pomwick::Patch patch = processor->patch();
    patch.sketch = {};
    processor->publish(patch, 0, false);

    for (const auto& [fx, fy] : {std::pair{0.5f, 0.5f}, {0.25f, 0.3f}, {0.8f, 0.75f}})
    {
        const juce::Point<float> at{board.getX() + board.getWidth() * fx,
                                    board.getY() + board.getHeight() * fy};
        router.mouseDown({at});
        router.mouseUp({at});
        const auto sketch = processor->patch().sketch;
        ASSERT_GT(sketch.count, 0);
        // The sketch is not cleared between presses, so the newest point is the last one. The
        // check above also keeps count - 1 from wrapping at 0.
        const auto drawn = sketch.points[sketch.count - 1u];
        EXPECT_NEAR(drawn.x, fx, 0.03f);
        EXPECT_NEAR(drawn.y, fy, 0.06f);
    }
}
