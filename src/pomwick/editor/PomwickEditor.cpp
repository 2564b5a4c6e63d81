/*
 * Builds the instrument's window and wires its parts together through callbacks. Polls and user
 * actions meet in `advancePresentation`, which packs the editor's sizes, pointer state and flags
 * into a view and hands it to the presentation frame. `resized` works out the stage viewport first
 * and then places what depends on it, ending with the list of areas the stage must leave free for
 * controls on top. Mouse events go to the scene surfaces and keys to the computer keys object.
 * Layout can run before the later parts are built, so those are tested for null, while the balance
 * entry must exist before the first frame.
 */
#include "pomwick/editor/PomwickEditor.h"

#include "ovk/ui/preferences/EditorPreferences.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/editor/ArtworkRestore.h"
#include "pomwick/editor/ClickFocus.h"
#include "pomwick/editor/HeaderFeedback.h"
#include "pomwick/editor/MenuRows.h"
#include "pomwick/editor/PresetQuestion.h"
#include "pomwick/editor/SceneActionPlacement.h"
#include "pomwick/editor/SceneFocusOrder.h"
#include "pomwick/editor/SceneUnits.h"
#include "pomwick/editor/StageViewport.h"
#include "pomwick/model/ValueTexts.h"
#include "pomwick/stage/SkinLoader.h"

namespace
{
// Both rectangles go to `resolveStageViewport` and must keep the same proportions: 1200 / 1148 and
// 616.7247 / 590 are both about 1.0453, so a design unit has the same length in world units across
// and down. The design one spans x 16 to 1164, which leaves 16 free at each side of the 1180
// width.
const juce::Rectangle<float> designStage{16.0f, 12.0f, 1148.0f, 590.0f};
const juce::Rectangle<float> stageWorld{0.0f, 98.18814f, 1200.0f, 616.7247f};
} // namespace

std::unique_ptr<PomwickEditor> PomwickEditor::forUser(PomwickProcessor& processor,
                                                      std::shared_ptr<ovk::ui::EditorPreferences> preferences)
{
    // With `workshop` false the constructor goes on to build the sound panel and its keyboard row.
    // The opening skin is the one `prepareOpeningLook` decodes, and the two have to stay the same
    // for that early work to be of use.
    return std::make_unique<PomwickEditor>(processor, true, false, &juce::KeyPress::isKeyCurrentlyDown,
                                           std::move(preferences), pomwick::skin::SkinLoader::openingSkin);
}

void PomwickEditor::prepareOpeningLook(std::shared_ptr<ovk::ui::EditorPreferences> store)
{
    // A short-lived view of the store, needed only to read which artwork was saved. The editor
    // makes its own from the store it is given.
    const pomwick::ui::InterfacePreferences saved(std::move(store));
    pomwick::ui::prepareArtwork(saved.artworkManifest(), pomwick::skin::SkinLoader::openingSkin);
}

