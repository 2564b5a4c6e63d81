#pragma once

#include "ovk/ui/InputWake.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/PollingTimer.h"
#include "pomwick/controls/UiEditTransaction.h"
#include "pomwick/editor/AbControls.h"
#include "pomwick/editor/AboutCard.h"
#include "pomwick/editor/ComputerKeys.h"
#include "pomwick/editor/EditorMenus.h"
#include "pomwick/editor/FirstFrameReport.h"
#include "pomwick/editor/HistoryControls.h"
#include "pomwick/editor/InterfacePreferences.h"
#include "pomwick/editor/MainResizePolicy.h"
#include "pomwick/editor/NoteHolds.h"
#include "pomwick/editor/OverlayFocus.h"
#include "pomwick/editor/PresentationFrame.h"
#include "pomwick/editor/SceneActions.h"
#include "pomwick/editor/SceneSurfaces.h"
#include "pomwick/editor/SoundEditorBridge.h"
#include "pomwick/help/HelpHub.h"
#include "pomwick/scene/SceneInteraction.h"
#include "pomwick/soundeditor/SoundEditorLayer.h"
#include "pomwick/stage/PaperStageView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <memory>
#include <optional>

class PomwickProcessor;

namespace ovk::ui
{
class EditorPreferences;
}

// The instrument's window: the paper stage over the keyboard row, fed by the 60 Hz presentation
// frame. A conductor: the frame, the layout maths, the preferences, the artwork and the notes each
// live in a collaborator of their own.
class PomwickEditor : public juce::AudioProcessorEditor,
                      public juce::KeyListener,
                      public juce::TooltipClient,
                      private pomwick::ui::PollingTimer
{
public:
    using KeyPoll = bool (*)(int keyCode);

    static constexpr int designWidth = 1180;

    // The editor's only factory: the GPU stage, the system's key poll and the opening artwork.
    static std::unique_ptr<PomwickEditor> forUser(PomwickProcessor& processor,
                                                  std::shared_ptr<ovk::ui::EditorPreferences> preferences);

    // Starts decoding, on other threads, the artwork `forUser` opens with, so that it is ready when
    // the editor is made: the application calls it before it sets up its audio devices. (The stage's
    // OpenGL layer is made only after the first frame.)
    static void prepareOpeningLook(std::shared_ptr<ovk::ui::EditorPreferences> preferences);

    PomwickEditor(PomwickProcessor& processor, bool useGpuStage, bool stageWorkshop, KeyPoll isKeyDown,
                  std::shared_ptr<ovk::ui::EditorPreferences> preferences, const juce::String& openingSkin);
    ~PomwickEditor() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override;
    bool keyStateChanged(bool isKeyDown, juce::Component*) override;
    void focusLost(FocusChangeType cause) override;
    // Tab walks the scene's targets with the header's chips after "Settings" (SceneFocusOrder).
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    // Over a notice cut short in the header: the whole notice, for as long as it shows.
    juce::String getTooltip() override;

    // One presentation frame of `dt` seconds.
    // One frame; whether anything the stage shows changed.
    bool advancePresentation(float dt);
    // The user acted: the frame and the controls that poll follow at their full rates again.
    void wakePolls();
    void setArtworkNotice(const juce::String& text);
    // A sentence from outside the editor (what the application refused at start) in the header notice.
    void showNotice(const juce::String& text) { setArtworkNotice(text); }
    // Runs `work` on the message thread once the editor's first frame is on the screen.
    void afterFirstFrame(std::function<void()> work) { firstFrame.afterwards(std::move(work)); }
    void refreshControlOverlays();
    void chooseReducedMotion(bool on);
    void chooseInterfaceSounds(bool on);
    // Shows or hides the About card (the settings menu's "About & support").
    void setAuthorAboutVisible(bool visible);

    // The design frame's height: 646 while the sound editor layer is present, else 640.
    float designHeight() const { return soundEditorPresent ? 646.0f : 640.0f; }
    int stageAreaHeight() const { return std::max(1, getHeight() - stripHeight); }
    bool reducedMotion() const { return reducedMotionOn; }
    juce::Rectangle<float> framing() const { return stageFraming; }

    // The collaborators, for the editor's other parts and for tests.
    pomwick::stage::PaperStageView& stage() { return stageView; }
    pomwick::ui::PresentationFrame& presentation() { return frame; }
    pomwick::scene::SceneInteraction& scene() { return sceneController; }
    pomwick::ui::NoteHolds& noteHolds() { return holds; }
    pomwick::ui::ComputerKeys& computerKeys() { return keys; }
    pomwick::ui::SoundEditorLayer* soundEditorLayer() { return soundEditor.get(); }
    pomwick::ui::ParameterReadout& balanceReadout() { return *balance; }
    // The pointer over the scene, the chalkboard and the header.
    pomwick::ui::SceneSurfaces& surfaces() { return *scenery; }
    pomwick::ui::PointerRouter& pointer() { return scenery->router; }
    // Runs sketch tool 0..8 (the strip's tool buttons pass `alternate` false).
    void triggerSketchTool(int tool, bool alternate) { scenery->router.triggerSketchTool(tool, alternate); }
    // The menus and what they open, the scene's action targets and the header's chips.
    pomwick::ui::EditorMenus& menus() { return *menuSet; }
    pomwick::ui::SceneActions& sceneActions() { return *targets; }
    pomwick::ui::HistoryControls& historyControls() { return *history; }
    pomwick::ui::AbControls& abControls() { return *abChips; }
    void performSceneAction(pomwick::ui::SceneAction action)
    {
        menuSet->performSceneAction(static_cast<int>(action));
    }
    // Moves the scene action targets onto their hotspots (every frame and layout).
    void projectSceneActions();
    // A rectangle of the 1180 x 640 scene layout, where the stage shows it in the editor.
    juce::Rectangle<int> sceneAreaInEditor(juce::Rectangle<float> sceneArea) const;
    pomwick::ui::HelpHub* helpHub() { return help.get(); }
    pomwick::ui::AboutCard& aboutCard() { return about; }

private:
    bool poll() override;
    // A frame at once for a change the user made, and the full rates again.
    void presentNow();
    void restoreArtwork(const juce::String& openingSkin);
    void connectFrame();
    void connectMenus();
    void placeChips();
    void aboutChanged();
    // While the About card or a dialog shows, the keyboard focus stays inside it.
    void keepFocusInOverlay();

    PomwickProcessor& processor;
    KeyPoll keyPoll;
    const bool stageWorkshop;
    std::chrono::steady_clock::time_point lastFrameTime;
    pomwick::scene::SceneInteraction sceneController;
    pomwick::ui::InterfacePreferences preferences;
    pomwick::stage::PaperStageView stageView;
    pomwick::ui::PresentationFrame frame;
    pomwick::ui::NoteHolds holds;
    pomwick::ui::ComputerKeys keys;
    pomwick::ui::SoundEditorBridge soundHost;
    pomwick::ui::MainResizePolicy resizePolicy;
    juce::TextButton disclosure{"Show controls"};
    std::unique_ptr<pomwick::ui::ParameterReadout> balance;
    std::unique_ptr<pomwick::ui::SoundEditorLayer> soundEditor;
    pomwick::ui::AboutCard about{*this, [this] { aboutChanged(); }};
    std::unique_ptr<pomwick::ui::HelpHub> help;
    pomwick::ui::FirstFrameReport firstFrame;
    bool soundEditorPresent = false;
    bool reducedMotionOn = false;
    bool changedBefore = false; // whether the last polled frame changed the picture
    int stripHeight = 0;
    juce::Rectangle<float> stageFraming;
    std::unique_ptr<pomwick::ui::SceneSurfaces> scenery;
    std::unique_ptr<pomwick::ui::SceneActions> targets;
    std::unique_ptr<pomwick::ui::HistoryControls> history;
    std::unique_ptr<pomwick::ui::AbControls> abChips;
    std::unique_ptr<pomwick::ui::EditorMenus> menuSet;
    ovk::ui::InputWake inputWake{[this] { wakePolls(); }};
    pomwick::ui::OverlayFocus overlayFocus{*this, [this] { keepFocusInOverlay(); }};
    // The window's frames are the polls' clock: a poll's repaint is painted in the same frame, and
    // the polls wake the message thread no more than the window itself does.
    juce::VBlankAttachment frames{this, [] { pomwick::ui::PollingTimer::frameArrived(); }};

public:
    // The pointer state the frame reads (the router's): the last position in design units, the look
    // target and the edit of the current pointer gesture.
    juce::Point<float>& pointerPoint;
    juce::Point<float>& lookTarget;
    std::optional<pomwick::ui::UiEditTransaction>& uiEdit;

private:
    void openBalanceEntry();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PomwickEditor)
};
