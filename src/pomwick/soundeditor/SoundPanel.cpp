/*
 * Runs the frame around the sound editor's pages: it switches between them, draws the header and
 * background, lays out the controls and keeps them in step with the processor. The constructor
 * builds pages, bindings and readouts, selects the Wave page and starts polling; from then on a
 * tick takes one observation of the processor, hands it to the page functions, then lays out and
 * repaints. Changes travel the other way, through the binding objects made here for sliders,
 * buttons and combo boxes. The expanded field and the boundary drag are shared by the pages, so a
 * page change ends both first.
 */
#include "pomwick/soundeditor/SoundPanel.h"

#include "pomwick/controls/BodyFilterReadout.h"
#include "pomwick/controls/BodySourceEditBinding.h"
#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/ControlPresentation.h"
#include "pomwick/controls/EditorParameterFocus.h"
#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/FilterGraphControl.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SampleShapeGraph.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/soundeditor/EffectsEditor.h"
#include "pomwick/soundeditor/GestureEditor.h"
#include "pomwick/soundeditor/ModulationEditor.h"
#include "pomwick/soundeditor/PerformanceEditor.h"
#include "pomwick/soundeditor/ObservedValue.h"
#include "pomwick/soundeditor/SoundPanelText.h"
#include "pomwick/soundeditor/UtilityEditor.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
// Rounds up, so that a text 41.2 pixels wide gets 42 and its last letter is not cut.
int panelTextWidth(const juce::Font& font, const juce::String& text)
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

constexpr juce::uint32 headerBand = 0xffead7ad;
} // namespace

SoundPanel::SoundPanel(Model& m, PomwickProcessor& p) : PollingTimer(20, 4), model(m), processor(p)
{
    setComponentID("native-sound-panel");
    setWantsKeyboardFocus(true);
    setLookAndFeel(&look);

    for (int i = 0; i < pageCount; ++i)
    {
        // Buttons are stored by Tab number, not by their place in the header; resized() maps one
        // to the other through headerOrder.
        auto& button = pageButtons[static_cast<std::size_t>(i)];
        button.setButtonText(panelText::pages[static_cast<std::size_t>(i)]);
        button.setComponentID("sound-tab-" + juce::String(i));
        button.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
        button.setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
        button.onClick = [this, i] { select(static_cast<Tab>(i)); };
        addAndMakeVisible(button);
    }
    placementButton.setButtonText(panelText::popOut);
    placementButton.setComponentID("sound-placement");
    placementButton.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
    placementButton.onClick = [this]
    {
        if (onPlacement)
            onPlacement();
    };
    addAndMakeVisible(placementButton);
    closeButton.setButtonText(panelText::close);
    closeButton.setComponentID("sound-close");
    closeButton.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(closeButton);

    buildWavePage();
    buildObjectPage();
    buildSketchPage();

    effects = std::make_unique<EffectsEditor>(processor);
    addChildComponent(*effects);
    // Opening or closing the detail page changes the wanted height, between 232 and 260, without a
    // page change.
    effects->onDetailChanged = [this] { checkPreferredHeight(); };

    // Must exist before select() runs below, which calls into it without a null check.
    focus = std::make_unique<EditorParameterFocus>(processor, *this);
    addAndMakeVisible(*focus);
    outputReadout = std::make_unique<ParameterReadout>(processor, "output", panelText::output, "%", 100.0);
    addAndMakeVisible(*outputReadout);

    // The graphs and the level handle have to be built by now, since they are dereferenced here.
    // The lambda looks up focus when it is called, so it holds no pointer of its own to it.
    const auto toFocus = [this](const char* id, bool entry) { focus->select(id, entry, {}); };
    waveEnvelopeGraph->onFocusParameter = toFocus;
    objectEnvelopeGraph->onFocusParameter = toFocus;
    levelHandle->onFocusParameter = toFocus;
    seamGraph->onFocusParameter = toFocus;
    tuningGraph->onFocusParameter = toFocus;
    buildPageEditors();

    // Until this is set, resized() returns at once and updateVisibility() leaves the page
    // functions out. Both dereference controls and editors that exist only after the build steps
    // above, and a binding can ask for a refresh while those steps still run.
    built = true;
    select(Tab::wave);
    startPolling();
}

