#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace pomwick::ui
{
// What the sound editor layer needs of the editor window that carries it. The editor implements it;
// the layer never sees the editor's own class.
class SoundEditorHost
{
public:
    virtual ~SoundEditorHost() = default;

    // The editor's key listener, through which the computer keys play.
    virtual juce::KeyListener& keyListener() = 0;
    // The editor's shared per-note hold counts: one more hold of a note (the first starts it), one
    // fewer (the last stops it).
    virtual void holdNote(int note, float velocity) = 0;
    virtual void releaseNote(int note) = 0;
    // The chalkboard's pen erases.
    virtual bool eraseMode() const = 0;
    virtual void triggerSketchTool(int tool, bool alternate) = 0;
    // Opens the sketch menu.
    virtual void showSketches() = 0;
    // The keyboard row is now this high (72 or 0): the editor lays itself out again and repaints.
    virtual void keyboardRowChanged(int height) = 0;
    // The rectangles (editor coordinates) the layer's controls cover; the stage leaves holes there.
    virtual void controlsCovered(const juce::Array<juce::Rectangle<int>>& rectangles) = 0;
    // The chalkboard as the stage shows it, in editor coordinates.
    virtual juce::Rectangle<int> chalkboardBounds() const = 0;
    // The popped-out sound window is dragged over the chalkboard (or leaves it): the board shows that a
    // release there docks it.
    virtual void boardDropArmed(bool) {}
    // The editor's reduced-motion preference, which the scene follows too.
    virtual bool reducedMotion() const { return false; }
};
} // namespace pomwick::ui
