// Keyboard focus over the scene: the editor on a display, Tab through the scene's targets and Return
// on the focused one.
#include "MenusFixture.h"

#include "pomwick/help/HelpFor.h"
#include "pomwick/library/BrowseOrder.h"
#include "pomwick_test/PictureChange.h"

#include <cstdlib>
#include <vector>

namespace
{
using pomwick::ui::SceneAction;
using SceneFocus = MenusFixture;

TEST_F(SceneFocus, TabWalksTheVisibleTargetsAndReturnRunsTheFocusedOne)
{
    editor->addToDesktop(0);
    editor->setVisible(true);
    auto& targets = editor->sceneActions();
    targets.target(SceneAction::choosePreset).grabKeyboardFocus();
    ASSERT_TRUE(targets.target(SceneAction::choosePreset).hasKeyboardFocus(false));

    std::vector<SceneAction> walked;
    for (int i = 0; i < 8; ++i)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (auto* t = dynamic_cast<pomwick::ui::SceneActions::Target*>(focused))
            walked.push_back(t->action);
        ASSERT_NE(focused, nullptr);
        focused->moveKeyboardFocusToSibling(true);
    }
    for (const auto a : walked)
        EXPECT_TRUE(a != SceneAction::openPatch && a != SceneAction::savePatch)
            << "hidden targets take no focus";
    ASSERT_GE(walked.size(), 3u);
    EXPECT_EQ(walked[1], SceneAction::previousPreset);
    EXPECT_EQ(walked[2], SceneAction::nextPreset);

    // A focused target is drawn with its ring in the header.
    const auto before = editor->presentation().keys.header;
    auto& next = targets.target(SceneAction::nextPreset);
    next.grabKeyboardFocus();
    EXPECT_TRUE(editor->presentation().keys.header.isEmpty() || editor->presentation().keys.header != before);

    ASSERT_TRUE(next.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    const auto first = static_cast<std::int32_t>(pomwick::presets::browseOrder().front());
    EXPECT_TRUE(pumpMessagesUntil([&] { return processor->browsePresetIndex() == first; }, 2000))
        << "Return on \"Next preset\" loads the first starting point";
    editor->removeFromDesktop();
}

// The editor's picture with its frames up to date (no time passes, so nothing moves).
juce::Image settledPicture(PomwickEditor& editor)
{
    for (int i = 0; i < 3; ++i)
        editor.advancePresentation(0.0f);
    return editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
}

void keepPicture(PomwickEditor& editor, const juce::String& name)
{
    if (const char* folder = std::getenv("POMWICK_SCREENSHOTS"))
        for (const float scale : {1.0f, 2.0f})
        {
            const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, scale);
            const auto file = juce::File(folder).getChildFile(name + (scale > 1.0f ? "@2x" : "@1x") + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
}

// From "Settings" Tab reaches the header's chips (A, B, undo, redo) before the stage's targets; each
// chip, and the cloud, shows that it has the focus; Space and Return press a chip; the chips' help is
// the help table's.
TEST_F(SceneFocus, TheChipsAreTabStopsAfterSettingsAndEveryStopShowsItsFocus)
{
    editor->addToDesktop(0);
    editor->setVisible(true);
    // Something to undo, so that the undo chip is enabled.
    auto sketch = processor->patch().sketch;
    sketch.reverse = !sketch.reverse;
    processor->edit(sketch);
    ASSERT_TRUE(pumpMessagesUntil([&] { return processor->canUndo(); }, 2000));
    editor->historyControls().refresh();

    auto& targets = editor->sceneActions();
    auto& history = editor->historyControls();
    auto& ab = editor->abControls();
    // With the editor itself focused (as after a click on the stage), Tab goes to the first target.
    EXPECT_EQ(editor->createKeyboardFocusTraverser()->getNextComponent(editor.get()),
              &targets.target(SceneAction::choosePreset));
    targets.target(SceneAction::settings).grabKeyboardFocus();
    std::vector<juce::Component*> walked;
    for (int i = 0; i < 6; ++i)
    {
        juce::Component::getCurrentlyFocusedComponent()->moveKeyboardFocusToSibling(true);
        walked.push_back(juce::Component::getCurrentlyFocusedComponent());
    }
    const std::vector<juce::Component*> expected{&ab.slotA,
                                                 &ab.slotB,
                                                 &history.undo,
                                                 &targets.target(SceneAction::chooseObject),
                                                 &targets.target(SceneAction::chooseWave),
                                                 &targets.target(SceneAction::nextWave)};
    ASSERT_FALSE(history.redo.isEnabled()) << "nothing to redo: the redo chip is no Tab stop";
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(walked[i], expected[i])
            << "Tab stop " << i + 1
            << " after Settings: " << (walked[i] != nullptr ? walked[i]->getComponentID() : "none");
    // And back.
    ab.slotA.grabKeyboardFocus();
    ab.slotA.moveKeyboardFocusToSibling(false);
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &targets.target(SceneAction::settings));

    // Each stop against the picture with the focus on the editor itself.
    editor->grabKeyboardFocus();
    const auto unfocused = settledPicture(*editor);
    for (auto* stop :
         std::vector<juce::Component*>{&targets.target(SceneAction::randomSound), &history.undo, &ab.slotA,
                                       &ab.slotB, &targets.target(SceneAction::settings)})
    {
        stop->grabKeyboardFocus();
        ASSERT_TRUE(stop->hasKeyboardFocus(false));
        const auto focused = settledPicture(*editor);
        const auto area = editor->getLocalArea(stop, stop->getLocalBounds()).expanded(3);
        EXPECT_GT(pomwick::test::changedPixels(unfocused, focused, area), area.getWidth() / 2)
            << stop->getComponentID() << " shows no sign of its focus";
        if (stop == &targets.target(SceneAction::randomSound) || stop == &ab.slotB)
            keepPicture(*editor, "focus-" + stop->getComponentID());
    }

    // Space on B and Return on A switch the sound slots; Space on undo undoes.
    ab.slotB.grabKeyboardFocus();
    EXPECT_TRUE(ab.slotB.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return (processor->abState() & 1u) != 0; }, 3000)) << "Space on B";
    ab.slotA.grabKeyboardFocus();
    EXPECT_TRUE(ab.slotA.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return (processor->abState() & 1u) == 0; }, 3000)) << "Return on A";
    sketch = processor->patch().sketch;
    sketch.jitter = !sketch.jitter;
    processor->edit(sketch);
    history.refresh();
    ASSERT_TRUE(history.undo.isEnabled());
    history.undo.grabKeyboardFocus();
    const bool couldRedo = processor->canRedo();
    EXPECT_TRUE(history.undo.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return processor->canRedo() != couldRedo; }, 3000))
        << "Space on undo";

    // The slots' help is the help table's sentences.
    EXPECT_EQ(pomwick::ui::helpFor(ab.slotA), "Sound A: keep a version here and compare it with B");
    EXPECT_EQ(pomwick::ui::helpFor(ab.slotB), "Sound B: keep a version here and compare it with A");
    editor->removeFromDesktop();
}
} // namespace
