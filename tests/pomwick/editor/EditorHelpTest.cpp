#include "../soundeditor/HelpWalk.h"
#include "EditorFixture.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/help/HelpHub.h"
#include "pomwick/help/HelpTexts.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

TEST_F(EditorFixture, TheHelpHubSitsOverTheEditorInThePaperLook)
{
    auto editor = open();
    auto* hub = editor->helpHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getParentComponent(), editor.get());
    EXPECT_EQ(&hub->getLookAndFeel(), &pomwick::ui::PaperLook::shared());

    // While the tip shows, the stage leaves its area to it; when it hides, the area is the stage's.
    const juce::Rectangle<int> tip{300, 200, 120, 30};
    const auto inStage = editor->stage().getLocalArea(editor.get(), tip);
    hub->setBounds(tip);
    hub->setVisible(true);
    EXPECT_TRUE(editor->stage().controlOverlays().containsRectangle(inStage));
    hub->setVisible(false);
    EXPECT_FALSE(editor->stage().controlOverlays().intersectsRectangle(inStage));
}

TEST_F(EditorFixture, EveryIdTheEditorCreatesHasHelpOrIsKnownToHaveNone)
{
    // Besides the sound panel's: the About card's own parts (the card explains itself and Close says
    // what it does) and the holders of the header's chips and of the scene action targets, whose
    // buttons have help of their own.
    auto withoutHelp = help_walk::panelWithoutHelp;
    withoutHelp.insert({"author-about-overlay", "author-about-close", "author-about", "ab-slots",
                        "preset-history", "scene-actions"});

    auto editor = open();
    std::map<juce::String, juce::Component*> ids;
    auto* layer = editor->soundEditorLayer();
    ASSERT_NE(layer, nullptr);
    for (const auto tab : pomwick::ui::SoundPanel::headerOrder)
    {
        layer->soundPanel().select(tab);
        help_walk::collect(*editor, ids);
    }
    editor->setAuthorAboutVisible(true);
    help_walk::collect(*editor, ids);
    for (const auto* id : {"controls-disclosure", "sketch-tool-0", "performance-keyboard", "sound-placement",
                           "author-about-support", "fxDelayTime", "ab-slot-a", "ab-copy"})
        ASSERT_TRUE(ids.contains(id)) << id;
    help_walk::expectHelp(ids, withoutHelp);
}

// The help names the keys and buttons that work here: Alt (which many Linux desktops keep for
// themselves, so each Alt gesture also has a second way), Shift, the middle button and a double-click;
// no text, tooltip or description names a key this keyboard does not have.
TEST_F(EditorFixture, TheHelpNamesTheGesturesThatWorkHere)
{
    auto editor = open();
    auto* layer = editor->soundEditorLayer();
    ASSERT_NE(layer, nullptr);
    editor->advancePresentation(0.0f);
    std::vector<juce::String> texts;
    const std::function<void(juce::Component&)> gather = [&](juce::Component& c)
    {
        texts.push_back(pomwick::ui::helpFor(c));
        texts.push_back(c.getDescription());
        if (auto* client = dynamic_cast<juce::TooltipClient*>(&c))
            texts.push_back(client->getTooltip());
        for (auto* child : c.getChildren())
            gather(*child);
    };
    for (const auto tab : pomwick::ui::SoundPanel::headerOrder)
    {
        layer->soundPanel().select(tab);
        gather(*editor);
    }
    for (const auto& row : pomwick::help::controls)
        texts.push_back(juce::String(row.text.data(), row.text.size()));
    for (const auto& text : texts)
        for (const auto* key : {"Option", "Cmd-", "Command-"})
            EXPECT_FALSE(text.contains(key)) << "\"" << text << "\" names " << key;

    const auto chalk = pomwick::ui::helpFor(layer->tool(0));
    for (const auto* way : {"Shift", "Alt", "middle button"})
        EXPECT_TRUE(chalk.contains(way)) << chalk;
    const auto balance = editor->sceneActions().target(pomwick::ui::SceneAction::objectWave).getDescription();
    for (const auto* way : {"Alt-click", "double-click"})
        EXPECT_TRUE(balance.contains(way)) << balance;
}
