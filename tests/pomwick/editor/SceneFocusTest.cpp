// Keyboard focus over the scene: the editor on a display, Tab through the scene's targets and Return
// on the focused one.
#include "MenusFixture.h"

#include "pomwick/library/BrowseOrder.h"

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
} // namespace
