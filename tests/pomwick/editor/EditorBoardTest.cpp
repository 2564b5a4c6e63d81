#include "EditorFixture.h"

#include "pomwick/editor/SceneUnits.h"
#include "pomwick_test/PictureChange.h"

#include <cstdlib>

namespace
{
juce::MouseEvent pointerAt(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1)
{
    static juce::int64 tick = juce::Time::currentTimeMillis();
    const auto now = juce::Time(++tick);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &c, &c, now, at, now, clicks, false);
}

void keepWindow(PomwickEditor& editor, const juce::String& name, float scale)
{
    if (const char* folder = std::getenv("POMWICK_SCREENSHOTS"))
    {
        const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, scale);
        const juce::File file = juce::File(folder).getChildFile(name);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
}
} // namespace

using EditorBoard = EditorFixture;

// The editor's own pointer events draw on the board where the stage shows it, and the stroke reaches
// the processor once, at the release, as one undo step; the board and header pictures follow.
TEST_F(EditorBoard, DrawingWithTheMouseOnTheEditorsBoard)
{
    auto editor = open();
    editor->advancePresentation(0.0f);
    pomwick::Patch patch = processor->patch();
    patch.sketch = {};
    processor->publish(patch, 0, false);
    editor->advancePresentation(0.0f);

    const auto board =
        editor->stage().sketchLocalBounds().toFloat() + editor->stage().getPosition().toFloat();
    ASSERT_FALSE(board.isEmpty());
    const auto down = juce::ModifierKeys::leftButtonModifier;
    const juce::Point<float> start{board.getX() + board.getWidth() * 0.1f, board.getCentreY()};
    editor->mouseDown(pointerAt(*editor, start, down));
    for (int i = 1; i <= 60; ++i)
    {
        const float t = static_cast<float>(i) / 60.0f;
        editor->mouseDrag(pointerAt(*editor,
                                    {board.getX() + board.getWidth() * (0.1f + 0.8f * t),
                                     board.getCentreY() - board.getHeight() * 0.35f * std::sin(t * 9.0f)},
                                    down));
        if (i == 30)
        {
            EXPECT_EQ(processor->patch().sketch.count, 0);
            editor->advancePresentation(1.0f / 60.0f); // the board shows the stroke being drawn
            EXPECT_TRUE(editor->pointer().stroke.sketching);
        }
    }
    editor->mouseUp(pointerAt(*editor, start, juce::ModifierKeys()));
    const auto sketch = processor->patch().sketch;
    EXPECT_GT(sketch.count, 40);
    EXPECT_EQ(sketch.count, editor->pointer().stroke.buffer.count);
    EXPECT_TRUE(processor->canUndo());
    editor->advancePresentation(1.0f / 60.0f);
    keepWindow(*editor, "editor-drawn@1x.png", 1.0f);
    keepWindow(*editor, "editor-drawn@2x.png", 2.0f);

    processor->undo();
    EXPECT_EQ(processor->patch().sketch.count, 0);
    EXPECT_FALSE(processor->canUndo());
}

TEST_F(EditorBoard, ThePuckFollowsAPadDragWithNoSoundPlaying)
{
    auto editor = open();
    processor->parameter("gestureXTarget", 3.0f);
    processor->parameter("gestureInput", 1.0f);
    editor->advancePresentation(0.0f);
    const auto sketchBefore = processor->patch().sketch.count;
    const auto board =
        editor->stage().sketchLocalBounds().toFloat() + editor->stage().getPosition().toFloat();
    const auto down = juce::ModifierKeys::leftButtonModifier;
    editor->mouseDown(pointerAt(*editor, board.getCentre(), down));
    editor->advancePresentation(1.0f / 60.0f);
    const auto before = editor->presentation().keys.sketch;
    editor->mouseDrag(pointerAt(*editor, board.getCentre() + juce::Point<float>(120.0f, -40.0f), down));
    editor->advancePresentation(1.0f / 60.0f);
    EXPECT_NE(editor->presentation().keys.sketch, before); // the board was drawn again for the puck
    EXPECT_GT(processor->parameter("gestureX"), 55.0f);
    EXPECT_GT(processor->parameter("gestureY"), 55.0f);
    keepWindow(*editor, "editor-xy-pad@1x.png", 1.0f);
    keepWindow(*editor, "editor-xy-pad@2x.png", 2.0f);
    editor->mouseUp(pointerAt(*editor, board.getCentre(), juce::ModifierKeys()));
    EXPECT_EQ(processor->patch().sketch.count, sketchBefore); // the pad sends no sketch
    EXPECT_TRUE(processor->canUndo());                        // one step: where the pad was left
}