// Initialisation follows the order of the members in the class, not this list. `pointerPoint`,
// `lookTarget` and `uiEdit` are references into the router owned by `scenery`, so they must stay
// declared after it, and `scenery` must not be replaced while the editor lives. The geometry
// lambdas read the strip height and design height when called, so later changes reach the pointer
// code without new wiring.
PomwickEditor::PomwickEditor(PomwickProcessor& p, bool useGpuStage, bool workshop, KeyPoll isKeyDown,
                             std::shared_ptr<ovk::ui::EditorPreferences> store,
                             const juce::String& openingSkin)
    : juce::AudioProcessorEditor(p),
      PollingTimer(60, 10),
      processor(p),
      keyPoll(isKeyDown),
      stageWorkshop(workshop),
      lastFrameTime(std::chrono::steady_clock::now()),
      sceneController(p),
      preferences(std::move(store)),
      stageView(useGpuStage ? pomwick::stage::PaperStageView::Renderer::openGlOnDeviceAfterFirstFrame
                            : pomwick::stage::PaperStageView::Renderer::software),
      frame(p, sceneController, stageView),
      holds(p, isKeyDown),
      keys(p, holds),
      soundHost(*this, holds),
      scenery(std::make_unique<pomwick::ui::SceneSurfaces>(
          p, *this, stageView, sceneController, frame,
          pomwick::ui::EditorPointerHost::Geometry{[this] { return stripHeight; },
                                                   [this] { return designHeight(); },
                                                   [this] { return soundEditorPresent; }})),
      pointerPoint(scenery->router.pointerPoint),
      lookTarget(scenery->router.lookTarget),
      uiEdit(scenery->router.uiEdit)
{
    // Gives the frame a real snapshot before any frame has run: the layout below already reads the
    // Wave layer's state from it.
    frame.observation = processor.observation();
    // Without a store, reduced motion stays off and the processor keeps the sound setting it has.
    if (preferences.present())
    {
        reducedMotionOn = preferences.reducedMotion();
        processor.interfaceSounds = preferences.interfaceSounds(processor.interfaceSounds);
    }
    disclosure.setComponentID("controls-disclosure");
    addAndMakeVisible(disclosure);
    // This already runs `resized`, while the balance entry, the action targets, the chips and the
    // menus are still null. The null tests in the layout methods are there for this call.
    setSize(designWidth, 640);
    setResizable(true, true);
    setConstrainer(&resizePolicy);
    // The stage only draws: presses on it reach the editor.
    stageView.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(stageView);

    balance = std::make_unique<pomwick::ui::ParameterReadout>(processor, "balance", "Object / Wave", "", 1.0);
    // Typed text is read by the counterpart of the function that writes the balance text for the
    // scene's targets, so change the two together.
    balance->parseEntry = [](const juce::String& text)
    { return pomwick::objectwave::parse(text.toStdString()); };
    // Added hidden; `openBalanceEntry` shows it.
    addChildComponent(*balance);
    connectFrame();
    connectMenus();
    keys.editor.aboutCard = [this]() -> juce::Component*
    { return about.isVisible() ? about.card() : nullptr; };
    keys.editor.closeAbout = [this] { setAuthorAboutVisible(false); };

    // Lays out again now that the targets and chips exist. Setting the same size once more would
    // not call `resized`.
    resized();
    setWantsKeyboardFocus(true);
    // Tab stays inside the editor, in its own order.
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    restoreArtwork(openingSkin);
    // The editor with the sound panel takes its first frame at its opening size, below; each frame
    // taken at a size it then left drew the board and the header again (tens of ms at start).
    if (stageWorkshop)
        advancePresentation(0.0f);

    if (!stageWorkshop)
    {
        // Set before the size changes below, so that the new layout already uses the design height
        // of 646 and not 640.
        soundEditorPresent = true;
        // The sound panel's row can change height while the editor is open. The stage gets what is
        // left, so a new row height needs a whole layout.
        soundHost.rowChanged = [this](int height)
        {
            stripHeight = height;
            resized();
            repaint();
        };
        soundHost.coveredChanged = [this] { refreshControlOverlays(); };
        soundHost.chalkboard = [this] { return getLocalArea(&stageView, stageView.sketchLocalBounds()); };
        soundHost.sketchTool = [this](int tool, bool alternate) { triggerSketchTool(tool, alternate); };
        soundHost.erasing = [this] { return scenery->router.stroke.eraseMode; };
        soundHost.motionReduced = [this] { return reducedMotionOn; };
        soundHost.sketchMenu = [this] { menuSet->showSketches(); };
        soundHost.dropArmed = [this](bool on)
        {
            // Repeated calls with the same state stop here, so they do not cause another drawing
            // of the board.
            if (scenery->boardDropArmed == on)
                return;
            scenery->boardDropArmed = on;
            // Forgets what the board was last drawn for, so the frame taken next draws it with the
            // new armed state.
            frame.keys.sketch = 0;
            presentNow();
            repaint();
        };
        // Made after the host's callbacks are set, so that the panel finds them in place from its
        // construction on.
        soundEditor = std::make_unique<pomwick::ui::SoundEditorLayer>(soundHost, processor);
        addAndMakeVisible(*soundEditor);
        firstFrame.afterwards([] { pomwick::ui::SoundEditorLayer::preparePictures(); });
        stripHeight = pomwick::ui::StripLayout::keyboardHeight;
        // (From 640 high: the new size lays the editor out and takes the frame, once.)
        setSize(designWidth, 718);
    }
    pomwick::ui::releaseClickFocus(*this);
    help = std::make_unique<pomwick::ui::HelpHub>(this);
    help->onGeometryChanged = [this] { refreshControlOverlays(); };
    // The `true` asks for the events of nested children too, so the pointer over any control
    // brings the polls back to full rate. The destructor takes the listener off again.
    addMouseListener(&inputWake, true);
    // Last, because a poll takes a frame, and a frame uses nearly everything built above.
    startPolling();
}

