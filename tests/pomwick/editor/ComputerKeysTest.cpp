/*
 * Plays the editor's computer keys through a shared fixture and checks which notes are held, which
 * voices sound and which key presses the editor claims. press and lift move a key and tell the
 * editor, while down() is the set of keys that are down, edited directly where a change should go
 * unnoticed. holds can be read straight after a change, but the voices are read after pump has run
 * the processor. Notes start and stop on changes of key state; keyPressed claims keys and runs
 * commands such as stop, undo and Escape.
 */
#include "KeysFixture.h"

#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/model/ParameterTables.h"

using pomwick::ui::ComputerKeys;

namespace
{
using ComputerKeysTest = KeysFixture;

// The key code and the text character are the same here, as for a plain letter; presses with Ctrl
// are built by hand because their text differs.
juce::KeyPress letter(char c, juce::ModifierKeys mods = {})
{
    return {static_cast<int>(c), mods, static_cast<juce::juce_wchar>(c)};
}

// Ctrl+Z as X11 delivers it: the text character is the control character 0x1A, the key code the
// letter (upper case with Shift).
juce::KeyPress controlZ(bool shift)
{
    const auto mods =
        shift ? juce::ModifierKeys(juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier)
              : juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    return {shift ? 'Z' : 'z', mods, static_cast<juce::juce_wchar>(0x1a)};
}
} // namespace

TEST_F(ComputerKeysTest, HomeRowKeysPlayEightSemitonesAtTheirVelocity)
{
    EXPECT_TRUE(press('a'));
    // The keys count up in semitones from 48 in the order of the row, so A, D and G, at places 0,
    // 2 and 4, play 48, 50 and 52.
    EXPECT_TRUE(press('d'));
    EXPECT_TRUE(press('g'));
    const auto f = pump();
    EXPECT_EQ(f.held, 3);
    for (const int note : {48, 50, 52})
    {
        EXPECT_TRUE(sounds(f, note)) << note;
        EXPECT_FLOAT_EQ(velocityOf(note), 0.85f) << note;
    }
    EXPECT_FALSE(press('d')) << "a key already playing does not restrike";

    lift('a');
    lift('d');
    lift('g');
    EXPECT_EQ(pump().held, 0);
    for (const int note : {48, 50, 52})
        EXPECT_EQ(holds.count(note), 0u);

    // Every key in order plays base + its index.
    const std::string row = "asdfghjk";
    // The keys stay down through the loop, which is why eight notes are held at the end, 48 to 55.
    // The keyCodes table must keep the order of this row, as a key's index decides its note.
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        press(row[i]);
        EXPECT_EQ(holds.keyNote(static_cast<int>(i)), 48 + static_cast<int>(i)) << row[i];
        EXPECT_EQ(pomwick::ui::NoteHolds::keyCodes[i], code(row[i]));
    }
    EXPECT_EQ(pump().held, 8);
}

