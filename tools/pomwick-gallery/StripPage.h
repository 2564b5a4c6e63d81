#pragma once

#include "LiveInstrument.h"

#include "pomwick/editor/ComputerKeys.h"
#include "pomwick/editor/NoteHolds.h"
#include "pomwick/editor/SoundEditorBridge.h"
#include "pomwick/soundeditor/SoundEditorLayer.h"

#include <memory>

namespace pomwick::gallery
{
// The performance strip and the on-screen keyboard over a stand-in chalkboard, playing the live
// instrument through the editor's note holds; the computer keys (A to K, Space, Ctrl+Z) play while the
// page has the keyboard focus.
class StripPage : public juce::Component, private juce::KeyListener
{
public:
    explicit StripPage(LiveInstrument& instrument);
    ~StripPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;

private:
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override;
    bool keyStateChanged(bool isKeyDown, juce::Component*) override;
    juce::Rectangle<int> chalkboard() const;

    ui::NoteHolds holds;
    ui::ComputerKeys keys;
    ui::SoundEditorBridge host;
    std::unique_ptr<ui::SoundEditorLayer> layer;
    int rowHeight = ui::StripLayout::keyboardHeight;
};
} // namespace pomwick::gallery