// Polling stops first, so that no tick reaches a panel half taken apart. The readouts and bindings
// go next, by hand, while the controls they were made for still exist as members.
SoundPanel::~SoundPanel()
{
    stopPolling();
    focus.reset();
    outputReadout.reset();
    filterReadout.reset();
    // The look is a member and dies before the Component base class does, so the base must let go
    // of it here.
    setLookAndFeel(nullptr);
    bodySourceBinding.reset();
    // Popping from the back destroys the newest binding first; clearing a vector promises no such
    // order. The two loops below do the same.
    while (!comboBindings.empty())
        comboBindings.pop_back();
    while (!buttonBindings.empty())
        buttonBindings.pop_back();
    while (!sliderBindings.empty())
        sliderBindings.pop_back();
    sketchOptions.reset();
    performanceEditor.reset();
    gestureEditor.reset();
    modulationEditor.reset();
    utilityEditor.reset();
    // A drag's edit still held is cancelled by its holder.
    boundaryEdit.reset();
}

// The caller must keep the returned pointer: a child list does not own its components, so dropping
// the pointer takes the control off the panel.
std::unique_ptr<Field> SoundPanel::field(const char* label, double min, double max, double step,
                                         double& value, const char* suffix)
{
    auto made = std::make_unique<Field>(label, min, max, step, value, suffix);
    made->onChange = [this] { repaint(); };
    addChildComponent(*made);
    return made;
}

// Ties one field to one parameter row: the edit binding and the readout get the same id, so both
// work on the same parameter. The two optional callbacks are handed the open edit, which lets a
// page add to it. A click on the field then expands or collapses it.
void SoundPanel::bindSlider(Field& f, sound::Id row, std::function<void(UiEditTransaction&)> onBegin,
                            std::function<void(UiEditTransaction&)> onPreview)
{
    const char* id = sound::row(row).id;
    auto binding = std::make_unique<SliderEditBinding>(processor, id, f.slider());
    ControlPresentation::apply(f.slider(), row);
    binding->onBegin = std::move(onBegin);
    binding->onPreview = std::move(onPreview);
    sliderBindings.push_back(std::move(binding));
    f.attachReadout(processor, id);
    f.onSelect = [this](Field* clicked) { toggleExpanded(clicked); };
}

void SoundPanel::bindButton(juce::Button& button, sound::Id row)
{
    buttonBindings.push_back(std::make_unique<ButtonEditBinding>(processor, sound::row(row).id, button));
}

void SoundPanel::bindCombo(juce::ComboBox& box, const char* parameterId)
{
    comboBindings.push_back(std::make_unique<ComboEditBinding>(processor, parameterId, box));
}

// A compact field hides its slider again, while a full one keeps it visible. The panel itself is
// not laid out here, so callers run resized() afterwards.
void SoundPanel::collapseExpanded()
{
    if (expandedField == nullptr)
        return;
    expandedField->open = false;
    expandedField->slider().setVisible(!expandedField->compact);
    expandedField->resized();
    expandedField = nullptr;
}

// Keeps at most one field open. With A open, a click on B collapses A, which clears expandedField,
// and then opens B; a second click on B skips the first test and closes it. The whole panel is
// laid out afterwards in either case.
void SoundPanel::toggleExpanded(Field* clicked)
{
    if (expandedField != nullptr && expandedField != clicked)
        collapseExpanded();
    if (expandedField == clicked)
    {
        collapseExpanded();
    }
    else
    {
        expandedField = clicked;
        clicked->open = true;
        clicked->slider().setVisible(true);
        clicked->resized();
    }
    resized();
    repaint();
}

