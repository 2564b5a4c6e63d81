/*
 * Runs the editor's menus and questions: each show method builds rows, opens a popup against a
 * place on screen and returns at once, and the matching chosen method acts on the result later.
 * Choices go to the processor, to the scene when an animation is to play, or to a hook or helper.
 * Questions are windows inside the editor, held one at a time in questionWindow, and they too
 * answer through a callback. Since answers can arrive after this object or the editor has gone,
 * the callbacks test the shared alive flag before they touch anything.
 */
#include "pomwick/editor/EditorMenus.h"

#include "pomwick/controls/BodySourceEdit.h"
#include "pomwick/controls/PaperDialogLook.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/core/AbRequest.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/InterfacePreferences.h"
#include "pomwick/editor/MenuTexts.h"
#include "pomwick/editor/PresentationFrame.h"
#include "pomwick/editor/PresetQuestion.h"
#include "pomwick/editor/PresetStepping.h"
#include "pomwick/editor/WaveRoutes.h"
#include "pomwick/library/StartingPoints.h"
#include "pomwick/model/BodySourceChoice.h"
#include "pomwick/scene/SceneInteraction.h"
#include "pomwick/stage/PaperStageView.h"

namespace pomwick::ui
{
namespace
{
// The object and Wave menus open against their labels on the stage (world points).
const juce::Point<float> objectSpanA{147.3868f, 183.3798f}, objectSpanB{325.0871f, 219.9651f};
const juce::Point<float> waveSpanA{1028.5714f, 183.3798f}, waveSpanB{1206.2719f, 219.9651f};
constexpr int objectMenuWidth = 240;
constexpr int waveMenuWidth = 200;
// The strip's sketch chooser on the design page, and the settings area when there is no header.
const juce::Rectangle<float> sketchChooser{724.0f, 604.0f, 148.0f, 32.0f};
const juce::Rectangle<int> settingsFallback{1010, 41, 110, 32};
// The page size that sketchChooser is measured on; sketchMenuArea scales from it to the editor's
// real size.
constexpr float designWidth = 1180.0f;
constexpr float designHeight = 646.0f;

juce::Rectangle<int> rounded(juce::Rectangle<float> r)
{
    return {juce::roundToInt(r.getX()), juce::roundToInt(r.getY()), juce::roundToInt(r.getWidth()),
            juce::roundToInt(r.getHeight())};
}
} // namespace

// The callbacks given to files and artwork capture this and reach the frame, the editor and the
// question window only when they are called.
EditorMenus::EditorMenus(PomwickProcessor& p, juce::Component& e, stage::PaperStageView& v,
                         scene::SceneInteraction& s, PresentationFrame& f, InterfacePreferences& preferences,
                         Hooks h)
    : files(p, preferences,
            {[this](const juce::String& text) { notice(text); },
             [this](const juce::File& file, std::function<void()> replace)
             { askReplaceFile(file, std::move(replace)); }}),
      artwork(v, preferences, [this](const juce::String& text) { notice(text); }),
      processor(p),
      editor(e),
      view(v),
      scene(s),
      frame(f),
      hooks(std::move(h))
{
}

EditorMenus::~EditorMenus()
{
    // The flag goes first: a menu or question callback that still arrives finds it expired and
    // returns before using this object. Only then is the question window destroyed, which can
    // itself end a modal state.
    alive.reset();
    questionWindow.reset();
}

void EditorMenus::notice(const juce::String& text)
{
    frame.setNotice(text);
    editor.repaint();
}

void EditorMenus::clearHeaderKey()
{
    frame.keys.header.clear();
}

// Maps the scene's action numbers to the menu and command methods; a number outside 0 to 10 does
// nothing. Actions 3 and 4 make the same calls as the open and save rows in presetChosen.
void EditorMenus::performSceneAction(int action)
{
    switch (action)
    {
    case 0:
        showPresets();
        break;
    case 1:
        stepPreset(false);
        break;
    case 2:
        stepPreset(true);
        break;
    case 3:
        chooseFile(false, true);
        break;
    case 4:
        chooseFile(true, true);
        break;
    case 5:
        showSettings();
        break;
    case 6:
        showSources();
        break;
    case 7:
        showBodySources();
        break;
    case 8:
        nextWave();
        break;
    case 9:
        if (hooks.openBalanceEntry)
            hooks.openBalanceEntry();
        break;
    case 10:
        randomSound();
        break;
    default:
        break;
    }
}

// Opens the menu without waiting and later passes the picked row's id to the given member
// function. A menu closed without a choice gives 0, and that is passed on too, so each handler has
// to cope with 0. A minimumWidth of 0 sets no minimum.
void EditorMenus::show(const std::vector<MenuRow>& rows, juce::Rectangle<int> screenArea, int minimumWidth,
                       void (EditorMenus::*chosen)(int))
{
    // The target component first: it would replace the target area with its own bounds.
    auto options = juce::PopupMenu::Options().withTargetComponent(&editor).withTargetScreenArea(screenArea);
    if (minimumWidth > 0)
        options = options.withMinimumWidth(minimumWidth);
    // Two guards, because this object and the editor may each be gone by the time the menu closes.
    std::weak_ptr<bool> living = alive;
    juce::Component::SafePointer<juce::Component> owner(&editor);
    popupMenuOf(rows, &drawerLook())
        .showMenuAsync(options,
                       [this, living, owner, chosen](int result)
                       {
                           if (living.expired() || owner == nullptr)
                               return;
                           (this->*chosen)(result);
                       });
}

juce::Rectangle<int> EditorMenus::stageSpanOnScreen(juce::Point<float> a, juce::Point<float> b) const
{
    const auto offset = view.getPosition().toFloat();
    const auto p = editor.localPointToGlobal(view.localPosition(a) + offset);
    const auto q = editor.localPointToGlobal(view.localPosition(b) + offset);
    // The two world points can swap sides once projected, so the corner takes the smaller
    // coordinates and the size the distances: (300, 200) and (120, 260) give x 120, y 200, width
    // 180 and height 60.
    return rounded({std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x), std::abs(q.y - p.y)});
}

