#include "EditorFixture.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/help/HelpFor.h"
#include "pomwick/help/HelpHub.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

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
    // The About card's own parts (the card explains itself and Close says what it does) and the sound
    // panel's area, whose controls have help of their own.
    const std::set<juce::String> withoutHelp{"author-about-overlay", "author-about-close", "author-about",
                                             "sound-panel"};

    auto editor = open();
    editor->setAuthorAboutVisible(true);
    std::map<juce::String, juce::Component*> ids;
    std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getComponentID().isNotEmpty())
                ids.emplace(child->getComponentID(), child);
            collect(*child);
        }
    };
    collect(*editor);
    ASSERT_TRUE(ids.contains("controls-disclosure"));
    ASSERT_TRUE(ids.contains("author-about-support"));
    for (const auto& [id, component] : ids)
    {
        const bool explained = pomwick::ui::helpFor(*component).isNotEmpty();
        if (withoutHelp.contains(id))
            EXPECT_FALSE(explained) << id << " has help now: take it off the list";
        else
            EXPECT_TRUE(explained) << id << " has no help";
    }
}
