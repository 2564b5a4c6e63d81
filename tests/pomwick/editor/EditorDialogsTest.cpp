// The editor's dialogs (the preset name, "Replace preset?" and "Replace file?"), shown inside the
// editor and answered by ending their modal state or through the keys, and its file chooser window.
// Alert windows lay themselves out against the screen, so these run with a display.
#include "MenusFixture.h"

#include "pomwick/editor/HeaderFeedback.h"

namespace
{
using EditorDialogs = MenusFixture;

TEST_F(EditorDialogs, PresetNamesCompareWithoutCaseAndReplaceLeavesOneFile)
{
    menus().savePresetNamed("  bass ", false);
    EXPECT_EQ(menus().questionWindow, nullptr);
    const auto folder = userFolder().getChildFile("My sounds");
    ASSERT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    menus().savePresetNamed("Bass", false);
    auto* dialog = menus().questionWindow.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Replace preset?");
    EXPECT_TRUE(dialog->isCurrentlyModal());
    answer(0);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    processor->parameter("texture", 77.0f);
    menus().savePresetNamed("Bass", false);
    answer(1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1) << "one file for bass and Bass";
    EXPECT_TRUE(menus().presetSaveMessage.isEmpty());

    // A refused name shows its sentence; the next good save clears it.
    menus().savePresetNamed("   ", false);
    EXPECT_FALSE(notice().isEmpty());
    EXPECT_EQ(menus().presetSaveMessage, notice());
    // The next good save takes the refusal away: the notice says what was saved instead.
    menus().savePresetNamed("Other", false);
    EXPECT_EQ(notice(), "Preset saved: Other");
}

TEST_F(EditorDialogs, TheNameDialogSavesOnlyOnSave)
{
    menus().askPresetName();
    auto* dialog = menus().questionWindow.get();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParentComponent(), editor.get());
    EXPECT_EQ(&dialog->getLookAndFeel(), &pomwick::ui::drawerLook());
    dialog->getTextEditor("name")->setText("  Night  ");
    menus().askPresetName();
    EXPECT_EQ(menus().questionWindow.get(), dialog) << "a visible dialog is not replaced";
    answer(1);
    EXPECT_TRUE(userFolder().getChildFile("My sounds/Night.ovpreset.json").existsAsFile());

    menus().askPresetName();
    menus().questionWindow->getTextEditor("name")->setText("Never");
    answer(0);
    EXPECT_FALSE(userFolder().getChildFile("My sounds/Never.ovpreset.json").exists());
}

TEST_F(EditorDialogs, PatchFilesKeepTheirDotsAndAskBeforeReplacing)
{
    const juce::File dir(juce::String(home.root().string()));
    menus().files.complete(true, true, dir.getChildFile("Bass 1.1"));
    const auto first = dir.getChildFile("Bass 1.1.pomwicktumblet");
    ASSERT_TRUE(first.existsAsFile());
    menus().files.complete(true, true, dir.getChildFile("Bass 1.2"));
    EXPECT_TRUE(dir.getChildFile("Bass 1.2.pomwicktumblet").existsAsFile());

    juce::MemoryBlock written;
    ASSERT_TRUE(first.loadFileAsData(written));
    processor->parameter("texture", 91.0f);
    menus().files.complete(true, true, dir.getChildFile("Bass 1.1"));
    juce::MemoryBlock unchanged;
    first.loadFileAsData(unchanged);
    EXPECT_EQ(unchanged, written) << "nothing is replaced before the answer";
    EXPECT_EQ(menus().questionWindow->getName(), "Replace file?");
    answer(0);
    juce::MemoryBlock kept;
    first.loadFileAsData(kept);
    EXPECT_EQ(kept, written);
    menus().files.complete(true, true, first);
    answer(1);
    juce::MemoryBlock replaced;
    first.loadFileAsData(replaced);
    EXPECT_NE(replaced, written);

    // Open, then save again: the same bytes.
    menus().files.complete(false, true, first);
    menus().files.complete(true, true, dir.getChildFile("Again"));
    juce::MemoryBlock again;
    dir.getChildFile("Again.pomwicktumblet").loadFileAsData(again);
    EXPECT_EQ(again, replaced);
}

