#include "../soundeditor/HelpWalk.h"
#include "EditorFixture.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/help/HelpHub.h"

#include <gtest/gtest.h>

#include <map>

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
