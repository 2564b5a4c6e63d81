#pragma once

#include "pomwick/controls/Field.h"
#include "pomwick/controls/PollingTimer.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/soundeditor/Model.h"
#include "pomwick/soundeditor/PerformanceKeyboard.h"
#include "pomwick/soundeditor/PerformanceStripLook.h"
#include "pomwick/soundeditor/SessionSliderBinding.h"
#include "pomwick/soundeditor/SoundPanel.h"
#include "pomwick/soundeditor/SoundPanelDock.h"
#include "pomwick/soundeditor/StripLayout.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>

class PomwickProcessor;

namespace pomwick::ui
{
class SoundEditorHost;

// The transparent layer over the whole editor window that carries the sound editor: the performance
// strip along the bottom (sketch tools, sketch chooser, Sketch and Master fields, edit button, "Keys"),
// the keyboard row under it and the sound panel over the chalkboard. Only its children take
// clicks. On-screen keyboard notes go through the editor's hold counts; the strip follows the
// processor at 60 Hz while it changes (a few times a second while it does not); every layout tells the editor
// which rectangles the controls cover.
class SoundEditorLayer : public juce::Component,
                         public juce::DragAndDropTarget,
                         private PollingTimer,
                         private juce::MidiKeyboardState::Listener
{
public:
    SoundEditorLayer(SoundEditorHost& editor, PomwickProcessor& processor);
    ~SoundEditorLayer() override;
    // Decodes the pictures of the pages not shown at start (the effects cards'), for their first showing.
    static void preparePictures();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    // While the popped-out sound window is dragged, the chalkboard takes the pointer: the drop finds
    // the layer there.
    bool hitTest(int x, int y) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // Sets the edit button's text and tooltip from the panel's state and the XY settings.
    void refreshEditLabel();
    // One tick of the 60 Hz refresh (edit label, tool toggles, undo and redo).
    void refresh();
    // A change is likely (the user acted): follow at the full rate again.
    using PollingTimer::wake;

    bool keyboardShown() const { return keyboardVisible; }
    bool panelVisible() const { return panelShown; }
    const StripLayout& layout() const { return placed; }

    juce::TextButton& tool(int index) { return tools[static_cast<std::size_t>(index)]; }
    juce::TextButton& chooser() { return chooserButton; }
    juce::TextButton& editSound() { return editButton; }
    juce::TextButton& keys() { return keysButton; }
    Field& sketch() { return sketchField; }
    Field& master() { return masterField; }
    PerformanceKeyboard& performanceKeyboard() { return keyboard; }
    juce::MidiKeyboardState& keyboardNotes() { return keyboardState; }
    juce::Component& panelPlace() { return panel; }
    SoundPanel& soundPanel() { return panel; }
    SoundPanelDock& panelDock() { return *dock; }

    // The Sketch field's texts: the amount times 100 with up to six significant digits and "%";
    // typed text is its leading number divided by 100, and text without one is refused.
    static juce::String sketchText(double amount);
    static std::optional<double> sketchFromText(const juce::String& text);

private:
    void handleNoteOn(juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
    bool poll() override;
    // What the refresh sets, to tell whether a refresh changed anything.
    juce::String stripState();

    void giveReducedMotion(bool reduced);
    void toggleKeyboard();
    void toggleEdit();
    void makeDock();

    SoundEditorHost& editor;
    PomwickProcessor& processor;
    Model model;
    SoundPanel panel;
    bool panelShown = false;
    // Made after the panel and destroyed before it: the pop-out window never outlives the panel.
    std::unique_ptr<SoundPanelDock> dock;
    PerformanceStripLook look;
    std::array<juce::TextButton, strip::toolCount> tools;
    juce::TextButton editButton, chooserButton, keysButton;
    juce::MidiKeyboardState keyboardState;
    PerformanceKeyboard keyboard;
    bool keyboardVisible = true;
    // The reduced-motion preference the Effects page was last given.
    bool motionReduced = false;
    double sketchValue = 0.0;
    double masterValue = 0.0;
    Field sketchField, masterField;
    StripMeasures measures;
    StripLayout placed;
    std::unique_ptr<SliderEditBinding> sketchBinding;
    std::unique_ptr<SessionSliderBinding> masterBinding;
};
} // namespace pomwick::ui