PomwickEditor::~PomwickEditor()
{
    // First, so that no poll takes a frame while the parts below are going away.
    stopPolling();
    removeMouseListener(&inputWake);
    help.reset();
    menuSet.reset();
    // The handler uses the action targets, which are destroyed before the balance entry because
    // they are declared after it.
    balance->onFinish = nullptr;
    // The base class outlives this class's members and would keep a pointer to the destroyed
    // resize policy.
    setConstrainer(nullptr);
    sceneController.cancelDrawerChoice();
    // `uiEdit` lives inside `scenery`, so an open edit has to be cancelled here, while that still
    // exists.
    if (uiEdit)
        uiEdit->cancel();
    uiEdit.reset();
    // Done by hand because the panel is declared before `scenery` and would otherwise outlive it,
    // though its host's callbacks reach into the router.
    soundEditor.reset();
    holds.releaseKeys();
}

// Connects the frame, the key handling and the pointer host to the scene controller. Some lambdas
// use `menuSet`, which is made only in `connectMenus`; that works because they read it when
// called, so no key may be handled between the two calls.
void PomwickEditor::connectFrame()
{
    auto& hooks = frame.hooks;
    hooks.reconcileKeyboard = [this] { holds.reconcileKeyboard(false); };
    hooks.noticeEnded = [this] { repaint(); };
    hooks.pressEditOpen = [this] { return uiEdit && uiEdit->isCurrent(); };
    hooks.refreshImages = [this] { return scenery->refreshImages(reducedMotionOn); };
    hooks.headerCloud = [this] { return scenery->headerCloud(); };

    keys.editor.alertShown = [this]
    { return menuSet->questionWindow != nullptr && menuSet->questionWindow->isVisible(); };
    keys.editor.xyActive = [this] { return scenery->router.xyActive; };
    keys.editor.endXyDrag = [this] { scenery->router.cancelXyDrag(); };

    auto& requests = scenery->host.requests;
    requests.sceneBusy = [this] { return sceneController.busy(); };
    requests.audition = [this]
    { sceneController.audition(reducedMotionOn, std::chrono::steady_clock::now()); };
    requests.queueRummage = [this] { sceneController.queueFollowUp(true, std::nullopt); };
    requests.beginDrawer = [this](std::uint64_t token)
    { return sceneController.beginDrawer(token, reducedMotionOn); };
    requests.resetCallClock = [this] { sceneController.callSeconds = 0.0f; };
    requests.advancePresentation = [this] { presentNow(); };
    requests.openBalanceEntry = [this] { openBalanceEntry(); };
    hooks.applied = [this](const pomwick::scene::SceneInteraction::Presentation&)
    {
        // Switching the Wave layer off closes the balance entry without writing a value.
        if (balance->isVisible() && !frame.observation.snapshot.patch.waveLayer)
            balance->cancel();
    };
}