// Puts a field into the form that shows its readout alone. Clearing onSelect stops clicks from
// expanding it, and expandedField is cleared without a collapse because the flags and visibility
// are set right here.
void SoundPanel::showCompact(Field& f)
{
    f.compact = true;
    f.open = false;
    if (expandedField == &f)
        expandedField = nullptr;
    if (auto* readout = f.readout())
        readout->setVisible(true);
    f.label().setVisible(false);
    f.slider().setVisible(false);
    f.onSelect = nullptr;
    f.resized();
}

// Does nothing unless a handle is held, so a page change can call it freely. Otherwise an edit
// still active is cancelled before it is dropped, and the handles are then laid out without a
// dragged one.
void SoundPanel::cancelSampleDrag()
{
    if (activeBoundary < 0)
        return;
    if (boundaryEdit && boundaryEdit->active)
        boundaryEdit->cancel();
    boundaryEdit.reset();
    activeBoundary = -1;
    layoutBoundaries();
    repaint();
}

// Ends whatever belongs to the old page before the page number changes. Selecting Effects while it
// is already shown also closes its detail page. The height check comes last because it reads the
// new page and may call out to the owner.
void SoundPanel::select(Tab tab)
{
    focus->clear();
    sketchOptions->close();
    cancelSampleDrag();
    collapseExpanded();
    if (tab == Tab::effects && effects != nullptr)
        effects->closeDetail();
    page = tab;
    updateVisibility();
    resized();
    repaint();
    checkPreferredHeight();
}

// Tells the owner when the height or the Effects state changes. Going from Wave to Effects gives
// 232 instead of 260; opening the detail page gives 260 again. The initial -1 matches neither
// height, so the first check reports too.
void SoundPanel::checkPreferredHeight()
{
    // The Effects page without an open detail page is the only shorter one.
    const bool onEffects = page == Tab::effects;
    const bool detail = effects != nullptr && effects->isDetailOpen();
    const int wanted = onEffects && !detail ? effectsHeight : height;
    if (wanted == preferredHeight && onEffects == effectsShown)
        return;
    // Stored before the callback, so a check made from inside it finds nothing changed and
    // returns.
    preferredHeight = wanted;
    effectsShown = onEffects;
    if (onLayoutChanged)
        onLayoutChanged();
}

float SoundPanel::snapshotValue(const control::Observation& o, const char* id) const
{
    return observedValue(o, id);
}

// A switch counts as on above one half: 1.0 is on, while 0.0 and exactly 0.5 are off.
bool SoundPanel::snapshotOn(const control::Observation& o, const char* id) const
{
    return snapshotValue(o, id) > 0.5f;
}

// Brings the whole panel up to date. One observation serves the preview, the model's flags and the
// pages, so they cannot disagree within a refresh.
void SoundPanel::updateVisibility()
{
    const auto o = processor.observation();
    refreshWavePreview(o);
    if (source == nullptr)
        source = processor.patch().source;

    model.objectMovement = snapshotOn(o, "sketchObject");
    model.pitchMovement = snapshotOn(o, "sketchPitch");
    model.waveEnvelopeOn = snapshotOn(o, "bodyEnvelope");
    model.objectEnvelopeOn = snapshotOn(o, "objectEnvelope");
    model.waveFilterOn = snapshotOn(o, "bodyFilter");
    model.regionOn = snapshotOn(o, "sampleRegion");

    // Set silently, because a notifying change would act like a click and select the page again.
    for (int i = 0; i < pageCount; ++i)
        pageButtons[static_cast<std::size_t>(i)].setToggleState(static_cast<int>(page) == i,
                                                                juce::dontSendNotification);
    placementButton.setButtonText(detached ? panelText::dock : panelText::pop);
    // The Effects page is made after the Wave and Object pages, whose bindings refresh the panel.
    if (effects != nullptr)
    {
        effects->setVisible(page == Tab::effects);
        if (page == Tab::effects)
            effects->refresh();
    }

    if (built)
    {
        showPageEditors();
        showWavePage(o);
        showObjectPage(o);
        showSketchPage(o);
        // The filter readout is given the same header rectangle as the focus area, so this one
        // makes room while the Wave page shows its filter view.
        focus->setVisible(!(page == Tab::wave && waveView == 2));
    }
    resized();
    repaint();
}