// The object menu.

void EditorMenus::showSources()
{
    show(objectMenuRows(processor.drawerNames()), stageSpanOnScreen(objectSpanA, objectSpanB),
         objectMenuWidth, &EditorMenus::objectChosen);
}

void EditorMenus::objectChosen(int id)
{
    if (id == addSoundId)
    {
        chooseFile(false, false);
        return;
    }
    // Ids count from 1, so a dismissed menu's 0 is no object; the rummage id is let through
    // whatever its value.
    if (id != rummageId && id <= 0)
        return;
    // Row id 3 is drawer object 2. No value stands for a rummage, both here and in the follow-up
    // queued below.
    const std::optional<int> item = id == rummageId ? std::nullopt : std::optional<int>(id - 1);
    // While the scene is busy the choice is handed to it as a follow-up, and no source is staged
    // yet.
    if (scene.busy())
    {
        scene.queueFollowUp(true, item);
        return;
    }
    const auto token = item ? processor.stageDrawerSource(*item) : processor.stageRummage();
    // An empty token means nothing was staged, so no drawer animation begins. The presentation is
    // advanced only when the scene has accepted the start.
    if (token && scene.beginDrawer(*token, hooks.reducedMotion()))
        hooks.advancePresentation();
}

// The Wave menu.

int EditorMenus::bodySourceMenuId() const
{
    return scene::SceneInteraction::waveMenuId(frame.observation);
}

void EditorMenus::showBodySources()
{
    show(waveMenuRows(bodySourceMenuId()), stageSpanOnScreen(waveSpanA, waveSpanB), waveMenuWidth,
         &EditorMenus::chooseWave);
}