// Builds the action targets, the chips and the menus, then sets the callbacks that need them.
// Actions from the targets and from the pointer host take different routes but end in the same
// `EditorMenus::performSceneAction`.
void PomwickEditor::connectMenus()
{
    const auto clearHeader = [this] { frame.keys.header.clear(); };
    targets = std::make_unique<pomwick::ui::SceneActions>(
        [this](pomwick::ui::SceneAction a) { performSceneAction(a); }, clearHeader);
    targets->onStep = [this](int step) { pomwick::ui::stepBalance(processor, uiEdit, step); };
    targets->setBounds(getLocalBounds());
    addAndMakeVisible(*targets);
    scenery->actionFeedback = [this](juce::Graphics& g, int action, juce::Rectangle<float> area)
    { targets->paintFeedback(g, static_cast<pomwick::ui::SceneAction>(action), area); };
    history = std::make_unique<pomwick::ui::HistoryControls>(processor);
    abChips = std::make_unique<pomwick::ui::AbControls>(processor);
    // Added after the targets, which cover the whole editor, so the chips lie in front and get
    // their own clicks.
    addAndMakeVisible(*history);
    addAndMakeVisible(*abChips);

    pomwick::ui::EditorMenus::Hooks menuHooks;
    menuHooks.advancePresentation = [this] { presentNow(); };
    menuHooks.reducedMotion = [this] { return reducedMotionOn; };
    menuHooks.chooseReducedMotion = [this](bool on) { chooseReducedMotion(on); };
    menuHooks.chooseInterfaceSounds = [this](bool on) { chooseInterfaceSounds(on); };
    menuHooks.openBalanceEntry = [this] { openBalanceEntry(); };
    menuHooks.refreshControlOverlays = [this] { refreshControlOverlays(); };
    menuHooks.showAbout = [this] { setAuthorAboutVisible(true); };
    menuHooks.headerLayout = [this] { return std::optional(scenery->header.layout); };
    menuHooks.stripHeight = [this] { return stripHeight; };
    // Null in the workshop editor, which has no sound panel, and until the panel is made.
    menuHooks.sketchChooser = [this]() -> juce::Component*
    { return soundEditor != nullptr ? &soundEditor->chooser() : nullptr; };
    menuSet = std::make_unique<pomwick::ui::EditorMenus>(processor, *this, stageView, sceneController, frame,
                                                         preferences, std::move(menuHooks));

    auto& requests = scenery->host.requests;
    requests.performSceneAction = [this](int action) { menuSet->performSceneAction(action); };
    requests.showSketches = [this] { menuSet->showSketches(); };
    requests.restGesture = [this] { sceneController.restGesture(); };
    frame.hooks.placeTargets = [this] { projectSceneActions(); };
    frame.hooks.slateFocused = [this]
    { return targets->target(pomwick::ui::SceneAction::nextWave).hasKeyboardFocus(false); };
    // The entry is hidden before the overlays are refreshed, since only visible controls keep a
    // hole in the stage. The focus then goes back to the target the entry belongs to.
    balance->onFinish = [this]
    {
        balance->setVisible(false);
        refreshControlOverlays();
        targets->target(pomwick::ui::SceneAction::objectWave).grabKeyboardFocus();
    };
}

void PomwickEditor::placeChips()
{
    if (history == nullptr)
        return;
    const auto& layout = scenery->header.layout;
    // Adds height at the bottom only, in step with the header: 3 pixels at scale 1, 6 at scale 2.
    const auto grown = [&layout](juce::Rectangle<float> r)
    { return r.withHeight(r.getHeight() + 3.0f * layout.scale).toNearestInt(); };
    history->setBounds(grown(layout.history));
    abChips->setBounds(grown(layout.ab));
    history->setScale(layout.scale);
    abChips->setScale(layout.scale);
}

