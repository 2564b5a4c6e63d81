// The editor window: its size, framing, preferences, artwork restore, focus rules and the notes it
// releases when it closes.
#include "EditorFixture.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/editor/ClickFocus.h"
#include "pomwick/editor/MainResizePolicy.h"

#include <cstdlib>

namespace
{
using EditorWindow = EditorFixture;

TEST_F(EditorWindow, OpensOverTheKeyboardRowWithTheOpeningArtwork)
{
    auto editor = open();
    EXPECT_EQ(editor->getWidth(), 1180);
    EXPECT_EQ(editor->getHeight(), 718);
    EXPECT_EQ(editor->stageAreaHeight(), 646);
    EXPECT_EQ(editor->stage().getBounds(), juce::Rectangle<int>(0, 0, 1180, 646));
    // The framing is the stage area measured in scene units: with a scale of 1148 / 1200 = 0.95667
    // the width is 1180 / 0.95667 = 1233.449 and the height 646 / 0.95667 = 675.261.
    EXPECT_NEAR(editor->framing().getX(), -16.725f, 1.0e-3f);
    EXPECT_NEAR(editor->framing().getY(), 85.645f, 1.0e-3f);
    EXPECT_NEAR(editor->framing().getWidth(), 1233.449f, 1.0e-3f);
    EXPECT_NEAR(editor->framing().getHeight(), 675.261f, 1.0e-3f);
    EXPECT_NE(dynamic_cast<pomwick::ui::MainResizePolicy*>(editor->getConstrainer()), nullptr);
    EXPECT_TRUE(editor->isResizable());
    // Both start as true, so the false expected below has to come from the stage, which lets
    // clicks through to what lies behind it.
    bool clicks = true, childClicks = true;
    editor->stage().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_TRUE(editor->getWantsKeyboardFocus());
    // Without a preferences store: the opening artwork and no notice.
    EXPECT_EQ(editor->stage().skinBuiltInId(), "thanksgiving");
    EXPECT_TRUE(editor->presentation().notice.isEmpty());
    EXPECT_EQ(editor->findChildWithID("controls-disclosure")->isVisible(), false);
}

TEST_F(EditorWindow, RestoresTheSavedArtworkOrSaysWhyNot)
{
    struct Case
    {
        juce::String saved;
        juce::String notice;
        juce::String builtIn;
    };
    const juce::String unavailable = "Saved artwork unavailable. Bundled artwork is active. ";
    const juce::String invalid =
        "Saved artwork path is invalid. Bundled artwork is active. Choose artwork in Settings.";
    // Two kinds of failure are told apart. An unknown built-in is "unavailable" and carries its
    // reason, while a relative path and an absolute one of 4097 characters are "invalid" and get
    // the fixed text.
    const Case cases[] = {
        {"-", "", "thanksgiving"},
        {"builtin:thanksgiving", "", "thanksgiving"},
        {"", "", ""},
        {"builtin:nope", unavailable + "That built-in artwork is not in this version.", ""},
        {"skins/mine/skin.json", invalid, ""},
        {"/" + juce::String::repeatedString("a", 4096), invalid, ""},
    };
    for (const auto& c : cases)
    {
        auto preferences = store();
        // The setting has to be in the store before the editor opens, because the checks read what
        // opening made of it.
        ASSERT_TRUE(preferences->saveString("artworkSkinManifest", c.saved).wasOk());
        auto editor = open(preferences);
        EXPECT_EQ(editor->presentation().notice, c.notice) << c.saved.substring(0, 40);
        // Only the first 40 characters go into a failure message, which keeps the 4097-character
        // path out of the log.
        EXPECT_EQ(editor->stage().skinBuiltInId(), c.builtIn) << c.saved.substring(0, 40);
        EXPECT_FLOAT_EQ(editor->presentation().noticeLeft, c.notice.isEmpty() ? 0.0f : 8.0f);
    }

    // A folder that is not there: the loader's reason follows the longer notice.
    auto preferences = store();
    ASSERT_TRUE(preferences->saveString("artworkSkinManifest", "/nowhere/at/all/skin.json").wasOk());
    auto editor = open(preferences);
    EXPECT_TRUE(editor->presentation().notice.startsWith(
        "Saved artwork unavailable. Bundled artwork is active. Choose artwork in Settings. "));
    // The prefix checked above is 82 characters long with its last space, so a length over 84
    // means that at least three characters of the loader's reason follow it.
    EXPECT_GT(editor->presentation().notice.length(), 84);
}

TEST_F(EditorWindow, KeepsItsTwoPreferencesInTheConfigurationFolder)
{
    {
        // This editor is destroyed at the end of the scope, so the checks after it rest on the
        // settings file and not on a live editor.
        auto editor = open(store());
        EXPECT_FALSE(editor->reducedMotion());
        editor->chooseReducedMotion(true);
        editor->chooseInterfaceSounds(false);
        EXPECT_FALSE(processor->interfaceSounds.load());
    }
    const auto file =
        juce::File(juce::String((home.config() / "OvelkinStudios" / "Pomwick Tumblet.settings").string()));
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("reducedMotion"));

    // Put back to true by hand, so that the false read after reopening can only come from the
    // stored preference and not from the value the first editor left behind.
    processor->interfaceSounds = true;
    auto reopened = open(store());
    EXPECT_TRUE(reopened->reducedMotion());
    EXPECT_FALSE(processor->interfaceSounds.load());

