#pragma once

#include "pomwick/soundeditor/SoundEditorHost.h"

#include <functional>

namespace pomwick::ui
{
class NoteHolds;

// The editor as the sound editor layer sees it: notes go through the editor's hold counts and the
// computer keys through its key listener; the rest is answered by the editor's hooks (an empty hook
// answers "nothing": no erasing, an empty chalkboard).
class SoundEditorBridge : public SoundEditorHost
{
public:
    SoundEditorBridge(juce::KeyListener& keys, NoteHolds& holds);

    juce::KeyListener& keyListener() override { return keys; }
    void holdNote(int note, float velocity) override;
    void releaseNote(int note) override;
    bool eraseMode() const override;
    void triggerSketchTool(int tool, bool alternate) override;
    void showSketches() override;
    void keyboardRowChanged(int height) override;
    void controlsCovered(const juce::Array<juce::Rectangle<int>>& rectangles) override;
    juce::Rectangle<int> chalkboardBounds() const override;
    void boardDropArmed(bool on) override;
    bool reducedMotion() const override;

    // The rectangles the layer last reported, in editor coordinates.
    const juce::Array<juce::Rectangle<int>>& covered() const { return coveredAreas; }

    std::function<bool()> erasing;
    std::function<void(int tool, bool alternate)> sketchTool;
    std::function<void()> sketchMenu;
    std::function<void(int height)> rowChanged;       // set the keyboard row, lay out, repaint
    std::function<void()> coveredChanged;             // refresh the stage's holes
    std::function<juce::Rectangle<int>()> chalkboard; // in editor coordinates
    std::function<void(bool on)> dropArmed;           // the board shows "Release to dock"
    std::function<bool()> motionReduced;              // the reduced-motion preference

private:
    juce::KeyListener& keys;
    NoteHolds& holds;
    juce::Array<juce::Rectangle<int>> coveredAreas;
};
} // namespace pomwick::ui