// Runs from the layout and, through the `placeTargets` hook, from the frame. The layer state comes
// from the frame's last observation, while the balance text is read from the processor at once.
void PomwickEditor::projectSceneActions()
{
    if (targets == nullptr)
        return;
    targets->setBounds(getLocalBounds());
    const auto& o = frame.observation;
    targets->setSlateLayerOn(o.snapshot.patch.waveLayer);
    targets->setBalanceText(pomwick::objectwave::text(processor.parameter("balance")));
    // An expired notice is passed as empty text, because `frame.notice` may still hold the old
    // words.
    targets->setNotice(frame.noticeLeft > 0.0f ? frame.notice : juce::String());
    targets->project(pomwick::ui::sceneActionAreas(scenery->header.layout, [this](juce::Rectangle<float> r)
                                                   { return sceneAreaInEditor(r); }));
}

juce::Rectangle<int> PomwickEditor::sceneAreaInEditor(juce::Rectangle<float> sceneArea) const
{
    // Design units become world units, then a position in the stage, and the stage's own offset
    // makes that a position in the editor. Only two opposite corners are converted, which is
    // enough as long as the mapping does not rotate.
    const auto toEditor = [this](juce::Point<float> design)
    {
        const auto world = pomwick::ui::SceneUnits::toWorld(design);
        return stageView.localPosition(world) + stageView.getPosition().toFloat();
    };
    return juce::Rectangle<float>(toEditor(sceneArea.getTopLeft()), toEditor(sceneArea.getBottomRight()))
        .toNearestInt();
}

juce::String PomwickEditor::getTooltip()
{
    const auto& notice = frame.notice;
    // No tooltip once the notice has run out, or when the header shows it whole.
    if (frame.noticeLeft <= 0.0f || !pomwick::ui::HeaderFeedback::cut(notice))
        return {};
    const auto line = sceneAreaInEditor(pomwick::ui::HeaderFeedback::backing(notice));
    return line.contains(getMouseXYRelative()) ? notice : juce::String();
}

void PomwickEditor::restoreArtwork(const juce::String& openingSkin)
{
    if (const auto notice =
            pomwick::ui::restoreArtwork(stageView, preferences.artworkManifest(), openingSkin))
        setArtworkNotice(*notice);
}

void PomwickEditor::paint(juce::Graphics& g)
{
    // The stage covers everything above the keyboard row.
    g.setColour(pomwick::ui::PaperStyle::paper);
    // Only the part below the stage is filled: with a stage ending at y 600 in an editor 700 high,
    // that is the bottom 100 pixels. A hidden stage leaves the whole editor to fill.
    g.fillRect(getLocalBounds().withTop(stageView.isVisible() ? stageView.getBottom() : 0));
}

void PomwickEditor::paintOverChildren(juce::Graphics&)
{
    // The frame is whole only once the stage and the panels over it have painted too.
    firstFrame.painted();
}

// The order matters: the viewport comes first, then the header and board surfaces, then a frame
// that settles the board, and only then the controls placed from those results. The overlay list
// is last because it collects the final bounds.
void PomwickEditor::resized()
{
    const int width = getWidth();
    const int area = stageAreaHeight();
    const auto viewport =
        pomwick::ui::resolveStageViewport(width, area, designWidth, designHeight(), designStage, stageWorld);
    stageFraming = viewport.framing;
    stageView.setViewportFraming(stageFraming);
    stageView.setBounds(viewport.bounds);

    // Clears what the header and the board were last drawn for, so both are drawn again at the new
    // size.
    frame.keys.header.clear();
    frame.keys.sketch = 0;
    scenery->layout(width, area);
    stageView.setVisible(true);
    // The stage places the chalkboard for this size at its next frame: take it now, so that the sound
    // panel docked on the board is never laid out on the board of the last size.
    if (soundEditor != nullptr)
        advancePresentation(0.0f);

    // Read after the frame above, which may have moved the board. With a right edge at 1000 the
    // button runs from x 834 to 979 in design units; an editor 1770 wide scales by 1.5 and starts
    // it at 1251.
    const auto& sketch = frame.sketchArea;
    const juce::Rectangle<float> button{sketch.getRight() - 21.0f - 145.0f, 604.0f, 145.0f, 26.0f};
    disclosure.setBounds(
        button
            .transformedBy(juce::AffineTransform::scale(static_cast<float>(width) / designWidth,
                                                        static_cast<float>(area) / designHeight()))
            .getSmallestIntegerContainer());
    disclosure.setVisible(!stageWorkshop && !soundEditorPresent);

    if (soundEditor != nullptr)
        soundEditor->setBounds(getLocalBounds());
    placeChips();
    projectSceneActions();
    about.layout();
    refreshControlOverlays();
}