void EditorMenus::chooseWave(int id)
{
    const auto choice = BodySourceChoice::forItem(id);
    // An id with no matching choice ends here, before the presentation or the scene is touched.
    if (!choice)
        return;
    // Advanced before the route is picked, so that scene.busy() is read after this step and not
    // before it.
    hooks.advancePresentation();
    switch (chooseWaveRoute(id, true, hooks.reducedMotion(), processor.patch().waveLayer, scene.busy()))
    {
    case WaveRoute::none:
        return;
    case WaveRoute::applyNow:
        // This route changes the sound without the scene, and returns without clearing the header
        // key or advancing again.
        applyBodySourceChoice(processor, *choice);
        return;
    case WaveRoute::queue:
        // The first argument tells the kinds of follow-up apart: false for a wave, true for an
        // object in objectChosen.
        scene.queueFollowUp(false, id);
        break;
    case WaveRoute::slate:
        scene.startSlate(id, false);
        break;
    }
    clearHeaderKey();
    hooks.advancePresentation();
}

void EditorMenus::nextWave()
{
    hooks.advancePresentation();
    switch (nextWaveRoute(processor.patch().waveLayer, scene.busy()))
    {
    case NextWaveRoute::turnLayerOn:
        // publishFlag flips the flag instead of setting it, so this route depends on the layer
        // being off when it is chosen. The wave itself is not changed by this press.
        publishFlag(&Patch::waveLayer);
        break;
    case NextWaveRoute::queue:
        // No value means the next wave, where chooseWave passes a particular id.
        scene.queueFollowUp(false, std::nullopt);
        break;
    case NextWaveRoute::slate:
        scene.startSlate(std::nullopt, hooks.reducedMotion());
        break;
    }
    clearHeaderKey();
    hooks.advancePresentation();
}

// Takes a copy of the patch, flips the one flag in it and publishes the whole copy. The pointer to
// member lets the wave layer and the sketch bend share this code. A failed publish is shown as a
// notice.
void EditorMenus::publishFlag(bool Patch::*flag)
{
    auto patch = processor.patch();
    patch.*flag = !(patch.*flag);
    if (const auto result = processor.publish(patch, 0, true); !result.succeeded())
        notice(result.message);
}

// Presets.

void EditorMenus::stepPreset(bool forward)
{
    // The full name is needed because this member hides the free function of the same name.
    if (const auto result = pomwick::ui::stepPreset(processor, forward); !result.succeeded())
        notice(result.message);
}

void EditorMenus::showPresets()
{
    const bool hasFolder = processor.userPresets.has_value();
    const auto rows = presetMenuRows(processor.factoryPresetIndex(), processor.soundPresets(), hasFolder);
    // Stays true until presetChosen runs, which also happens when the menu is dismissed.
    presetMenuOpen = true;
    clearHeaderKey();
    // With no header layout the area stays empty, and the menu opens at the editor's top left
    // corner.
    juce::Rectangle<int> area;
    if (const auto layout = hooks.headerLayout ? hooks.headerLayout() : std::nullopt)
        area = rounded(layout->preset);
    show(rows, editor.localAreaToGlobal(area), 0, &EditorMenus::presetChosen);
}

void EditorMenus::presetChosen(int id)
{
    // Reset before the id is looked at, so that a dismissed menu clears it as well.
    presetMenuOpen = false;
    clearHeaderKey();
    // Counted again now, not when the menu was built: if the list has become shorter meanwhile, an
    // id beyond its end is ignored. One index covers factory rows and saved sounds together, so
    // with 3 saved the highest is factoryRowCount + 2.
    const int presets = static_cast<int>(presets::factoryRowCount + processor.soundPresets().size());
    if (id == openSoundId)
        chooseFile(false, true);
    else if (id == saveSoundAsId)
        chooseFile(true, true);
    else if (id == savePresetId)
        askPresetName();
    else if (id == showPresetsFolderId)
    {
        const auto folder = processor.userPresets ? processor.userPresets->folder() : juce::File();
        if (folder != juce::File())
        {
            // The folder may not exist yet, so it is created before it is opened.
            folder.createDirectory();
            notice(openForUser(opener, folder.getFullPathName(), texts::openingFolder));
        }
    }
    else if (id >= firstPresetId && id < firstPresetId + presets)
    {
        if (const auto result = processor.loadFactoryPreset(static_cast<std::size_t>(id - firstPresetId));
            !result.succeeded())
            notice(result.message);
    }
}