// The first component of type T in `root`'s tree.
template<typename T>
T* findIn(juce::Component& root)
{
    if (auto* found = dynamic_cast<T*>(&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findIn<T>(*child))
            return found;
    return nullptr;
}

TEST_F(EditorDialogs, FileChoosersOpenWhereTheLastFileOfTheirKindCameFrom)
{
    const juce::File root(juce::String(home.root().string()));
    const auto music = root.getChildFile("Music"), documents = root.getChildFile("Documents");
    const auto kicks = root.getChildFile("samples/kicks"), patches = root.getChildFile("patches");
    const auto startsIn = [this](bool patch) { return menus().files.startFolder(patch); };
    EXPECT_EQ(startsIn(false), root) << "no Music folder: home";
    EXPECT_EQ(startsIn(true), root) << "no Documents folder: home";
    ASSERT_TRUE(music.createDirectory() && documents.createDirectory());
    EXPECT_EQ(startsIn(false), music);
    EXPECT_EQ(startsIn(true), documents);

    ASSERT_TRUE(kicks.createDirectory() && patches.createDirectory());
    menus().files.complete(false, false, kicks.getChildFile("none.wav"));
    for (int i = 0; i < 20000 && processor->importing(); ++i)
        juce::Thread::sleep(1);
    EXPECT_EQ(startsIn(false), kicks) << "a refused sound still says where the user looks for sounds";
    EXPECT_EQ(startsIn(true), documents) << "sounds and patches are remembered apart";
    menus().files.complete(true, true, patches.getChildFile("Mine"));
    EXPECT_EQ(startsIn(true), patches);

    // Kept in the editor preferences: the next editor opens there too.
    editor.reset();
    editor = open(store());
    EXPECT_EQ(startsIn(false), kicks);
    EXPECT_EQ(startsIn(true), patches);
    ASSERT_TRUE(kicks.deleteRecursively());
    EXPECT_EQ(startsIn(false), music) << "a remembered folder that is gone";
}

TEST_F(EditorDialogs, TheFileChooserIsOnPaperInItsFolder)
{
    const juce::File root(juce::String(home.root().string()));
    const auto music = root.getChildFile("Music");
    ASSERT_TRUE(music.createDirectory());
    ASSERT_TRUE(music.getChildFile("tick.wav").replaceWithText("x"));
    menus().files.choose(false, false);
    juce::FileChooserDialogBox* box = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents() && box == nullptr; ++i)
        box = dynamic_cast<juce::FileChooserDialogBox*>(juce::Desktop::getInstance().getComponent(i));
    ASSERT_NE(box, nullptr) << "no chooser window";
    EXPECT_TRUE(box->isCurrentlyModal(false));
    EXPECT_EQ(box->getName(), "Add a sound to the drawer");
    auto* browser = findIn<juce::FileBrowserComponent>(*box);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getRoot(), music);

    keepPictures(*box, "file-chooser");
    const auto picture = box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f);
    // Paper around the list and on the buttons, ink for the text: no stock dark grey.
    const auto paperish = [](juce::Colour c) { return c.getBrightness() > 0.85f; };
    int light = 0, dark = 0;
    for (int y = 0; y < picture.getHeight(); y += 2)
        for (int x = 0; x < picture.getWidth(); x += 2)
            (paperish(picture.getPixelAt(x, y)) ? light : dark) += 1;
    EXPECT_GT(light, 8 * dark) << "the chooser is not on paper";
    box->exitModalState(0);
}

// The editor in a window of its own on the display, so that its dialogs take the keyboard as they do
// in the application: keys go to the focused component, then up its parents.
class EditorOnScreen : public MenusFixture
{
protected:
    void SetUp() override
    {
        editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible(true);
        editor->grabKeyboardFocus();
        ASSERT_TRUE(editor->hasKeyboardFocus(true)) << "no display";
    }

    void TearDown() override { editor->removeFromDesktop(); }

    bool press(const juce::KeyPress& key) { return editor->getPeer()->handleKeyPress(key); }

