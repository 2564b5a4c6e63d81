/*
 * Passes the sound editor layer's requests on to the editor: notes go to the shared hold counts,
 * the rest to replaceable hooks. Each hook is tested first, because calling an empty std::function
 * throws.
 */
#include "pomwick/editor/SoundEditorBridge.h"

#include "pomwick/editor/NoteHolds.h"

namespace pomwick::ui
{
SoundEditorBridge::SoundEditorBridge(juce::KeyListener& k, NoteHolds& h) : keys(k), holds(h) {}

void SoundEditorBridge::holdNote(int note, float velocity)
{
    holds.hold(note, velocity);
}

void SoundEditorBridge::releaseNote(int note)
{
    holds.release(note);
}

bool SoundEditorBridge::eraseMode() const
{
    return erasing && erasing();
}

void SoundEditorBridge::triggerSketchTool(int tool, bool alternate)
{
    if (sketchTool)
        sketchTool(tool, alternate);
}

void SoundEditorBridge::showSketches()
{
    if (sketchMenu)
        sketchMenu();
}

void SoundEditorBridge::keyboardRowChanged(int height)
{
    if (rowChanged)
        rowChanged(height);
}

void SoundEditorBridge::controlsCovered(const juce::Array<juce::Rectangle<int>>& rectangles)
{
    // The rectangles are stored before the hook runs, so a hook that reads covered() gets the new
    // ones; they are kept even when no hook is set.
    coveredAreas = rectangles;
    if (coveredChanged)
        coveredChanged();
}

juce::Rectangle<int> SoundEditorBridge::chalkboardBounds() const
{
    return chalkboard ? chalkboard() : juce::Rectangle<int>();
}

void SoundEditorBridge::boardDropArmed(bool on)
{
    if (dropArmed)
        dropArmed(on);
}

bool SoundEditorBridge::reducedMotion() const
{
    return motionReduced && motionReduced();
}
} // namespace pomwick::ui
