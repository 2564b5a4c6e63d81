/*
 * Renders the stage with its header and chalkboard off screen, then looks for their ink in the
 * pixels. The fixture sizes and frames one view, updates its scene, and lays the header and sketch
 * pictures over it, each with the world rectangle it belongs to. Snapshots of that view are
 * compared with and without a drawing, at several sizes and scales. Pictures are also written to
 * disk when an environment variable names a folder.
 */
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/ChalkInk.h"
#include "pomwick/editor/Chalkboard.h"
#include "pomwick/editor/SceneHeader.h"
#include "pomwick/stage/PaperStageView.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

using pomwick::Sketch;
using pomwick::stage::PaperStageView;

namespace
{
// The world rectangle a stage view of width x height shows when the editor frames it (the world band
// fills the design's paper rectangle (16, 12, 1148 x 590) as far as a uniform scale allows).
juce::Rectangle<float> editorFraming(float width, float height)
{
    // Scales the design rectangle from 1180 x 646 and rounds each part to whole pixels; a 1888 x
    // 1032 view gives (26, 19, 1837 x 943).
    const juce::Rectangle<float> p{std::round(16.0f * width / 1180.0f), std::round(12.0f * height / 646.0f),
                                   std::round(1148.0f * width / 1180.0f),
                                   std::round(590.0f * height / 646.0f)};
    const float s = std::min(p.getWidth() / 1200.0f, p.getHeight() / 616.7247f);
    const float ox = (p.getWidth() - 1200.0f * s) / 2.0f;
    // A view shorter than the design shape for its width centres the band vertically; otherwise
    // the band sits at the top. At 1888 x 1032 the test compares 1033.6 with 1032 and centres.
    // Subtracting 98.18814 * s puts that world height on the rectangle's top edge.
    const float oy = 646.0f * width / 1180.0f > height
                         ? (p.getHeight() - 616.7247f * s) / 2.0f - 98.18814f * s
                         : -98.18814f * s;
    // Inverts view = origin + s * world to find the world point at the view's corner. At 1180 x
    // 646, s is about 0.9567, which gives roughly (-16.7, 85.6, 1233.4 x 675.3).
    return {-(p.getX() + ox) / s, -(p.getY() + oy) / s, width / s, height / s};
}

juce::Image paintAt(PaperStageView& view, float scale)
{
    return view.createComponentSnapshot(view.getLocalBounds(), true, scale);
}

void keepShot(const juce::Image& image, const juce::String& name)
{
    if (const char* folder = std::getenv("POMWICK_SCREENSHOTS"))
    {
        const juce::File file = juce::File(folder).getChildFile(name);
        // A JUCE file stream opens an existing file at its end, so without the delete a second run
        // would append to the old picture.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
}

Sketch drawnSketch()
{
    Sketch s;
    for (int i = 0; i < 240; ++i)
    {
        // Dividing by 239, not 240, makes t reach exactly 1 at the last point, so the wavy run
        // spans x from 0.06 to 0.66.
        const float t = static_cast<float>(i) / 239.0f;
        s.points[s.count++] = {0.06f + 0.6f * t, 0.5f - 0.32f * std::sin(t * 11.0f), i == 0};
    }
    // A second, straight run from (0.75, 0.8) to (0.95, 0.3). Its first point again carries the
    // true flag, as in the run above, and the count ends at 300, which points must have room for.
    for (int i = 0; i < 60; ++i)
        s.points[s.count++] = {0.75f + 0.2f * static_cast<float>(i) / 59.0f,
                               0.8f - 0.5f * static_cast<float>(i) / 59.0f, i == 0};
    return s;
}

class StageImagesTest : public ::testing::Test
{
protected:
    // Lays the header and the board on a stage view the size of the editor's stage area.
    void stage(int width, int height, const pomwick::ui::BoardPicture& board)
    {
        view.setSize(width, height);
        const auto framing = editorFraming(static_cast<float>(width), static_cast<float>(height));
        view.setViewportFraming(framing);
        pomwick::stage::Input input;
        input.instrumentScene = true;
        input.surface = 0;
        input.verticalCliff = true;
        // Forty view pixels become world units through the framing's height over the view's. At
        // 1180 x 646 the bottom is about 760.9 less 41.8, so 719.1 wins over the floor of
        // 714.91284.
        input.cliffBottom = std::max(714.91284f, framing.getBottom() - 40.0f * framing.getHeight() /
                                                                           static_cast<float>(height));
        view.update(PaperStageView::defaults(), input, framing);

        pomwick::ui::PrimaryHeader header;
        header.layout = pomwick::ui::resolvePrimaryHeaderLayout(width, height);
        header.presetName = "Opening sketch";
        pomwick::ui::SceneHeaderPicture names;
        names.objectName = "Rubber Band";
        names.waveMenuId = 3;
        names.waveLayer = true;
        names.notice.text = "Saved artwork unavailable. Bundled artwork is active.";
        const auto top = pomwick::ui::renderHeaderImage(header, names, view);
        view.updateHeader(top.image, top.world);

        pomwick::ui::Chalkboard chalk;
        const auto picture = chalk.render(board);
        view.updateSketch(picture.image, picture.world);
    }

    // Declared before the view so that JUCE's GUI is initialised before the component is built and
    // shut down after it is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    PaperStageView view;
};
} // namespace

TEST_F(StageImagesTest, TheChalkAndTheHeaderShowOnTheStage)
{
    const Sketch sketch = drawnSketch();
    pomwick::ui::BoardPicture board;
    // The board holds a pointer, so the sketch must outlive each render that uses it.
    board.sketch = &sketch;
    board.material = 0;
    Sketch empty;
    // Copied once the material is set, leaving the sketch as the only difference between the two
    // boards.
    pomwick::ui::BoardPicture bare = board;
    bare.sketch = &empty;

    for (const auto& [width, height, scale] :
         {std::tuple{1180, 646, 1.0f}, {1180, 646, 2.0f}, {1888, 1032, 1.0f}})
    {
        SCOPED_TRACE(juce::String(width) + " x " + juce::String(height) + " at " + juce::String(scale));
        stage(width, height, bare);
        // Both rounds share one view, so this snapshot has to be taken before the next stage call
        // replaces the sketch picture.
        const auto without = paintAt(view, scale);
        stage(width, height, board);
        const auto with = paintAt(view, scale);
        keepShot(with, "stage-" + juce::String(width) + "x" + juce::String(height) + "@" +
                           juce::String(scale) + "x.png");

        // The chalk shows on the board: some pixels of its lower half turned toward the chalk colour.
        const juce::Colour chalk(pomwick::scene::chalkInkArgb(0));
        // Counts pixels that differ from the bare board and have red and green within 40 of the
        // chalk's; blue is not compared.
        int chalked = 0;
        const auto area = view.sketchLocalBounds();
        // Steps of 2 in both directions sample about a quarter of the area, which the threshold
        // below counts in.
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
            {
                // The bounds are in view units while the snapshot is enlarged, so at scale 2 the
                // view point (100, 50) is read at pixel (200, 100).
                const auto a = with.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale));
                const auto b = without.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale));
                if (a != b && std::abs(a.getRed() - chalk.getRed()) < 40 &&
                    std::abs(a.getGreen() - chalk.getGreen()) < 40)
                    ++chalked;
            }
        EXPECT_GT(chalked, 40);

        // The title's ink is in the header's top-left corner.
        int inked = 0;
        const auto title = pomwick::ui::resolvePrimaryHeaderLayout(width, height).title;
        for (int y = juce::roundToInt(title.getY()); y < juce::roundToInt(title.getBottom()); ++y)
            for (int x = juce::roundToInt(title.getX()); x < juce::roundToInt(title.getRight()); ++x)
                if (with.getPixelAt(juce::roundToInt(x * scale), juce::roundToInt(y * scale))
                        .getBrightness() < 0.4f)
                    ++inked;
        EXPECT_GT(inked, 100);
    }
}

// Holds no pixel expectations: it takes the pad board through the full drawing path at two scales
// and keeps the pictures for viewing.
TEST_F(StageImagesTest, ThePadOnTheStage)
{
    const Sketch sketch = drawnSketch();
    pomwick::ui::BoardPicture board;
    board.sketch = &sketch;
    board.material = 1;
    board.assignment = 1.0f;
    board.input = 1.0f;
    board.padX = 70.0f;
    board.padY = 35.0f;
    for (const float scale : {1.0f, 2.0f})
    {
        stage(1180, 646, board);
        keepShot(paintAt(view, scale), "stage-xy-pad@" + juce::String(scale) + "x.png");
    }
}