// Puts a question into the editor and calls onResult once with the button's result and the trimmed
// text of its name field, or empty text if it has none. Taking a new window destroys the one held
// before, whose own onResult is then not called.
void EditorMenus::askInWindow(std::unique_ptr<juce::AlertWindow> window,
                              std::function<void(int, juce::String)> onResult)
{
    questionWindow = std::move(window);
    auto* dialog = questionWindow.get();
    if (auto* question = dynamic_cast<PresetQuestion*>(dialog))
        question->onMoved = [this]
        {
            if (hooks.refreshControlOverlays)
                hooks.refreshControlOverlays();
        };
    // Set before the children are styled and the window is centred, so the position is worked out
    // with the look it will be shown in.
    dialog->setLookAndFeel(&drawerLook());
    // Its field and buttons on paper too (they take their colours from themselves, not the window).
    for (auto* child : dialog->getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
        {
            field->setColour(juce::TextEditor::backgroundColourId, PaperStyle::controlSurface);
            field->setColour(juce::TextEditor::textColourId, PaperStyle::ink);
            field->setColour(juce::TextEditor::outlineColourId, PaperStyle::line);
            field->setColour(juce::TextEditor::focusedOutlineColourId, PaperStyle::focus);
            field->setColour(juce::CaretComponent::caretColourId, PaperStyle::ink);
            field->applyFontToAllText(PaperStyle::font(20.0f));
        }
        else if (auto* button = dynamic_cast<juce::TextButton*>(child))
        {
            // Paper buttons that show the keyboard focus, which Tab moves onto them.
            button->setLookAndFeel(&PaperDialogLook::shared());
            button->setColour(juce::TextButton::buttonColourId, PaperStyle::controlSurface);
            button->setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
            button->setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
            button->setColour(juce::ComboBox::outlineColourId, PaperStyle::line);
        }
    }
    editor.addAndMakeVisible(dialog);
    dialog->centreAroundComponent(&editor, dialog->getWidth(), dialog->getHeight());
    // The window is now a child of the editor, so its final centre is given in the editor's own
    // coordinates.
    dialog->setCentrePosition(editor.getLocalBounds().getCentre());
    if (hooks.refreshControlOverlays)
        hooks.refreshControlOverlays();

    std::weak_ptr<bool> living = alive;
    juce::Component::SafePointer<juce::AlertWindow> shown(dialog);
    // The last argument is false, so JUCE does not delete the window when it is dismissed;
    // questionWindow remains its owner.
    dialog->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [this, living, shown, onResult = std::move(onResult)](int result)
                                {
                                    // The window is null here when another question has taken its
                                    // place, and then the late answer is dropped.
                                    if (living.expired() || shown == nullptr)
                                        return;
                                    juce::String text;
                                    if (auto* field = shown->getTextEditor("name"))
                                        text = field->getText().trim();
                                    // The window is hidden, not destroyed, and askPresetName reads
                                    // that visibility to tell whether a question is still open.
                                    shown->setVisible(false);
                                    if (hooks.refreshControlOverlays)
                                        hooks.refreshControlOverlays();
                                    // Must come last: onResult may open another question, which
                                    // destroys this window. The text has been copied out by then,
                                    // and the window is not used afterwards.
                                    if (onResult)
                                        onResult(result, text);
                                }),
                            false);
    if (auto* question = dynamic_cast<PresetQuestion*>(dialog))
        question->takeFocus();
}