    void type(const juce::String& text)
    {
        for (const auto c : text)
            press(juce::KeyPress(static_cast<int>(c), {}, c));
    }

    juce::Button* button(const juce::String& text) const
    {
        for (auto* child : menus().questionWindow->getChildren())
            if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getButtonText() == text)
                return b;
        return nullptr;
    }

    pomwick::ui::EditorMenus& menus() const { return editor->menus(); }

    void keep(const juce::String& name) const { keepPictures(*editor, name); }

    bool closed() const
    {
        return pumpMessagesUntil([this] { return !menus().questionWindow->isVisible(); }, 2000);
    }
};

const juce::KeyPress tabKey(juce::KeyPress::tabKey);
const juce::KeyPress shiftTabKey(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);

TEST_F(EditorOnScreen, TheNameDialogOpensWithTheCaretInItsFieldAndReturnSavesTheTypedName)
{
    menus().askPresetName();
    auto* field = menus().questionWindow->getTextEditor("name");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasKeyboardFocus(false)) << "no caret in the name field";
    EXPECT_TRUE(field->isCaretVisible());

    type("night owl");
    EXPECT_EQ(field->getText(), "night owl") << "the typed letters did not reach the field";
    keep("save-preset-typed");
    // The playing keys start no note while the dialog takes the keys.
    EXPECT_EQ(editor->noteHolds().count(editor->noteHolds().keyNote(0)), 0u);

    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(closed());
    EXPECT_TRUE(userFolder().getChildFile("My sounds/night owl.ovpreset.json").existsAsFile());
    // (What the notice then shows is the status tests' concern: here the editor's timer, held up
    // while the test ran, may have ended it by the first frame the messages let through.)
    EXPECT_EQ(processor->observation().status, "Preset saved: night owl");
}

// "Save preset..." is chosen in the presets menu, whose window has the keyboard while the dialog
// opens; the editor's window, given the focus back, hands it to the control that had it before the
// menu. The dialog takes it back: the typed name still goes to its field.
TEST_F(EditorOnScreen, TheFieldKeepsTheCaretWhenTheWindowGetsTheFocusBackFromTheMenu)
{
    auto* peer = editor->getPeer();
    peer->handleFocusLoss();
    menus().askPresetName();
    peer->handleFocusGain();
    auto* field = menus().questionWindow->getTextEditor("name");
    EXPECT_TRUE(pumpMessagesUntil([&] { return field->hasKeyboardFocus(false); }, 2000));
    type("owl");
    EXPECT_EQ(field->getText(), "owl");
}

TEST_F(EditorOnScreen, TabMovesBetweenTheFieldAndTheButtonsAndEscapeCancels)
{
    menus().askPresetName();
    auto* field = menus().questionWindow->getTextEditor("name");
    auto* save = button("Save");
    auto* cancel = button("Cancel");
    ASSERT_TRUE(field != nullptr && save != nullptr && cancel != nullptr);

    const std::vector<std::pair<juce::KeyPress, juce::Component*>> steps{
        {tabKey, save},        {tabKey, cancel},    {tabKey, field},
        {shiftTabKey, cancel}, {shiftTabKey, save}, {shiftTabKey, field}};
    const auto unfocused = save->createComponentSnapshot(save->getLocalBounds());
    for (const auto& [key, focused] : steps)
    {
        EXPECT_TRUE(press(key));
        EXPECT_TRUE(focused->hasKeyboardFocus(false))
            << "after " << key.getTextDescription() << " the focus is not on " << focused->getName();
        if (focused == save)
        {
            keep("save-preset-tab-on-save");
            int changed = 0;
            const auto ringed = save->createComponentSnapshot(save->getLocalBounds());
            for (int y = 0; y < ringed.getHeight(); ++y)
                for (int x = 0; x < ringed.getWidth(); ++x)
                    changed += ringed.getPixelAt(x, y) != unfocused.getPixelAt(x, y) ? 1 : 0;
            EXPECT_GT(changed, ringed.getWidth()) << "the focused button looks as it did without the focus";
        }
    }
    type("gone");
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::escapeKey)));
    ASSERT_TRUE(closed());
    EXPECT_FALSE(userFolder().getChildFile("My sounds/gone.ovpreset.json").exists());
    EXPECT_TRUE(editor->hasKeyboardFocus(true)) << "the keys go back to the editor";
}

