#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PomwickProcessor;

namespace pomwick::ui
{
class NoteHolds;

// The computer keyboard as the editor hears it: the home-row keys A to K play notes 48 to 55 through
// the shared hold counts, Space stops everything, Command+Z undoes and Shift+Command+Z redoes, and
// Escape ends an XY pad drag. Notes start only from key state changes, never while a text field has
// the keyboard focus or an alert or the About card is up; the editor's frame releases keys that went
// up unseen.
class ComputerKeys
{
public:
    // What the keys need to know of the editor's state; an empty function means "not there".
    struct Editor
    {
        std::function<bool()> alertShown;            // an alert window is visible
        std::function<juce::Component*()> aboutCard; // the About card while it is visible
        std::function<void()> closeAbout;            // the About card's close callback
        std::function<bool()> xyActive;              // the pointer plays the XY pad
        std::function<void()> endXyDrag;             // clear it, cancel the pointer's edit, repaint
        std::function<bool()> textEntryFocused = [] { return textEditorHasFocus(); };
    };

    ComputerKeys(PomwickProcessor& processor, NoteHolds& holds);

    // The editor's component overrides and key-listener operations.
    bool keyPressed(const juce::KeyPress& key);
    bool keyStateChanged(bool isKeyDown);
    // Releases every note the keys hold: the editor lost the keyboard focus, or is closing. A key
    // released in another window stays down in the key poll until the focus returns.
    void releaseAll();

    // True while the component with the keyboard focus is a text field (typed entry of any kind).
    static bool textEditorHasFocus();

    Editor editor;

private:
    PomwickProcessor& processor;
    NoteHolds& holds;
};
} // namespace pomwick::ui
