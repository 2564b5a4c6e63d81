/*
 * Plays the same notes from the computer keys and from the sound editor's on-screen keyboard,
 * which share one set of hold counts, so a note sounds until both have let go. Mouse events are
 * made by hand and given straight to the keyboard, while computer keys go through the fixture's
 * key poll. Either way a note is heard only after the next audio block, so the tests pump before
 * they look at the voices.
 */
#include "KeysFixture.h"

#include "pomwick/editor/SoundEditorBridge.h"
#include "pomwick/soundeditor/SoundEditorLayer.h"

namespace
{
// The computer keys and the sound editor layer's on-screen keyboard over one set of hold counts and
// a real processor.
class PlayingTogether : public KeysFixture
{
protected:
    // The editor's key listener: the computer keys.
    struct Listener : juce::KeyListener
    {
        explicit Listener(pomwick::ui::ComputerKeys& k) : keys(k) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component*) override { return keys.keyPressed(key); }
        bool keyStateChanged(bool isDown, juce::Component*) override { return keys.keyStateChanged(isDown); }
        pomwick::ui::ComputerKeys& keys;
    };

    PlayingTogether()
    {
        bridge.rowChanged = [this](int height) { rows.push_back(height); };
        layer.setBounds(0, 0, 1180, 718);
    }

    juce::MouseEvent at(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
    {
        // One millisecond later for every event, so no two carry the same time.
        const auto now = juce::Time(++tick);
        return {juce::Desktop::getInstance().getMainMouseSource(),
                p,
                mods,
                1.0f,
                0.0f,
                0.0f,
                0.0f,
                0.0f,
                &c,
                &c,
                now,
                p,
                now,
                1,
                false};
    }
    void pressScreenKey(int note)
    {
        // The height within the key sets the velocity: 60 pixels down gives the 60 / 72 expected
        // further below.
        auto& k = layer.performanceKeyboard();
        k.mouseDown(
            at(k, {k.getRectangleForKey(note).getCentreX(), 60.0f}, juce::ModifierKeys::leftButtonModifier));
    }
    void liftScreenKey()
    {
        auto& k = layer.performanceKeyboard();
        k.mouseUp(at(k, {0.0f, 0.0f}, {}));
    }

    // The order matters: the bridge refers to the listener and the layer to the bridge, so each
    // must be built after what it uses and is destroyed before it. The rows come before the bridge
    // because its callback writes to them.
    juce::int64 tick = juce::Time::currentTimeMillis();
    Listener listener{keys};
    std::vector<int> rows;
    pomwick::ui::SoundEditorBridge bridge{listener, holds};
    pomwick::ui::SoundEditorLayer layer{bridge, *processor};
};
} // namespace

TEST_F(PlayingTogether, AKeyAndAScreenKeySoundOneNoteUntilBothLetGo)
{
    // The key a plays note 48, the same note as the screen key pressed next.
    press('a');
    auto f = pump();
    const auto starts = f.starts;
    pressScreenKey(48);
    f = pump();
    EXPECT_EQ(f.starts, starts) << "one note-on for the two holds";
    EXPECT_EQ(heldVoices(48), 1);
    EXPECT_EQ(holds.count(48), 2u);

    lift('a');
    pump();
    EXPECT_EQ(heldVoices(48), 1) << "the screen key still holds it";
    liftScreenKey();
    pump();
    EXPECT_EQ(heldVoices(48), 0);

    // The other order: the screen key first, the computer key last.
    pressScreenKey(48);
    press('a');
    liftScreenKey();
    pump();
    EXPECT_EQ(heldVoices(48), 1);
    lift('a');
    pump();
    EXPECT_EQ(heldVoices(48), 0);
}

TEST_F(PlayingTogether, ScreenKeysPlayWithTheirVelocityAndStopWhenKeysGoOff)
{
    pressScreenKey(67);
    pump();
    EXPECT_NEAR(velocityOf(67), 60.0f / 72.0f, 1e-5f);
    ASSERT_TRUE(layer.keys().onClick != nullptr);
    // The state is set without a notification and the handler called by hand, so it runs once and
    // already finds the keys off.
    layer.keys().setToggleState(false, juce::dontSendNotification);
    layer.keys().onClick();
    pump();
    EXPECT_EQ(heldVoices(67), 0);
    EXPECT_EQ(rows, std::vector<int>{0});
    // With the keyboard row gone, a strip 44 high is still covered at the bottom: 674 + 44 = 718,
    // the layer's height.
    EXPECT_EQ(bridge.covered()[0], juce::Rectangle<int>(0, 674, 1180, 44));
}

TEST_F(PlayingTogether, ComputerKeysPlayWhileTheScreenKeyboardHasTheFocus)
{
    // Keyboard focus needs a real window, and its peer is then the way in for the key events.
    layer.addToDesktop(0);
    layer.setVisible(true);
    auto& keyboard = layer.performanceKeyboard();
    keyboard.grabKeyboardFocus();
    ASSERT_TRUE(keyboard.hasKeyboardFocus(false));
    auto* peer = layer.getPeer();
    ASSERT_NE(peer, nullptr);

    // The key must be down in the poll before the peer reports a change, since the event itself
    // does not say which key moved.
    down().insert(code('f'));
    peer->handleKeyUpOrDown(true);
    EXPECT_EQ(holds.keyNote(3), 51) << "through the key listener the keyboard was given";
    EXPECT_TRUE(peer->handleKeyPress(juce::KeyPress::spaceKey, ' '));
    // Space ends the hold although f is still down in the poll.
    EXPECT_EQ(holds.count(51), 0u);
    down().erase(code('f'));
    peer->handleKeyUpOrDown(false);
    EXPECT_EQ(holds.keyNote(3), -1);
    layer.removeFromDesktop();
}

TEST_F(PlayingTogether, SpaceStopsScreenNotesToo)
{
    pressScreenKey(60);
    pump();
    keys.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_EQ(pump().held, 0);
    liftScreenKey(); // its release finds nothing to release
    EXPECT_EQ(holds.count(60), 0u);
    // A release that had been counted below nothing would keep this press from starting the note.
    pressScreenKey(60);
    pump();
    EXPECT_EQ(heldVoices(60), 1) << "and the key plays again";
}