// Ticks do no work while the panel is hidden, so what it shows may be old; refreshing here avoids
// a wait for the next tick.
void SoundPanel::visibilityChanged()
{
    if (isVisible())
    {
        updateVisibility();
        wake();
    }
}

// Returns whether the tick did any work. The parents are walked because isVisible() reports a
// component's own flag, which stays set when a parent is hidden.
bool SoundPanel::poll()
{
    // A hidden panel waits (and its looks slow down): laying it out again would repaint the editor
    // under it and move its pages' children, which sends the editor a mouse move, twenty times a
    // second.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    updateVisibility();
    checkPreferredHeight();
    return true;
}

// Keys pressed with a modifier are left to others. During a boundary drag the first Escape cancels
// the drag and the next one closes the panel.
bool SoundPanel::keyPressed(const juce::KeyPress& key)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        if (activeBoundary >= 0)
            cancelSampleDrag();
        else if (onClose)
            onClose();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Going left adds 6 rather than subtracting 1, which keeps the sum from turning negative:
        // from page 0, (0 + 6) % 7 is 6, and right from 6 gives 0.
        const int step = code == juce::KeyPress::leftKey ? pageCount - 1 : 1;
        select(static_cast<Tab>((static_cast<int>(page) + step) % pageCount));
        return true;
    }
    return false;
}

// Page widths are passed in header order, so the result's pages have that order too. The output
// area is measured from a fixed text instead of the current value, which keeps the header still
// while the value changes.
EditorHeaderLayout<SoundPanel::pageCount> SoundPanel::headerLayout() const
{
    const auto pageFont = PaperStyle::font(16.0f);
    std::array<int, pageCount> widths{};
    for (std::size_t i = 0; i < headerOrder.size(); ++i)
        widths[i] = panelTextWidth(pageFont, panelText::pages[static_cast<std::size_t>(headerOrder[i])]);
    const auto small = PaperStyle::font(14.0f);
    const int output = static_cast<int>(std::ceil(small.getStringWidthFloat(panelText::output) +
                                                  small.getStringWidthFloat(panelText::outputWidest))) +
                       34;
    EditorHeaderLayout<pageCount> layout;
    layout.resolve(getWidth(), true, widths, output);
    return layout;
}

void SoundPanel::resized()
{
    if (!built)
        return;
    const auto header = headerLayout();
    for (std::size_t i = 0; i < headerOrder.size(); ++i)
        pageButtons[static_cast<std::size_t>(headerOrder[i])].setBounds(header.pages[i]);
    placementButton.setBounds(header.placement);
    closeButton.setBounds(header.close);
    filterReadout->setBounds(header.focus);
    focus->setBounds(header.focus);
    outputReadout->setBounds(header.output);

    // Leaves 6 pixels at each side and below the 32 pixel header, so a panel 260 high has 216 for
    // its page. The clamps keep a very small panel from giving negative sizes.
    const auto content =
        juce::Rectangle<int>(6, 38, std::max(0, getWidth() - 12), std::max(0, getHeight() - 44));
    waveformBounds = content;
    if (effects != nullptr)
        effects->setBounds(content);
    if (page == Tab::wave)
        layoutWavePage(content);
    if (page == Tab::object)
        layoutObjectPage(content);
    if (page == Tab::sketch && !xyMapping)
        layoutSketchPage(content);
    // All four share one rectangle and are laid out even when hidden, so showing one needs no
    // special layout.
    for (juce::Component* editor : {static_cast<juce::Component*>(utilityEditor.get()),
                                    static_cast<juce::Component*>(modulationEditor.get()),
                                    static_cast<juce::Component*>(performanceEditor.get()),
                                    static_cast<juce::Component*>(gestureEditor.get())})
        editor->setBounds(content);
    layoutAudition();
    layoutBoundaries();
    // Reached on each layout, and so on each working tick. A handler must not lay out the panel
    // again, or the two would call each other without end.
    if (onHeaderChanged)
        onHeaderChanged();
}

