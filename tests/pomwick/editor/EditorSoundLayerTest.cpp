// The sound editor layer in the real editor: the strip over the keyboard row, the holes it cuts in
// the stage, "Keys", the computer keys, and the notes of both released when the focus goes.
#include "EditorFixture.h"

namespace
{
using EditorSoundLayer = EditorFixture;

TEST_F(EditorSoundLayer, TheStripStandsOverTheKeyboardRowAndKeysHidesTheRow)
{
    auto editor = open();
    auto* layer = editor->soundEditorLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getBounds(), editor->getLocalBounds());
    EXPECT_EQ(layer->layout().strip, juce::Rectangle<int>(0, 602, 1180, 44));
    EXPECT_EQ(layer->performanceKeyboard().getBounds(), juce::Rectangle<int>(0, 646, 1180, 72));
    EXPECT_EQ(editor->stageAreaHeight(), 646);

    layer->keys().setToggleState(false, juce::dontSendNotification);
    layer->keys().onClick();
    EXPECT_EQ(editor->stageAreaHeight(), 718) << "the keyboard row is 0";
    EXPECT_EQ(layer->layout().strip, juce::Rectangle<int>(0, 674, 1180, 44));
    EXPECT_EQ(editor->stage().getHeight(), 718);

    // Opening the panel's place over the chalkboard: inside the stage's chalkboard, above the strip.
    layer->editSound().onClick();
    const auto board = editor->getLocalArea(&editor->stage(), editor->stage().sketchLocalBounds());
    EXPECT_TRUE(board.contains(layer->panelPlace().getBounds()));
    EXPECT_FALSE(layer->panelPlace().getBounds().isEmpty());
}

TEST_F(EditorSoundLayer, ComputerKeysPlayAndStopThroughTheEditor)
{
    auto editor = open();
    keysDown()[65] = true; // A
    keysDown()[68] = true; // D
    EXPECT_TRUE(editor->keyStateChanged(true));
    pump();
    EXPECT_EQ(processor->frame().held, 2);

    // Space through the key listener the layer gave the on-screen keyboard.
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey),
                                   &editor->soundEditorLayer()->performanceKeyboard()));
    pump();
    EXPECT_EQ(processor->frame().held, 0);

    keysDown().fill(false);
    editor->keyStateChanged(false);
    keysDown()[71] = true; // G
    editor->keyStateChanged(true);
    pump();
    EXPECT_EQ(processor->frame().held, 1);

    // The editor loses the keyboard focus: the key's note stops though the poll still says down.
    editor->focusLost(juce::Component::focusChangedByMouseClick);
    pump();
    EXPECT_EQ(processor->frame().held, 0);
    EXPECT_EQ(editor->noteHolds().keyNote(4), -1);
}
} // namespace

namespace
{
TEST_F(EditorSoundLayer, TheEditButtonOpensTheSoundPanelAndItsCloseButtonAndEscapeCloseIt)
{
    auto editor = open();
    auto* layer = editor->soundEditorLayer();
    auto& panel = layer->soundPanel();
    EXPECT_FALSE(panel.isVisible());
    layer->editSound().onClick();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.getBounds(), layer->panelPlace().getBounds());
    EXPECT_EQ(panel.getParentComponent(), layer);

    // The panel is drawn over the chalkboard: its header band at its top, in the free stretch
    // between the page buttons and the output readout.
    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds());
    const auto folder = juce::SystemStats::getEnvironmentVariable("POMWICK_PANEL_PICTURES", {});
    if (folder.isNotEmpty())
    {
        juce::File file = juce::File(folder).getChildFile("editor-with-panel.png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
    const auto drag = panel.headerLayout().dragArea;
    const auto top = editor->getLocalPoint(&panel, drag.getCentre().withY(2));
    EXPECT_EQ(picture.getPixelAt(top.x, top.y), juce::Colour(0xffead7ad));

    auto* close = dynamic_cast<juce::Button*>(panel.findChildWithID("sound-close"));
    ASSERT_NE(close, nullptr);
    close->onClick();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(layer->panelVisible());
    layer->editSound().onClick();
    EXPECT_TRUE(panel.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(panel.isVisible());
}
} // namespace