// The balance's typed entry, the other text field of the editor: the caret in it at once, typed
// digits there, Return commits and Escape cancels; the stage leaves its place to it.
TEST_F(EditorOnScreen, TheBalanceEntryTakesTheKeysAndTheStageLeavesItUncovered)
{
    setWaveLayer(true);
    auto& readout = editor->balanceReadout();
    auto& entry = readout.exactEditor();
    const auto uncovered = [&]
    {
        return editor->stage().controlOverlays().containsRectangle(
            editor->stage().getLocalArea(editor.get(), readout.getBounds()));
    };
    const float before = processor->parameter("balance");

    editor->performSceneAction(pomwick::ui::SceneAction::objectWave);
    ASSERT_TRUE(readout.isVisible());
    EXPECT_TRUE(entry.hasKeyboardFocus(false));
    EXPECT_TRUE(uncovered()) << "the stage covers the entry";
    type("30");
    keep("balance-entry-typed");
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(readout.isVisible());
    EXPECT_NEAR(processor->parameter("balance"), 0.30f, 0.005f);
    EXPECT_FALSE(editor->stage().controlOverlays().intersectsRectangle(
        editor->stage().getLocalArea(editor.get(), readout.getBounds())))
        << "the hole stays after the entry closed";

    editor->performSceneAction(pomwick::ui::SceneAction::objectWave);
    type("90");
    EXPECT_TRUE(press(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(readout.isVisible());
    EXPECT_NEAR(processor->parameter("balance"), 0.30f, 0.005f);
    EXPECT_NE(before, processor->parameter("balance"));
}

TEST_F(EditorOnScreen, ANoticeCutShortShowsWholeInItsTooltipForAsLongAsItShows)
{
    const juce::String whole =
        "Saved artwork unavailable. Bundled artwork is active. Choose artwork in Settings. "
        "The folder /home/someone/artwork/leaves has no manifest.json in it.";
    ASSERT_TRUE(pomwick::ui::HeaderFeedback::cut(whole));
    const auto line = editor->sceneAreaInEditor(pomwick::ui::HeaderFeedback::backing(whole));
    const auto pointAt = [this](juce::Point<int> p)
    { juce::Desktop::getInstance().setMousePosition(editor->localPointToGlobal(p)); };
    editor->helpHub()->isForeground = [] { return true; };
    const auto tip = [this] { return editor->helpHub()->getTipFor(*editor); };

    // (The notice is set after each wait for the pointer: the frames that the waits let through
    // count the time the test held them up, which may end a notice set before.)
    pointAt(line.getCentre());
    ASSERT_TRUE(pumpMessagesUntil([&] { return editor->getMouseXYRelative() == line.getCentre(); }, 2000))
        << "the pointer cannot be moved on this display";
    editor->setArtworkNotice(whole);
    editor->advancePresentation(0.0f); // the header's picture with the notice
    keep("notice-cut-editor");
    EXPECT_EQ(tip(), whole);
    pointAt(line.getTopLeft() + juce::Point<int>(0, -12));
    pumpMessagesUntil([&] { return !line.contains(editor->getMouseXYRelative()); }, 2000);
    editor->setArtworkNotice(whole);
    EXPECT_NE(tip(), whole) << "only over the notice";
    pointAt(line.getCentre());
    pumpMessagesUntil([&] { return line.contains(editor->getMouseXYRelative()); }, 2000);
    editor->setArtworkNotice(whole);
    editor->advancePresentation(7.0f);
    EXPECT_EQ(tip(), whole) << "still showing";
    editor->advancePresentation(1.5f);
    EXPECT_NE(tip(), whole) << "gone with the notice";

    // A notice that fits needs no tip.
    editor->setArtworkNotice("Artwork was not changed.");
    EXPECT_NE(tip(), "Artwork was not changed.");
}

} // namespace