TEST_F(EditorBoard, TheHeaderIsDrawnAgainOnlyWhenThePointerChangesArea)
{
    auto editor = open();
    editor->advancePresentation(0.0f);
    editor->advancePresentation(1.0f); // the cloud's wiggle is long over
    const auto scenePixel = [&](juce::Point<float> scene)
    {
        const auto world = pomwick::ui::SceneUnits::toWorld(scene);
        return editor->getLocalPoint(&editor->stage(), editor->stage().localPosition(world));
    };
    const auto none = juce::ModifierKeys();
    editor->mouseMove(pointerAt(*editor, scenePixel({600.0f, 120.0f}), none)); // the blend picture
    editor->advancePresentation(1.0f / 60.0f);
    const auto blend = editor->presentation().keys.header;
    editor->mouseMove(pointerAt(*editor, scenePixel({620.0f, 125.0f}), none)); // still there
    editor->advancePresentation(1.0f / 60.0f);
    EXPECT_EQ(editor->presentation().keys.header, blend);
    editor->mouseMove(pointerAt(*editor, scenePixel({200.0f, 110.0f}), none)); // the object's name
    editor->advancePresentation(1.0f / 60.0f);
    EXPECT_NE(editor->presentation().keys.header, blend);
    EXPECT_EQ(editor->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
    editor->mouseMove(pointerAt(*editor, scenePixel({600.0f, 120.0f}), none));
    EXPECT_EQ(editor->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
}

TEST_F(EditorBoard, ADoubleClickOnTheBalanceLeavesItAndAltClickSetsIt)
{
    auto editor = open();
    pomwick::Patch patch = processor->patch();
    patch.waveLayer = true;
    processor->publish(patch, 0, false);
    processor->parameter("balance", 0.9f);
    editor->advancePresentation(0.0f);
    const auto world = pomwick::ui::SceneUnits::toWorld(juce::Point<float>(600.0f, 120.0f));
    const auto at = editor->getLocalPoint(&editor->stage(), editor->stage().localPosition(world));
    const auto down = juce::ModifierKeys::leftButtonModifier;

    editor->mouseDown(pointerAt(*editor, at, down, 2));
    editor->mouseUp(pointerAt(*editor, at, juce::ModifierKeys(), 2));
    // (The entry itself opens only on screen: a readout that is not showing closes at once.)
    EXPECT_NEAR(processor->parameter("balance"), 0.9f, 1e-6f);
    EXPECT_EQ(editor->pointer().dragTarget, pomwick::ui::PointerRouter::dragNothing);

    editor->mouseDown(pointerAt(
        *editor, at,
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    editor->mouseUp(pointerAt(*editor, at, juce::ModifierKeys()));
    EXPECT_NEAR(processor->parameter("balance"), 0.35f, 1e-6f);
}

TEST_F(EditorBoard, AnIdleBoardIsNotDrawnAgainEveryFrame)
{
    // The strike pulse decays toward 0 without reaching it; the chalk must still come to rest.
    auto editor = open();
    editor->advancePresentation(0.0f);
    pump(2);
    editor->advancePresentation(1.0f / 60.0f);
    const auto settled = editor->presentation().keys.sketch;
    const auto header = editor->presentation().keys.header;
    for (int i = 0; i < 30; ++i)
    {
        pump(2);
        editor->advancePresentation(1.0f / 60.0f);
    }
    EXPECT_EQ(editor->presentation().keys.sketch, settled);
    EXPECT_EQ(editor->presentation().keys.header, header);
}

// Escape during a pad drag ends it through the editor's keys: the pad's values go back to where they
// were and no undo step is left; the release that follows adds nothing either.
TEST_F(EditorBoard, EscapeDuringAPadDragPutsThePadBack)
{
    auto editor = open();
    processor->parameter("gestureXTarget", 3.0f);
    processor->parameter("gestureInput", 1.0f);
    editor->advancePresentation(0.0f);
    const float x = processor->parameter("gestureX"), y = processor->parameter("gestureY");
    const bool couldUndo = processor->canUndo();
    const auto board =
        editor->stage().sketchLocalBounds().toFloat() + editor->stage().getPosition().toFloat();
    const auto down = juce::ModifierKeys::leftButtonModifier;
    editor->mouseDown(pointerAt(*editor, board.getCentre(), down));
    editor->mouseDrag(pointerAt(*editor, board.getCentre() + juce::Point<float>(150.0f, -60.0f), down));
    ASSERT_NE(processor->parameter("gestureX"), x);
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(editor->pointer().xyActive);
    EXPECT_FLOAT_EQ(processor->parameter("gestureX"), x);
    EXPECT_FLOAT_EQ(processor->parameter("gestureY"), y);
    editor->mouseUp(pointerAt(*editor, board.getCentre(), juce::ModifierKeys()));
    EXPECT_EQ(processor->canUndo(), couldUndo);
}

namespace
{
// A caption's box on the board (scene units) in the editor's pixels, through the stage's board.
juce::Rectangle<int> onScreen(PomwickEditor& editor, juce::Rectangle<float> scene)
{
    auto& stage = editor.stage();
    const auto a = stage.drawingLocalPosition(pomwick::ui::SceneUnits::toWorld(scene.getTopLeft()));
    const auto b = stage.drawingLocalPosition(pomwick::ui::SceneUnits::toWorld(scene.getBottomRight()));
    return juce::Rectangle<float>(a, b)
        .translated(static_cast<float>(stage.getX()), static_cast<float>(stage.getY()))
        .getSmallestIntegerContainer();
}

// The shares of a box's pixels in the captions' pale chalk and in the frame's brown wood (the green
// board is neither).
struct BoxColours
{
    float chalk = 0.0f, wood = 0.0f;
};

BoxColours coloursIn(const juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection(image.getBounds());
    if (box.isEmpty())
        return {};
    int chalk = 0, wood = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
            chalk += std::min({r, g, b}) > 130 && std::abs(r - g) < 40 && std::abs(g - b) < 40 ? 1 : 0;
            wood += r > g + 12 && g > b && r - b > 45 ? 1 : 0;
        }
    const auto n = static_cast<float>(box.getWidth() * box.getHeight());
    return {static_cast<float>(chalk) / n, static_cast<float>(wood) / n};
}

struct BoardCaption
{
    const char* what;
    juce::Rectangle<float> box; // scene units, y from the board's top (or bottom, when negative)
};

// Where the board's captions' letters are written: the status, the vertical axis, and the two bottom
// ones (their boxes less the room above and below the letters).
const BoardCaption boardCaptions[] = {
    {"the status (\"Draw\")", {49.0f, 12.0f, 38.0f, 14.0f}},
    {"the vertical axis's top word", {49.0f, 44.0f, 40.0f, 9.0f}},
    {"the bottom-left axis word (\"DARKER\")", {49.0f, -19.0f, 35.0f, 9.0f}},
    {"the bottom-right axis words (\"SAMPLE TIME >\")", {1065.0f, -19.0f, 52.0f, 9.0f}},
};

juce::Rectangle<float> captionBox(const BoardCaption& caption, juce::Rectangle<float> board)
{
    const float top = std::trunc(board.getY()), bottom = std::trunc(board.getBottom());
    const auto& b = caption.box;
    return b.withY(b.getY() >= 0.0f ? top + b.getY() : bottom + b.getY());
}

// The editor at a size, its pictures up to date.
juce::Image pictureAt(PomwickEditor& editor, int width, int height)
{
    editor.setSize(width, height);
    for (int i = 0; i < 3; ++i)
        editor.advancePresentation(0.0f);
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}
} // namespace

// In a window of any shape the board's frame and the grown board picture agree: every caption along
// the board's edges lies inside the frame's opening and shows as much of its chalk as at the design's
// size, with the keyboard shown and hidden.
TEST_F(EditorBoard, TheBoardsCaptionsShowInsideItsFrameAtEverySize)
{
    auto editor = open();
    auto* layer = editor->soundEditorLayer();
    ASSERT_NE(layer, nullptr);
    std::vector<float> design;
    {
        const auto image = pictureAt(*editor, 1180, 718);
        for (const auto& caption : boardCaptions)
            design.push_back(
                coloursIn(image, onScreen(*editor, captionBox(caption, editor->presentation().sketchArea)))
                    .chalk);
    }
    for (std::size_t i = 0; i < design.size(); ++i)
        ASSERT_GT(design[i], 0.03f) << boardCaptions[i].what << " shows no chalk at the design's size";

    struct Size
    {
        int width, height;
    };
    for (const bool keys : {true, false})
        for (const auto size :
             {Size{960, 640}, Size{1180, 718}, Size{1180, 866}, Size{1400, 860}, Size{1888, 1392}})
        {
            if (layer->keyboardShown() != keys)
                layer->keys().onClick();
            const auto image = pictureAt(*editor, size.width, size.height);
            const auto name =
                juce::String(size.width) + "x" + juce::String(size.height) + (keys ? "" : "-no-keys");
            keepWindow(*editor, "editor-board-" + name + "@1x.png", 1.0f);
            if (size.height >= 866)
                keepWindow(*editor, "editor-board-" + name + "@2x.png", 2.0f);
            const auto board = editor->presentation().sketchArea;
            const auto opening = editor->stage().boardOpening();
            ASSERT_FALSE(opening.isEmpty());
            for (std::size_t i = 0; i < std::size(boardCaptions); ++i)
            {
                const auto box = captionBox(boardCaptions[i], board);
                const auto world = pomwick::ui::SceneUnits::toWorld(box);
                EXPECT_TRUE(opening.expanded(1.0f).contains(world))
                    << name << ": " << boardCaptions[i].what << " at " << world.toString()
                    << " outside the opening " << opening.toString();
                const auto seen = coloursIn(image, onScreen(*editor, box));
                EXPECT_LT(seen.wood, 0.05f) << name << ": the frame covers " << boardCaptions[i].what << " ("
                                            << seen.wood << " of its letters' box in wood)";
                EXPECT_GT(seen.chalk, 0.25f * design[i])
                    << name << ": " << boardCaptions[i].what << " is hidden (" << seen.chalk
                    << " of its letters' box in chalk, " << design[i] << " at the design's size)";
            }
        }
}

// The XY pad's puck stays whole inside the frame's opening at the pad's edges: as much of it shows in
// a corner as in the middle of the board.
TEST_F(EditorBoard, ThePucksWholeAtThePadsEdges)
{
    auto editor = open();
    processor->parameter("gestureXTarget", 3.0f);
    processor->parameter("gestureInput", 1.0f);
    const auto at = [&](float x, float y)
    {
        processor->parameter("gestureX", x);
        processor->parameter("gestureY", y);
        for (int i = 0; i < 3; ++i)
            editor->advancePresentation(0.0f);
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    };
    const auto middle = at(50.0f, 50.0f);
    const auto board = editor->stage().sketchLocalBounds() + editor->stage().getPosition();
    const auto centre = board.withSizeKeepingCentre(board.getWidth() / 5, board.getHeight() / 2);
    struct Corner
    {
        const char* what;
        float x, y;
        juce::Rectangle<int> area;
    };
    const Corner corners[] = {
        {"X 0 %, Y 100 % (top left)", 0.0f, 100.0f,
         board.withWidth(board.getWidth() / 4).withHeight(board.getHeight() / 2)},
        {"X 0 %, Y 0 % (bottom left)", 0.0f, 0.0f,
         board.withWidth(board.getWidth() / 4).withTrimmedTop(board.getHeight() / 2)},
        {"X 100 %, Y 0 % (bottom right)", 100.0f, 0.0f,
         board.withTrimmedLeft(3 * board.getWidth() / 4).withTrimmedTop(board.getHeight() / 2)},
    };
    for (const auto& corner : corners)
    {
        const auto edge = at(corner.x, corner.y);
        keepWindow(*editor,
                   juce::String("editor-puck-") + juce::String(corner.x) + "-" + juce::String(corner.y) +
                       "@1x.png",
                   1.0f);
        keepWindow(*editor,
                   juce::String("editor-puck-") + juce::String(corner.x) + "-" + juce::String(corner.y) +
                       "@2x.png",
                   2.0f);
        const int inMiddle = pomwick::test::changedPixels(middle, edge, centre);
        const int inCorner = pomwick::test::changedPixels(middle, edge, corner.area);
        ASSERT_GT(inMiddle, 40) << "the puck in the middle of the board";
        EXPECT_GT(inCorner, 0.85 * inMiddle)
            << corner.what << ": " << inCorner << " of the puck's " << inMiddle << " pixels show";
    }
}
