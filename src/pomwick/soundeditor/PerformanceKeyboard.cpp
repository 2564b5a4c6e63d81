/*
 * Turns mouse and touch presses into note-ons and note-offs on a shared keyboard state, and
 * repaints keys from that state. A press or drag finds the key under the pointer, lets
 * PointerNotes decide which note stops or starts, and play() passes that to the state. The state
 * then notifies noteWatch, which queues one asynchronous redraw. Losing focus, being resized or no
 * longer showing releases the pointers' notes, so none is left hanging.
 */
#include "pomwick/soundeditor/PerformanceKeyboard.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/soundeditor/StripLayout.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
constexpr float labelRowHeight = 19.0f;
// Keeps a press at the very top edge audible: in MIDI a note-on with velocity zero counts as a
// note-off.
constexpr float minimumVelocity = 0.1f;
} // namespace

PerformanceKeyboard::PerformanceKeyboard(juce::MidiKeyboardState& s, juce::KeyListener& k)
    : juce::MidiKeyboardComponent(s, horizontalKeyboard),
      state(s),
      keys(k)
{
    // Drops JUCE's built-in mapping of computer keys to notes, which would otherwise play
    // alongside the listener added next.
    clearKeyMappings();
    addKeyListener(&keys);
    setComponentID(strip::keyboardId);
    setName(strip::keyboardName);
    setAvailableRange(lowestNote, highestNote);
    setLowestVisibleKey(lowestNote);
    setOctaveForMiddleC(4);
    setScrollButtonsVisible(false);
    setColour(whiteNoteColourId, PaperStyle::paper);
    setColour(blackNoteColourId, PaperStyle::ink);
    // The base constructor has already started the timer by this point, so stopping it here takes
    // effect.
    redrawTimer().stopTimer();
    state.addListener(&noteWatch);
}

PerformanceKeyboard::~PerformanceKeyboard()
{
    // The order matters: these note-offs can queue a redraw through noteWatch, so the listener is
    // removed next and the pending update is cancelled after that.
    releasePointerNotes();
    state.removeListener(&noteWatch);
    cancelPendingUpdate();
    removeKeyListener(&keys);
}

juce::Timer& PerformanceKeyboard::redrawTimer()
{
    // The timer is a private base of JUCE's keyboard: only a C-style cast reaches it.
    return (juce::Timer&)(juce::MidiKeyboardComponent&)*this; // NOLINT
}

// Several note changes before the message loop gets here end in a single call.
void PerformanceKeyboard::handleAsyncUpdate()
{
    // JUCE's redraw: the keys whose drawn state differs from the state's are repainted.
    redrawTimer().timerCallback();
}

float PerformanceKeyboard::velocityAt(float y, int height)
{
    // On keys 150 px tall, y = 75 gives 0.5, while y = 6 gives 0.04, raised to 0.1. A height of 0
    // counts as 1 to avoid dividing by zero.
    return std::clamp(y / static_cast<float>(std::max(height, 1)), minimumVelocity, 1.0f);
}

juce::String PerformanceKeyboard::keyLabel(int note)
{
    if (note % 12 != 0)
        return {};
    return "C" + juce::String(note / 12 - 1);
}

int PerformanceKeyboard::keyAt(juce::Point<float> position) const
{
    // A drag can continue outside the component; the -1 then makes movePointer end the note.
    if (!getLocalBounds().toFloat().contains(position))
        return -1;
    for (const bool black : {true, false})
        for (int note = lowestNote; note <= highestNote; ++note)
            if (juce::MidiMessage::isMidiNoteBlack(note) == black &&
                getRectangleForKey(note).contains(position))
                return note;
    return -1;
}

void PerformanceKeyboard::play(PointerNotes::Change change, float velocity)
{
    // The old note stops before the new one starts, so a slide from 60 to 62 sends off 60, then on
    // 62. The velocity goes with the new note alone; moving within a key changes nothing.
    if (change.stop >= 0)
        state.noteOff(channel, change.stop, 0.0f);
    if (change.start >= 0)
        state.noteOn(channel, change.start, velocity);
}

void PerformanceKeyboard::movePointer(const juce::MouseEvent& e)
{
    const int pointer = e.source.getIndex();
    if (pointer < 0 || pointer >= PointerNotes::pointerCount)
        return;
    play(pointers.move(pointer, keyAt(e.position)), velocityAt(e.position.y, getHeight()));
}

