#include "EditorFixture.h"

#include "pomwick/editor/SceneUnits.h"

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
