#pragma once

#include "pomwick/editor/ArtworkChoice.h"
#include "pomwick/editor/ExternalOpener.h"
#include "pomwick/editor/MenuTables.h"
#include "pomwick/editor/PatchFiles.h"
#include "pomwick/editor/PrimaryHeaderLayout.h"
#include "pomwick/model/Patch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

class PomwickProcessor;

namespace pomwick::scene
{
class SceneInteraction;
}

namespace pomwick::stage
{
class PaperStageView;
}

namespace pomwick::ui
{
class InterfacePreferences;
class PresentationFrame;

// The header's and the stage's menus and what they open: the object, Wave, presets, settings and
// sketch menus, the preset arrows, the name dialogs, the file chooser and the artwork choices. The
// editor owns one and dispatches the scene actions to it; each menu's result goes to a function of
// its own (`objectChosen`, `presetChosen`, ...) that tests call without showing the menu.
class EditorMenus
{
public:
    struct Hooks
    {
        std::function<void()> advancePresentation; // one presentation frame at once
        std::function<bool()> reducedMotion;
        std::function<void(bool)> chooseReducedMotion;
        std::function<void(bool)> chooseInterfaceSounds;
        std::function<void()> showAbout;
        std::function<void()> openBalanceEntry;
        std::function<void()> refreshControlOverlays;
        std::function<std::optional<PrimaryHeaderLayout>()> headerLayout;
        std::function<int()> stripHeight;
        // The strip's sketch chooser, which the sketch menu opens from (null without the strip).
        std::function<juce::Component*()> sketchChooser;
    };

    EditorMenus(PomwickProcessor& processor, juce::Component& editor, stage::PaperStageView& view,
                scene::SceneInteraction& scene, PresentationFrame& frame, InterfacePreferences& preferences,
                Hooks hooks);
    ~EditorMenus();

    // The eleven scene actions (0..10); any other value does nothing.
    void performSceneAction(int action);

    void showSources();
    void objectChosen(int id);
    void showBodySources();
    void chooseWave(int id);
    void nextWave();
    int bodySourceMenuId() const;

    void showPresets();
    void presetChosen(int id);
    void stepPreset(bool forward);
    void askPresetName();
    void savePresetNamed(const juce::String& name, bool replace);
    // Shows the dialog inside the editor; `onResult` gets its result and its trimmed "name" text.
    void askInWindow(std::unique_ptr<juce::AlertWindow> window,
                     std::function<void(int, juce::String)> onResult);

    SettingsState settingsState() const;
    juce::PopupMenu buildSettingsMenu() const;
    void showSettings();
    void settingsChosen(int id);
    void randomSound();

    void showSketches();
    void sketchChosen(int id);

    void chooseFile(bool save, bool patch) { files.choose(save, patch); }

    // The notice the header shows (and the Settings tooltip).
    void notice(const juce::String& text);

    FileFlows files;
    ArtworkChoice artwork;
    ExternalOpener opener = systemOpener();
    std::unique_ptr<juce::AlertWindow> questionWindow;
    juce::String presetSaveMessage;
    bool presetMenuOpen = false;

    // Where a menu tied to the stage opens: between two world points, on the screen.
    juce::Rectangle<int> stageSpanOnScreen(juce::Point<float> a, juce::Point<float> b) const;
    // Where the sketch menu opens: on the strip's sketch chooser wherever the strip lays it out, in
    // editor coordinates (without the strip, the chooser's place on the design page).
    juce::Rectangle<int> sketchMenuArea() const;

private:
    void show(const std::vector<MenuRow>& rows, juce::Rectangle<int> screenArea, int minimumWidth,
              void (EditorMenus::*chosen)(int));
    void publishFlag(bool Patch::*flag);
    void clearHeaderKey();
    void askReplaceFile(const juce::File& file, std::function<void()> replace);

    PomwickProcessor& processor;
    juce::Component& editor;
    stage::PaperStageView& view;
    scene::SceneInteraction& scene;
    PresentationFrame& frame;
    Hooks hooks;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
} // namespace pomwick::ui