void SoundPanel::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    g.setColour(PaperStyle::paper);
    if (detached)
        g.fillRoundedRectangle(bounds.toFloat(), 8.0f);
    else
        g.fillRect(bounds);

    // Picks the background by view. Wave passes its view number 0 to 2 straight on; Object gives 4
    // for tuning, whatever objectView holds, else 3 for Region and 1 for Seam or Envelope; Sketch
    // gives 5 and the other pages stay at 0.
    int concern = 0;
    if (page == Tab::wave)
        concern = waveView;
    else if (page == Tab::object)
        concern = tuningView ? 4 : (objectView == 0 ? 3 : 1);
    else if (page == Tab::sketch)
        concern = 5;
    // The detached panel stops 6 pixels short of the bottom edge: at a height of 260 that leaves
    // 222, and 228 when docked.
    const int backgroundHeight = std::max(0, std::max(getHeight() - headerHeight, 0) - (detached ? 6 : 0));
    WorkshopSurface::background(g, {0, headerHeight, getWidth(), backgroundHeight},
                                static_cast<WorkshopSurface::Concern>(concern));

    g.setColour(juce::Colour(headerBand));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(headerHeight),
                           8.0f);
    // Squares off the lower half of the band, so only its top corners stay round.
    g.fillRect(0, headerHeight / 2, getWidth(), headerHeight / 2);
    g.setColour(PaperStyle::line);
    g.drawHorizontalLine(headerHeight - 1, 0.0f, static_cast<float>(getWidth()));

    g.setFont(PaperStyle::font(17.0f));
    g.setColour(PaperStyle::ink);
    if (page == Tab::object && !tuningView && objectView == 0)
        waveform(g, waveformBounds.toFloat());
    if (page == Tab::wave && waveView == 0)
        bodyWaveform(g, waveformBounds.toFloat());
    if (page == Tab::sketch && !xyMapping)
        sketchPlot(g, waveformBounds.toFloat());
    if (page == Tab::wave && waveView == 2)
    {
        // Stays empty unless a voice sounds and its cutoff is at least 20, and the plot is then
        // given no marker.
        std::optional<float> marker;
        const auto frame = processor.frame();
        if (frame.voices > 0 && frame.waveCutoff >= 20.0f)
            marker = frame.waveCutoff;
        BodyFilterPlot::paint(g, waveformBounds.toFloat(), waveCurve, model.waveFilterOn, model.waveResonance,
                              marker);
    }
}

// Draws the detached panel's frame after the children, so that no page can cover it.
void SoundPanel::paintOverChildren(juce::Graphics& g)
{
    if (!detached)
        return;
    const auto b = getLocalBounds().toFloat();
    // A stroke is centred on its rectangle: 4 wide at an inset of 2 covers the outer pixels 0 to
    // 4, and the light line at 4.5 runs just inside that.
    const auto inset = [&b](float by)
    {
        return juce::Rectangle<float>(b.getX() + by, b.getY() + by, std::max(0.0f, b.getWidth() - 2.0f * by),
                                      std::max(0.0f, b.getHeight() - 2.0f * by));
    };
    g.setColour(PaperStyle::frameWood);
    g.drawRoundedRectangle(inset(2.0f), 8.0f, 4.0f);
    g.setColour(PaperStyle::frameEdge);
    g.drawRoundedRectangle(inset(0.7f), 9.0f, 0.7f);
    g.setColour(PaperStyle::frameLight.withAlpha(0.7f));
    g.drawRoundedRectangle(inset(4.5f), 3.0f, 0.6f);
}
} // namespace pomwick::ui