// Collects the areas where controls lie over the stage, in the stage's own coordinates, and
// replaces the previous list. Call it whenever such a control moves, appears or goes. The bounds
// are read as relative to the editor, so a control added to the list must be its direct child.
void PomwickEditor::refreshControlOverlays()
{
    juce::RectangleList<int> holes;
    if (soundEditor != nullptr)
        for (const auto& r : soundHost.covered())
            holes.add(stageView.getLocalArea(this, r));
    // (The balance entry too: a stage drawn by the graphics card would cover it.)
    for (const juce::Component* c :
         {static_cast<juce::Component*>(history.get()), static_cast<juce::Component*>(abChips.get()),
          static_cast<juce::Component*>(menuSet ? menuSet->questionWindow.get() : nullptr),
          static_cast<juce::Component*>(balance.get())})
        if (c != nullptr && c->isVisible())
            holes.add(stageView.getLocalArea(this, c->getBoundsInParent()));
    for (const auto& r : about.cutout())
        holes.addWithoutMerging(stageView.getLocalArea(this, r));
    if (help != nullptr && help->isVisible())
        holes.add(stageView.getLocalArea(this, help->getBounds()));
    stageView.setControlOverlays(holes);
}

bool PomwickEditor::poll()
{
    // A steady clock, so a change of the system time cannot make the step negative or huge. A poll
    // 20,000,000 ns after the last one advances the scene by 0.02 seconds.
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastFrameTime).count();
    lastFrameTime = now;
    const bool changed = advancePresentation(static_cast<float>(static_cast<double>(elapsed) / 1.0e9));
    // Left alone without reduced motion the scene drifts, redrawn a few times a second as a part
    // moves a third of a pixel, which the slow polls show as well: only a change on two frames in a
    // row is motion that needs every frame.
    const bool moving = changed && (reducedMotionOn || changedBefore);
    // Kept for the next poll. Changes of yes, no, yes never count as motion, while yes, yes does
    // on the second; under reduced motion a single change is enough.
    changedBefore = changed;
    return moving;
}

// The chips and the sound panel poll on their own, so waking the editor alone would leave them at
// their slow rate.
void PomwickEditor::wakePolls()
{
    wake();
    if (history != nullptr)
        history->wake();
    if (abChips != nullptr)
        abChips->wake();
    if (soundEditor != nullptr)
        soundEditor->wake();
}

// The step of zero shows the new state without moving the animation on. `lastFrameTime` is left
// alone, so the next poll still counts the full time since the previous one.
void PomwickEditor::presentNow()
{
    wakePolls();
    advancePresentation(0.0f);
}

bool PomwickEditor::advancePresentation(float dt)
{
    pomwick::ui::PresentationFrame::View view;
    view.width = getWidth();
    view.stageHeight = stageAreaHeight();
    view.designHeight = designHeight();
    view.framing = stageFraming;
    view.pointerPoint = pointerPoint;
    view.lookTarget = lookTarget;
    view.reducedMotion = reducedMotionOn;
    // True while the balance entry is open or a stroke is being drawn on the board.
    view.editing = balance->isVisible() || scenery->router.stroke.sketching;
    return frame.advance(dt, view);
}

void PomwickEditor::setArtworkNotice(const juce::String& text)
{
    frame.setNotice(text);
    repaint();
}

void PomwickEditor::chooseReducedMotion(bool on)
{
    // Set before the frame is taken, so the change shows at once; the preference is stored after
    // that.
    reducedMotionOn = on;
    frame.keys.header.clear();
    presentNow();
    preferences.storeReducedMotion(on);
}