void PerformanceKeyboard::releasePointerNotes()
{
    for (const int note : pointers.liftAll())
        state.noteOff(channel, note, 0.0f);
}

void PerformanceKeyboard::mouseDown(const juce::MouseEvent& e)
{
    // Focus lets computer keys reach the key listener. The base class's mouse handlers are not
    // called, since they would play notes of their own for the same press.
    grabKeyboardFocus();
    movePointer(e);
}

void PerformanceKeyboard::mouseDrag(const juce::MouseEvent& e)
{
    movePointer(e);
}

void PerformanceKeyboard::mouseUp(const juce::MouseEvent& e)
{
    // Gives -1 while another pointer still holds the same note, which then keeps sounding.
    const int note = pointers.lift(e.source.getIndex());
    if (note >= 0)
        state.noteOff(channel, note, 0.0f);
}

void PerformanceKeyboard::visibilityChanged()
{
    if (!isShowing())
        releasePointerNotes();
}

void PerformanceKeyboard::parentHierarchyChanged()
{
    if (!isShowing())
        releasePointerNotes();
}

void PerformanceKeyboard::focusLost(FocusChangeType)
{
    // A pointer that is still pressed is now recorded as holding nothing, so its next drag starts
    // the note again.
    releasePointerNotes();
}

void PerformanceKeyboard::resized()
{
    releasePointerNotes();
    // Fits the 36 white keys to the width: 720 px gives 20 px a key. The floor of 1 keeps the
    // width positive, as JUCE requires, when the component has no size yet.
    setKeyWidth(std::max(1.0f, static_cast<float>(getWidth()) / static_cast<float>(whiteKeyCount)));
    juce::MidiKeyboardComponent::resized();
}

void PerformanceKeyboard::drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                        bool isOver, juce::Colour, juce::Colour)
{
    // A pressed key is lit as plainly as a selected control: the paper's own cream hardly showed.
    g.setColour(isDown ? PaperStyle::controlSelected : isOver ? PaperStyle::hoverTint : PaperStyle::paper);
    g.fillRect(area);
    g.setColour(PaperStyle::ink.withAlpha(0.35f));
    // Lines on the right and bottom edges suffice, because the left neighbour draws the line
    // between two keys.
    g.fillRect(area.getRight() - 1.0f, area.getY(), 1.0f, area.getHeight());
    g.fillRect(area.getX(), area.getBottom() - 1.0f, area.getWidth(), 1.0f);
    const auto label = keyLabel(note);
    if (label.isEmpty())
        return;
    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(strip::buttonFontHeight));
    const auto corner = getLocalBounds().removeFromBottom(cornerClear).removeFromRight(cornerClear).toFloat();
    g.drawText(label, labelArea(area, corner), juce::Justification::centred, true);
}

juce::Rectangle<float> PerformanceKeyboard::labelArea(juce::Rectangle<float> key,
                                                      juce::Rectangle<float> corner)
{
    // A key shorter than 19 px gives its whole height to the label. With a key spanning x 700 to
    // 720 and a corner starting at 704, the label keeps 700 to 704; a corner starting left of the
    // key leaves it no width.
    const auto row = key.withTop(key.getBottom() - std::min(key.getHeight(), labelRowHeight));
    if (!row.intersects(corner))
        return row;
    return row.withRight(std::max(row.getX(), corner.getX()));
}

void PerformanceKeyboard::drawBlackNote(int, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                        bool isOver, juce::Colour)
{
    g.setColour(isDown ? PaperStyle::accent : PaperStyle::ink);
    g.fillRect(area.getX() + 1.0f, area.getY(), std::max(0.0f, area.getWidth() - 2.0f), area.getHeight());
    // This cap covers the middle 60% of the key and stops 8 px above its bottom, so the pressed
    // colour shows around it and below it.
    g.setColour(isOver ? PaperStyle::hoverTint : PaperStyle::muted);
    g.fillRect(area.getX() + 0.2f * area.getWidth(), area.getY(), 0.6f * area.getWidth(),
               std::max(0.0f, area.getHeight() - 8.0f));
}
} // namespace pomwick::ui