void EditorMenus::askPresetName()
{
    // A question already on screen stays, and this request is ignored.
    if (questionWindow != nullptr && questionWindow->isVisible())
        return;
    auto dialog = std::make_unique<PresetQuestion>(texts::savePresetTitle, texts::savePresetMessage,
                                                   juce::MessageBoxIconType::NoIcon);
    // The field's name has to match the one askInWindow looks up; otherwise the answer would
    // arrive with empty text.
    dialog->addTextEditor("name", {}, texts::nameLabel, false);
    dialog->addButton(texts::save, 1, juce::KeyPress(juce::KeyPress::returnKey));
    dialog->addButton(texts::cancel, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    askInWindow(std::move(dialog),
                [this](int result, juce::String name)
                {
                    if (result == 1)
                        savePresetNamed(name, false);
                });
}

// Runs up to twice for one save. The first call has replace false and, if the name is taken, only
// asks; the Replace button then calls again with true, which skips the question and saves.
void EditorMenus::savePresetNamed(const juce::String& typed, bool replace)
{
    const auto name = typed.trim();
    const auto stored = processor.userPresetNamed(name);
    if (!replace && stored.isNotEmpty())
    {
        auto dialog = std::make_unique<PresetQuestion>(texts::replacePresetTitle,
                                                       texts::replacePresetMessage + stored + ".",
                                                       juce::MessageBoxIconType::NoIcon);
        dialog->addButton(texts::replace, 1);
        dialog->addButton(texts::cancel, 0, juce::KeyPress(juce::KeyPress::escapeKey));
        askInWindow(std::move(dialog),
                    [this, name](int result, juce::String)
                    {
                        if (result == 1)
                            savePresetNamed(name, true);
                    });
        return;
    }
    const auto result = processor.saveUserPreset(name);
    // A success clears the notice only if it is still the message of the last failed save. If a
    // save fails and the next one works while that message is up, it goes; a different notice
    // shown in between stays.
    if (!result.succeeded())
        notice(result.message);
    else if (presetSaveMessage.isNotEmpty() && frame.notice == presetSaveMessage && frame.noticeLeft > 0.0f)
        notice({});
    // Remembers the failure text for that comparison, and forgets it after a success.
    presetSaveMessage = result.succeeded() ? juce::String() : result.message;
    clearHeaderKey();
    hooks.advancePresentation();
    editor.repaint();
}

// Asks before a file is overwritten. The action runs only for result 1, so cancelling just drops
// it. Unlike askPresetName this does not look for an open question, and takes the place of one.
void EditorMenus::askReplaceFile(const juce::File& file, std::function<void()> replace)
{
    auto dialog = std::make_unique<PresetQuestion>(
        texts::replaceFileTitle, texts::replaceFileMessage + file.getFileName() + texts::replaceFileEnd,
        juce::MessageBoxIconType::NoIcon);
    dialog->addButton(texts::replace, 1);
    dialog->addButton(texts::cancel, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    askInWindow(std::move(dialog),
                [replace = std::move(replace)](int result, juce::String)
                {
                    if (result == 1 && replace)
                        replace();
                });
}

// Settings.

SettingsState EditorMenus::settingsState() const
{
    const auto patch = processor.patch();
    SettingsState s;
    // Only the lowest bit counts: an abState of 2 gives false and 3 gives true.
    s.bActive = (processor.abState() & 1u) != 0;
    s.reducedMotion = hooks.reducedMotion();
    s.interfaceSounds = processor.interfaceSounds.load();
    s.waveLayer = patch.waveLayer;
    s.sketchBendsNotes = patch.sketchBendsNotes;
    s.skinName = view.skinName();
    s.skinBuiltInId = view.skinBuiltInId();
    return s;
}

// Builds the menu from the same rows as showSettings but does not open it.
juce::PopupMenu EditorMenus::buildSettingsMenu() const
{
    return popupMenuOf(settingsMenuRows(settingsState()), &drawerLook());
}

void EditorMenus::showSettings()
{
    // Both the fallback and the header's own area are in editor coordinates, and are turned into
    // screen coordinates below.
    auto area = settingsFallback;
    if (const auto layout = hooks.headerLayout ? hooks.headerLayout() : std::nullopt)
        area = rounded(layout->settings);
    show(settingsMenuRows(settingsState()), editor.localAreaToGlobal(area), 0, &EditorMenus::settingsChosen);
}

// Cases that break share the ending, which clears the header key and advances the presentation.
// Cases that return leave that to what they call or do not need it; unknown ids and a dismissed
// menu return without any change.
void EditorMenus::settingsChosen(int id)
{
    switch (id)
    {
    case copySlotId:
        processor.abRequests().post(PomwickProcessor::AbRequest::copySlot, 0);
        return;
    case randomSoundId:
        randomSound();
        return;
    case reducedMotionId:
        // The switches flip the value as it is now, not as it was when the menu opened.
        hooks.chooseReducedMotion(!hooks.reducedMotion());
        break;
    case interfaceSoundsId:
        hooks.chooseInterfaceSounds(!processor.interfaceSounds.load());
        break;
    case waveLayerId:
        publishFlag(&Patch::waveLayer);
        break;
    case sketchBendsId:
        publishFlag(&Patch::sketchBendsNotes);
        break;
    case classicArtworkId:
        artwork.restoreBundled();
        return;
    case thanksgivingId:
        artwork.loadBuiltIn("thanksgiving");
        return;
    case manualId:
        notice(openForUser(opener, texts::manualAddress, texts::openingBrowser));
        return;
    case aboutId:
        if (hooks.showAbout)
            hooks.showAbout();
        return;
    default:
        return;
    }
    clearHeaderKey();
    hooks.advancePresentation();
}

void EditorMenus::randomSound()
{
    auto& requests = processor.abRequests();
    // A request posted while another is pending would be dropped: say so, and keep the cloud still.
    if (requests.pending() != PomwickProcessor::AbRequest::none)
    {
        notice(texts::changeStillFinishing);
        return;
    }
    frame.cloudClock = 0.0f;
    clearHeaderKey();
    // The seed is drawn only when the request is really posted, so a refused press uses none up.
    requests.post(PomwickProcessor::AbRequest::randomSound, processor.nextRandomSeed());
}

// The sketch menu.

juce::Rectangle<int> EditorMenus::sketchMenuArea() const
{
    // Prefers the real chooser's bounds, but only while it is visible and has a size; the scaled
    // design position serves otherwise.
    if (auto* chooser = hooks.sketchChooser ? hooks.sketchChooser() : nullptr;
        chooser != nullptr && chooser->isVisible() && !chooser->getBounds().isEmpty())
        return editor.getLocalArea(chooser, chooser->getLocalBounds());
    const float sx = static_cast<float>(editor.getWidth()) / designWidth;
    // The strip's height is taken off first, and the clamp keeps the scale above zero. An editor
    // of 2360 by 1332 with a strip of 40 gives a scale of 2 both ways, so the area becomes (1448,
    // 1208) at 296 by 64.
    const float sy = static_cast<float>(std::max(1, editor.getHeight() - hooks.stripHeight())) / designHeight;
    return rounded({sketchChooser.getX() * sx, sketchChooser.getY() * sy, sketchChooser.getWidth() * sx,
                    sketchChooser.getHeight() * sy});
}

void EditorMenus::showSketches()
{
    show(sketchMenuRows(), editor.localAreaToGlobal(sketchMenuArea()), 0, &EditorMenus::sketchChosen);
}

void EditorMenus::sketchChosen(int id)
{
    if (id == surpriseId || id == freshGestureId)
        processor.newDrawing(id == freshGestureId);
    else if (id == clearSketchId)
        processor.edit(Sketch{});
    else if (id >= firstDrawingId && id < firstDrawingId + 60)
        processor.chooseDrawing(static_cast<std::size_t>(id - firstDrawingId));
}
} // namespace pomwick::ui