void PomwickEditor::chooseInterfaceSounds(bool on)
{
    processor.interfaceSounds = on;
    preferences.storeInterfaceSounds(on);
}

void PomwickEditor::setAuthorAboutVisible(bool visible)
{
    about.setVisible(visible);
}

void PomwickEditor::aboutChanged()
{
    refreshControlOverlays();
    repaint();
}

void PomwickEditor::mouseDown(const juce::MouseEvent& event)
{
    scenery->mouseDown(event);
}

void PomwickEditor::mouseDrag(const juce::MouseEvent& event)
{
    scenery->mouseDrag(event);
}

void PomwickEditor::mouseUp(const juce::MouseEvent& event)
{
    scenery->mouseUp(event);
}

void PomwickEditor::mouseMove(const juce::MouseEvent& event)
{
    scenery->mouseMove(event);
}

void PomwickEditor::mouseExit(const juce::MouseEvent&)
{
    scenery->mouseExit();
}

void PomwickEditor::openBalanceEntry()
{
    // The balance only means something with both layers.
    if (balance == nullptr || !processor.patch().waveLayer)
        return;
    // Ends an edit still open from a pointer gesture, so that it and the typed entry do not both
    // change the balance.
    if (uiEdit && uiEdit->isCurrent())
        uiEdit->cancel();
    uiEdit.reset();
    // Typed entry over the balance's span of the stage.
    balance->setBounds(
        getLocalArea(nullptr, menuSet->stageSpanOnScreen({445.2962f, 185.9930f}, {884.3206f, 235.1219f})));
    // Shown and brought forward before `beginText`, since a hidden component cannot take the
    // keyboard focus. The overlay refresh in between opens the stage above it.
    balance->setVisible(true);
    balance->toFront(false);
    refreshControlOverlays();
    balance->beginText();
}

bool PomwickEditor::keyPressed(const juce::KeyPress& key)
{
    wakePolls();
    return keys.keyPressed(key);
}

bool PomwickEditor::keyStateChanged(bool isKeyDown)
{
    wakePolls();
    return keys.keyStateChanged(isKeyDown);
}

// A key let go while another window has the focus stays down in the key poll until the focus comes
// back: the keys' notes stop when the editor loses the focus.
void PomwickEditor::focusLost(FocusChangeType)
{
    // The `true` counts children as well, so moving the focus from one control to another inside
    // the editor does not cut held notes.
    if (!hasKeyboardFocus(true))
        keys.releaseAll();
}

std::unique_ptr<juce::ComponentTraverser> PomwickEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<pomwick::ui::SceneFocusOrder>(
        [this]
        {
            // An empty list leaves the chips out of the Tab order until both sets exist.
            if (history == nullptr || abChips == nullptr)
                return std::vector<juce::Component*>();
            // Left to right, as they sit in the header's row.
            return std::vector<juce::Component*>{&abChips->slotA, &abChips->slotB, &abChips->copy,
                                                 &history->undo, &history->redo};
        },
        [this]() -> juce::Component*
        { return targets != nullptr ? &targets->target(pomwick::ui::SceneAction::settings) : nullptr; });
}

void PomwickEditor::focusOfChildComponentChanged(FocusChangeType cause)
{
    // JUCE calls `focusLost` only for the component that had the focus itself. When a child loses
    // it, the news arrives here, and the same test decides whether it left the editor.
    focusLost(cause);
}

void PomwickEditor::keepFocusInOverlay()
{
    about.keepFocus();
    // Other kinds of question window fail the cast and are left alone.
    if (menuSet != nullptr)
        if (auto* dialog = dynamic_cast<pomwick::ui::PresetQuestion*>(menuSet->questionWindow.get()))
            dialog->keepFocus();
}

// The listener form, for keys pressed in a component that has the editor as its key listener. They
// take the same path as the editor's own keys, waking the polls too.
bool PomwickEditor::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    return keyPressed(key);
}

bool PomwickEditor::keyStateChanged(bool isKeyDown, juce::Component*)
{
    return keyStateChanged(isKeyDown);
}