TEST_F(ComputerKeysTest, SpaceStopsEverythingAndHeldKeysDoNotRestart)
{
    press('a');
    holds.hold(60, 0.5f); // the on-screen keyboard holds another note
    EXPECT_EQ(pump().held, 2);

    EXPECT_TRUE(keys.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(holds.count(48), 0u);
    EXPECT_EQ(holds.count(60), 0u);
    EXPECT_EQ(pump().held, 0);

    press('d'); // A is still down: it does not start again
    auto f = pump();
    EXPECT_EQ(heldVoices(48), 0);
    EXPECT_EQ(heldVoices(50), 1);

    lift('a'); // its release finds nothing held
    EXPECT_EQ(holds.count(48), 0u);
    // Read after A is released, so that a change in the number can only come from the press that
    // follows.
    const auto starts = pump().starts;
    press('a');
    f = pump();
    EXPECT_NE(f.starts, starts) << "pressing A again starts 48 anew";
    EXPECT_EQ(heldVoices(48), 1);
}

TEST_F(ComputerKeysTest, AKeyAndTheScreenKeyboardShareOneNote)
{
    // The note has two holders from here on. The first starts it, the second adds no note-on, and
    // it ends only when both have let go, in either order.
    holds.hold(48, 0.6f);
    pump();
    const auto starts = processor->frame().starts;
    press('a');
    EXPECT_EQ(pump().starts, starts) << "one note-on only";
    EXPECT_EQ(heldVoices(48), 1);

    lift('a');
    pump();
    EXPECT_EQ(heldVoices(48), 1) << "the screen keyboard still holds it";
    holds.release(48);
    pump();
    EXPECT_EQ(heldVoices(48), 0);
}

TEST_F(ComputerKeysTest, KeysReleasedUnseenStopAtTheNextFrame)
{
    press('a');
    press('s');
    down().erase(code('a'));  // let go while another window had the focus
    down().insert(code('f')); // and a key pressed there never starts
    // The first call finds A gone and reports a change; the second has nothing left to do. It only
    // stops notes here, so F, the key at place 3, stays silent although it is down.
    EXPECT_TRUE(holds.reconcileKeyboard(false));
    EXPECT_FALSE(holds.reconcileKeyboard(false));
    const auto f = pump();
    EXPECT_EQ(f.held, 1);
    EXPECT_EQ(heldVoices(49), 1);
    EXPECT_EQ(holds.keyNote(3), -1);
}

TEST_F(ComputerKeysTest, FocusLossReleasesEveryKeyNote)
{
    // Note 50 is held from the screen and by D as well, so releaseAll must give up the key's share
    // without ending the note.
    holds.hold(50, 0.5f);
    press('a');
    press('d');
    pump();
    keys.releaseAll();
    pump();
    EXPECT_EQ(heldVoices(48), 0);
    EXPECT_EQ(heldVoices(50), 1) << "the screen keyboard's hold stays";
    EXPECT_EQ(holds.keyNote(0), -1);
    EXPECT_EQ(holds.keyNote(2), -1);
}

TEST_F(ComputerKeysTest, WhichKeysAreTaken)
{
    const juce::ModifierKeys command(juce::ModifierKeys::commandModifier);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    // The modifier rows use keys that play when pressed alone or belong to other shortcuts, and
    // all of them must be left for others to handle.
    const struct
    {
        juce::KeyPress key;
        bool taken;
        const char* what;
    } cases[] = {
        {letter('a'), true, "a"},
        {letter('k'), true, "k"},
        {letter('j'), true, "j"},
        {letter('q'), false, "q"},
        {letter('l'), false, "l"},
        {{'A', shift, 'A'}, false, "Shift+A"},
        {{'a', command, 1}, false, "Ctrl+A"},
        {{'x', command, 0x18}, false, "Ctrl+X"},
        {juce::KeyPress(juce::KeyPress::escapeKey), false, "Escape with no pad drag"},
        {juce::KeyPress(juce::KeyPress::tabKey), false, "Tab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys.keyPressed(c.key), c.taken) << c.what;
    // A is in the set of keys down, but no change of key state was reported, so the presses above
    // have only been claimed.
    down().insert(code('a'));
    EXPECT_EQ(pump().voices, 0) << "a key press never starts a note";
}

TEST_F(ComputerKeysTest, CommandZUndoesAndWithShiftRedoes)
{
    const auto* id = pomwick::control::row(pomwick::control::Id::sketchAmount).id;
    // Begin, preview and commit make a single step, so one undo empties the history and brings
    // back 0.25, the value before the edit.
    const auto edit = processor->beginUiEdit();
    processor->previewUiParameter(edit, id, 0.7f);
    processor->commitUiEdit(edit);
    ASSERT_TRUE(processor->canUndo());

    EXPECT_TRUE(keys.keyPressed(controlZ(false)));
    EXPECT_FALSE(processor->canUndo());
    EXPECT_TRUE(processor->canRedo());
    EXPECT_NEAR(processor->parameter(id), 0.25f, 1e-6f);

    EXPECT_TRUE(keys.keyPressed(controlZ(true)));
    EXPECT_TRUE(processor->canUndo());
    EXPECT_NEAR(processor->parameter(id), 0.7f, 1e-6f);
}

TEST_F(ComputerKeysTest, EscapeEndsAPadDrag)
{
    bool playing = true;
    int ended = 0;
    // Escape is claimed only while xyActive says so. The end callback clears the flag, so the
    // second Escape is passed on and does not end the drag twice.
    keys.editor.xyActive = [&] { return playing; };
    keys.editor.endXyDrag = [&]
    {
        ++ended;
        playing = false;
    };
    EXPECT_TRUE(keys.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(keys.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(ended, 1);
}

TEST_F(ComputerKeysTest, AnAlertWindowStopsNewNotesUntilItIsHidden)
{
    bool alert = false;
    keys.editor.alertShown = [&] { return alert; };
    press('a');
    alert = true;
    // S goes down under the alert and gets no note, but it stays in the set of keys down.
    press('s');
    EXPECT_EQ(holds.keyNote(1), -1);
    EXPECT_TRUE(keys.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(holds.count(48), 1u) << "under an alert every key is swallowed, Space included";
    lift('a');
    EXPECT_EQ(holds.count(48), 0u) << "releases still stop";
    alert = false;
    // Any key change starts the playing keys that are down and have not yet had a note, so D
    // brings S with it. A key silenced by Space differs: it stays quiet until it is pressed again.
    press('d');
    EXPECT_EQ(holds.keyNote(1), 49) << "S, still down, starts with the next key change";
    EXPECT_EQ(holds.keyNote(2), 50);
}

TEST_F(ComputerKeysTest, TheAboutCardTakesEveryKey)
{
    juce::Component card;
    juce::TextButton first, second;
    card.addAndMakeVisible(first);
    card.addAndMakeVisible(second);
    bool shown = false;
    int closed = 0;
    keys.editor.aboutCard = [&]() -> juce::Component* { return shown ? &card : nullptr; };
    keys.editor.closeAbout = [&] { ++closed; };

    press('a');
    shown = true;
    press('s');
    EXPECT_EQ(holds.keyNote(1), -1) << "no key starts under the card";
    lift('a');
    EXPECT_EQ(holds.keyNote(0), -1) << "a key already playing stops when released";

    // Q plays nothing and is passed on at other times, but under the card it is swallowed too. Of
    // the three presses only Escape closes the card.
    EXPECT_TRUE(keys.keyPressed(letter('q')));
    EXPECT_TRUE(keys.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(keys.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(closed, 1);
}

// Typing into a text field: the field takes each key press, but passes key releases on to its
// parents, where the editor would start a note for every playing key still down.
TEST_F(ComputerKeysTest, TypingIntoATextFieldStartsNoNote)
{
    // Stands in for the editor window: it hands on both kinds of key event, including the state
    // changes that the text field lets through to its parents.
    struct Editor : juce::Component
    {
        explicit Editor(ComputerKeys& k) : keys(k) {}
        bool keyPressed(const juce::KeyPress& key) override { return keys.keyPressed(key); }
        bool keyStateChanged(bool isDown) override { return keys.keyStateChanged(isDown); }
        ComputerKeys& keys;
    } window(keys);
    pomwick::ui::ParameterReadout balance(*processor, pomwick::control::row(pomwick::control::Id::balance).id,
                                          "Object / Wave", {}, 1.0);
    window.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(balance);
    window.setBounds(0, 0, 300, 100);
    balance.setBounds(10, 10, 200, 30);
    // The key events are sent through the window's peer, which exists only once the window is on
    // the desktop.
    window.addToDesktop(0);
    window.setVisible(true);
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);

    down().insert(code('a')); // A went down while the entry had no focus yet
    balance.beginText();
    ASSERT_TRUE(ComputerKeys::textEditorHasFocus());
    balance.exactEditor().setText({});
    // J is a playing key and O and B are not, while A stays down throughout. Each release reaches
    // the window, so without the check for text focus the first one would start A's note.
    for (const char c : std::string("obj"))
    {
        down().insert(code(c));
        peer->handleKeyUpOrDown(true);
        peer->handleKeyPress(c, static_cast<juce::juce_wchar>(c));
        down().erase(code(c));
        peer->handleKeyUpOrDown(false);
    }
    EXPECT_EQ(balance.exactEditor().getText(), "obj");
    EXPECT_EQ(holds.keyNote(0), -1);
    EXPECT_EQ(pump().voices, 0);

    // Once the entry is gone the keys play again.
    balance.cancel();
    // The focus must return to the window before the next event, or the key change would not reach
    // the editor.
    window.grabKeyboardFocus();
    ASSERT_FALSE(ComputerKeys::textEditorHasFocus());
    // A has been down all along, so any key change, even a release, now starts its note at 48.
    peer->handleKeyUpOrDown(false);
    EXPECT_EQ(holds.keyNote(0), 48);
    window.removeFromDesktop();
}
