#pragma once

#include "pomwick/soundeditor/PointerNotes.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace pomwick::ui
{
// The five-octave audition keyboard of the keyboard row (C2 to C7): each mouse or touch pointer holds
// at most one note, the press height sets the velocity (louder lower on the key) and sliding moves the
// note. It plays into a keyboard state that the sound editor layer listens to; the computer keys keep
// playing through the key listener it is given while it has the focus.
// JUCE's keyboard redraws the keys its state holds down from a timer of its own, twenty times a
// second for as long as it lives; here the state changes only on the message thread, so that timer
// is stopped and the same redraw runs once soon after each change.
class PerformanceKeyboard : public juce::MidiKeyboardComponent, private juce::AsyncUpdater
{
public:
    static constexpr int lowestNote = 36;
    static constexpr int highestNote = 96;
    static constexpr int whiteKeyCount = 36;
    static constexpr int channel = 1;

    PerformanceKeyboard(juce::MidiKeyboardState& state, juce::KeyListener& keys);
    ~PerformanceKeyboard() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void focusLost(FocusChangeType cause) override;
    void resized() override;
    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour noteFillColour) override;

    // Follows one pointer to the key under it (called by the press and the drag).
    void movePointer(const juce::MouseEvent& e);
    // Every pointer lets go of its note.
    void releasePointerNotes();

    // The key under a point of the keyboard: black keys before the white keys they overlap; -1 off
    // the keyboard.
    int keyAt(juce::Point<float> position) const;
    int pointerNote(int pointer) const { return pointers.noteOf(pointer); }

    // The velocity of a press at height y on keys `height` tall: y / height, kept within 0.1..1.
    static float velocityAt(float y, int height);
    // The label of a C key ("C2" for 36, "C4" for 60); empty for the other keys.
    static juce::String keyLabel(int note);
    // Where a key's label goes: the bottom 19 px of the key, left of `corner` where they meet.
    static juce::Rectangle<float> labelArea(juce::Rectangle<float> key, juce::Rectangle<float> corner);

    // Whether JUCE's redraw timer runs (it should not).
    bool redrawsOnATimer() { return redrawTimer().isTimerRunning(); }

    // The square at the bottom-right corner that the window's resize grip covers, kept free of labels.
    int cornerClear = 0;

private:
    void play(PointerNotes::Change change, float velocity);
    void handleAsyncUpdate() override;
    // The keyboard's own redraw timer (a private base of JUCE's keyboard).
    juce::Timer& redrawTimer();

    // Asks for a redraw on every note the state turns on or off.
    struct NoteWatch : juce::MidiKeyboardState::Listener
    {
        explicit NoteWatch(juce::AsyncUpdater& r) : redraw(r) {}
        void handleNoteOn(juce::MidiKeyboardState*, int, int, float) override { redraw.triggerAsyncUpdate(); }
        void handleNoteOff(juce::MidiKeyboardState*, int, int, float) override
        {
            redraw.triggerAsyncUpdate();
        }
        juce::AsyncUpdater& redraw;
    };

    juce::MidiKeyboardState& state;
    juce::KeyListener& keys;
    PointerNotes pointers;
    NoteWatch noteWatch{*this};
};
} // namespace pomwick::ui
