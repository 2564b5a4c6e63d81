// The audition keyboard in a window of its own: a note its state turns on or off (a computer key,
// a press) is drawn soon after, and the keyboard keeps no timer of its own running to see it.
#include "../../ovk/trevane/MessagePump.h"
#include "SoundEditorFixture.h"

#include "pomwick/soundeditor/PerformanceKeyboard.h"

#include <gtest/gtest.h>

#include <map>

namespace keyboard_on_display_test
{
// The keyboard, noting how each painted white key was drawn.
class DrawnKeyboard : public pomwick::ui::PerformanceKeyboard
{
public:
    using PerformanceKeyboard::PerformanceKeyboard;

    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour line, juce::Colour text) override
    {
        drawnDown[note] = isDown;
        PerformanceKeyboard::drawWhiteNote(note, g, area, isDown, isOver, line, text);
    }

    std::map<int, bool> drawnDown;
};

using KeyboardOnDisplay = SoundEditorFixture;
using pomwick::ui::PerformanceKeyboard;

TEST_F(KeyboardOnDisplay, ANoteOfItsStateIsDrawnWithoutATimer)
{
    juce::MidiKeyboardState state;
    DrawnKeyboard keyboard(state, editor);
    keyboard.setBounds(40, 40, 1080, 72);
    keyboard.addToDesktop(0);
    keyboard.setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return keyboard.drawnDown.count(60) > 0; }, 10000))
        << "the keyboard was never painted";
    EXPECT_FALSE(keyboard.redrawsOnATimer());

    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on ? "note on" : "note off");
        if (on)
            state.noteOn(PerformanceKeyboard::channel, 60, 0.8f);
        else
            state.noteOff(PerformanceKeyboard::channel, 60, 0.0f);
        EXPECT_TRUE(pumpMessagesUntil([&] { return keyboard.drawnDown[60] == on; }, 5000));
    }
    EXPECT_FALSE(keyboard.redrawsOnATimer());
    keyboard.removeFromDesktop();
}
} // namespace keyboard_on_display_test
