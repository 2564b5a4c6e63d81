#include "../../ovk/trevane/MessagePump.h"
#include "EditorFixture.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/help/HelpHub.h"
#include "pomwick/help/HelpTexts.h"
#include "pomwick/soundeditor/Model.h"
#include "pomwick/soundeditor/SoundPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct Focusable : juce::Component
{
    Focusable() { setWantsKeyboardFocus(true); }
};

// The editor in a window of its own on the display, with a focusable control of the test's in it.
class AboutCardFocus : public EditorFixture
{
protected:
    void SetUp() override
    {
        editor = open();
        control = std::make_unique<Focusable>();
        control->setBounds(10, 10, 40, 20);
        editor->addAndMakeVisible(*control);
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        control->grabKeyboardFocus();
        ASSERT_TRUE(control->hasKeyboardFocus(false)) << "no display";
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    // A key as the window receives it: to the focused component, then up its parents.
    bool press(const juce::KeyPress& key) { return editor->getPeer()->handleKeyPress(key); }

    pomwick::ui::AuthorAboutOverlay& card() { return *editor->aboutCard().card(); }

    static void keep(const juce::Image& image, const juce::String& name)
    {
        if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
        {
            auto file = juce::File(folder).getChildFile(name);
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
    }

    std::unique_ptr<PomwickEditor> editor;
    std::unique_ptr<Focusable> control;
};

const juce::KeyPress tab(juce::KeyPress::tabKey);
const juce::KeyPress shiftTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
} // namespace

TEST_F(AboutCardFocus, TabCyclesTheCardsTwoButtonsAndNoKeyReachesTheEditor)
{
    editor->setAuthorAboutVisible(true);
    auto& close = card().closeButton();
    auto& support = card().panel().supportButton();
    EXPECT_TRUE(close.hasKeyboardFocus(false));

    EXPECT_TRUE(press(tab));
    EXPECT_TRUE(support.hasKeyboardFocus(false));
    EXPECT_TRUE(press(tab));
    EXPECT_TRUE(close.hasKeyboardFocus(false)) << "back to Close, never to the control behind";
    EXPECT_TRUE(press(shiftTab));
    EXPECT_TRUE(support.hasKeyboardFocus(false));
    EXPECT_TRUE(press(shiftTab));
    EXPECT_TRUE(close.hasKeyboardFocus(false));

    // A playing key is taken by the card and plays nothing; so is every other key.
    keysDown()[83] = true; // S
    EXPECT_TRUE(press(juce::KeyPress('s')));
    editor->getPeer()->handleKeyUpOrDown(true);
    EXPECT_EQ(editor->noteHolds().count(editor->noteHolds().keyNote(1)), 0u);
    keysDown()[83] = false;
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(card().isVisible());

    // Space on the focused Close closes the card; the focus returns to the control.
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::spaceKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !card().isVisible(); }, 1000));
    EXPECT_TRUE(control->hasKeyboardFocus(false));
}

// Opened from the settings menu: the menu's window has the keyboard while the card opens, and the
// editor's window, given the focus back, hands it to the control that had it before the menu. The
// card takes it back at once, so that the first Tab moves on from Close.
TEST_F(AboutCardFocus, TheFirstTabAfterTheMenuMovesTheFocus)
{
    auto* peer = editor->getPeer();
    peer->handleFocusLoss();
    editor->setAuthorAboutVisible(true);
    peer->handleFocusGain();
    EXPECT_TRUE(pumpMessagesUntil([&] { return card().closeButton().hasKeyboardFocus(false); }, 2000));
    EXPECT_TRUE(press(tab));
    EXPECT_TRUE(card().panel().supportButton().hasKeyboardFocus(false)) << "the first Tab did nothing";
    keepPictures(*editor, "about-first-tab");
}

TEST_F(AboutCardFocus, EscapeClosesAndTheEditorTakesTheFocusWhenTheControlIsGone)
{
    editor->setAuthorAboutVisible(true);
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(card().isVisible());
    EXPECT_TRUE(control->hasKeyboardFocus(false));

    editor->setAuthorAboutVisible(true);
    control.reset();
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_TRUE(editor->hasKeyboardFocus(false));
}

TEST_F(AboutCardFocus, ThePictureOfTheCard)
{
    editor->setAuthorAboutVisible(true);
    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    keep(image, "about-card.png");
    // Dimmed around the card, paper on it.
    const auto paper = image.getPixelAt(430, 260);
    EXPECT_EQ(paper.getRed(), pomwick::ui::PaperStyle::paper.getRed());
    EXPECT_LT(image.getPixelAt(100, 100).getBrightness(),
              0.6f * pomwick::ui::PaperStyle::paper.getBrightness());
}

TEST_F(AboutCardFocus, AHelpTipShowsAfterThePointerRestsOnAControl)
{
    // The sound panel in the window, over the chalkboard, as the layer places it.
    pomwick::ui::Model model;
    pomwick::ui::SoundPanel panel(model, *processor);
    panel.setBounds(40, 340, 1100, pomwick::ui::SoundPanel::height);
    editor->addAndMakeVisible(panel);
    auto* hub = editor->helpHub();
    ASSERT_NE(hub, nullptr);

    juce::Component* placement = nullptr;
    for (auto* child : panel.getChildren())
        if (child->getComponentID() == "sound-placement")
            placement = child;
    ASSERT_NE(placement, nullptr);
    ASSERT_TRUE(placement->isShowing());

    int changes = 0;
    hub->onGeometryChanged = [&]
    {
        ++changes;
        editor->refreshControlOverlays();
    };
    editor->getPeer()->grabFocus();
    pumpMessagesFor(100);
    const auto at = placement->getScreenBounds().getCentre().toFloat();
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(at);
    ASSERT_TRUE(pumpMessagesUntil([&] { return hub->isVisible(); }, 3000)) << "no tip";
    EXPECT_EQ(hub->getTipFor(*placement), "Pop these controls out into their own window");
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(editor->stage().controlOverlays().containsRectangle(
        editor->stage().getLocalArea(editor.get(), hub->getBounds())))
        << "the stage leaves the tip's area to it";
    keep(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f), "help-tip.png");

    // The strip's own chalk tool, away from the panel.
    auto& chalk = editor->soundEditorLayer()->tool(0);
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition(
        chalk.getScreenBounds().getCentre().toFloat());
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return hub->isVisible() && hub->getTipFor(chalk).isNotEmpty(); }, 3000));
    EXPECT_EQ(hub->getTipFor(chalk), juce::String(pomwick::help::boardGestures.data()));
    pumpMessagesFor(800);
    keep(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f), "help-tip-strip.png");
    editor->removeChildComponent(&panel);
}