    // Without a store nothing is read: the processor's flag keeps its value.
    processor->interfaceSounds = true;
    auto bare = open();
    EXPECT_FALSE(bare->reducedMotion());
    EXPECT_TRUE(processor->interfaceSounds.load());
}

TEST_F(EditorWindow, ClosingEndsTheNotesItsKeysHoldOnce)
{
    auto editor = open();
    keysDown()[65] = true; // A plays 48
    EXPECT_TRUE(editor->keyStateChanged(true));
    pump();
    EXPECT_EQ(processor->frame().held, 1);
    editor.reset();
    pump();
    EXPECT_EQ(processor->frame().held, 0);

    // A note another source still holds keeps sounding.
    editor = open();
    editor->keyStateChanged(true);
    // Note 48 now has two holds, the computer key's and this one, and 50 has one. The frame counts
    // notes and not holds, so it shows 2. Closing lets go of the key's hold alone, which leaves 48
    // and 50 sounding.
    editor->noteHolds().hold(48, 0.5f);
    editor->noteHolds().hold(50, 0.5f);
    pump();
    EXPECT_EQ(processor->frame().held, 2);
    editor.reset();
    pump();
    EXPECT_EQ(processor->frame().held, 2);
}

TEST_F(EditorWindow, ButtonsDoNotTakeTheKeyboardFocusWhenClicked)
{
    auto editor = open();
    int buttons = 0;
    // A std::function because the walk calls itself for the children. It goes through hidden
    // components too, so buttons in closed panels are checked as well.
    std::function<void(juce::Component&)> visit = [&](juce::Component& c)
    {
        if (auto* b = dynamic_cast<juce::Button*>(&c))
        {
            ++buttons;
            EXPECT_FALSE(b->getMouseClickGrabsKeyboardFocus()) << b->getComponentID();
        }
        for (auto* child : c.getChildren())
            visit(*child);
    };
    visit(*editor);
    // Without this the test would pass on an editor in which the walk found no button at all.
    EXPECT_GE(buttons, 1);

    // An effect module card keeps taking the focus.
    juce::Component root;
    juce::TextButton plain, card;
    // The property has to be set before releaseClickFocus runs, since that call reads it to decide
    // which buttons to leave alone.
    card.getProperties().set(pomwick::ui::keepsClickFocusProperty, true);
    root.addAndMakeVisible(plain);
    root.addAndMakeVisible(card);
    pomwick::ui::releaseClickFocus(root);
    EXPECT_FALSE(plain.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE(card.getMouseClickGrabsKeyboardFocus());
}
} // namespace

namespace
{
// Counts the pixels of an area whose red, green and blue each lie within the tolerance of the
// wanted colour. The right and bottom edges are outside. For a wanted red of 47 and a tolerance of
// 28, reds from 19 to 75 pass.
int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour want, int tolerance)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            n += std::abs(c.getRed() - want.getRed()) <= tolerance &&
                         std::abs(c.getGreen() - want.getGreen()) <= tolerance &&
                         std::abs(c.getBlue() - want.getBlue()) <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

// The whole window at 1x and 2x, as the software renderer draws it: the slate, the header's title
// and its small print in place at both densities. With POMWICK_SCREENSHOT_DIR set the pictures are
// kept there to be looked at.
TEST_F(EditorWindow, PaintsTheSceneAtOneAndTwiceThePixelDensity)
{
    auto editor = open();
    editor->setArtworkNotice(
        "Saved artwork path is invalid. Bundled artwork is active. Choose artwork in Settings.");
    editor->advancePresentation(1.0f / 60.0f);
    for (const int scale : {1, 2})
    {
        // The bounds stay in editor units and the last argument multiplies the pixels, so the
        // picture is 1180 wide at 1x and 2360 at 2x.
        const auto shot =
            editor->createComponentSnapshot(editor->getLocalBounds(), true, static_cast<float>(scale));
        ASSERT_EQ(shot.getWidth(), 1180 * scale);
        if (const char* folder = std::getenv("POMWICK_SCREENSHOT_DIR"))
        {
            juce::FileOutputStream out(
                juce::File(folder).getChildFile("editor-" + juce::String(scale) + "x.png"));
            // A JUCE file stream opens an existing file at its end. Going back to 0 and truncating
            // replaces an older picture instead of appending to it.
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
        // Turns editor units into picture pixels: the board sample {1056, 168, 58, 40} becomes
        // {2112, 336, 116, 80} at 2x.
        const auto at = [scale](juce::Rectangle<int> r) { return r * scale; };
        const auto board = at({1056, 168, 58, 40});
        // More than half of the sample has to be slate, 1160 of 2320 pixels at 1x, which leaves
        // room for chalk marks on it.
        EXPECT_GT(countNear(shot, board, juce::Colour(0xff2f5a4e), 28),
                  board.getWidth() * board.getHeight() / 2)
            << scale;
        // Ink covers an area, so the least count grows with the square of the scale: 300 pixels at
        // 1x and 1200 at 2x.
        EXPECT_GT(countNear(shot, at({36, 18, 360, 60}), pomwick::ui::PaperStyle::ink, 40),
                  300 * scale * scale)
            << scale;
        // The notice line in small print under the title row.
        EXPECT_GT(countNear(shot, at({360, 76, 440, 22}), pomwick::ui::PaperStyle::muted, 40),
                  60 * scale * scale)
            << scale;
    }
}
} // namespace
