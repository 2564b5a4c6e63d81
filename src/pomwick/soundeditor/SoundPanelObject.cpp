// The sound panel's Object page: the region, loop, seam, envelope and tuning of the object sample,
// and the sample view with its four boundary handles, its "More" menu and the region audition.

#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/PaperLook.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SampleShapeGraph.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/soundeditor/AuditionStatus.h"
#include "pomwick/soundeditor/EditorSurface.h"
#include "pomwick/soundeditor/RegionFadeGains.h"
#include "pomwick/soundeditor/SampleViewLayout.h"
#include "pomwick/soundeditor/SoundPanel.h"
#include "pomwick/soundeditor/SoundPanelText.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
using sound::Id;

// One row per draggable handle, in handle order. The other* members stay null for START and END,
// so code may read them for handles 2 and 3 only.
struct HandleRow
{
    const char* name;
    const char* regionId;
    const char* otherName;
    const char* otherId;
    const char* parameterId;
};
// Handles 2 and 3 carry the loop's names in the Region view and the fades' names elsewhere.
constexpr std::array<HandleRow, 4> handleRows{{
    {"START", "sample-start-handle", nullptr, nullptr, "sampleStart"},
    {"END", "sample-end-handle", nullptr, nullptr, "sampleEnd"},
    {"IN", "object-loop-start-handle", "Fade in", "sample-fade-in-handle", "objectLoopStart"},
    {"OUT", "object-loop-end-handle", "Fade out", "sample-fade-out-handle", "objectLoopEnd"},
}};
// Indexed like the four boundary fields, not like the handles: index 2 is the fade-in here but the
// loop start in handleRows. Only 0 and 1 mean the same thing in both, which is why setObjectHandle
// sends just those two on to setBoundary.
constexpr std::array<const char*, 4> boundaryParameters{"sampleStart", "sampleEnd", "sampleFadeIn",
                                                        "sampleFadeOut"};
constexpr juce::uint32 loopHandleColour = 0xff91bac3;
constexpr juce::uint32 loopBandFill = 0x25edc975;
constexpr juce::uint32 loopBandLine = 0xffedc975;
constexpr juce::uint32 rampShade = 0x14d9e6e0;
constexpr juce::uint32 rampLine = 0xc0d9e6e0;
// Number of gain samples along the region. They enclose 95 gaps, so steps between points divide by
// rampPoints - 1.
constexpr int rampPoints = 96;

// Rounds up, so that a fractional text width never counts as narrower than it is.
int objectTextWidth(const juce::String& text)
{
    return static_cast<int>(std::ceil(PaperStyle::font(16.0f).getStringWidthFloat(text)));
}
} // namespace

// Creates the page's controls and wires them to the processor. The fields come first because the
// arrays and lambdas below take raw pointers to them. Children are added hidden; showObjectPage
// decides what appears.
void SoundPanel::buildObjectPage()
{
    regionStart = field("Start", 0, 100, 0.1, model.regionStart, "%");
    regionEnd = field("End", 0, 100, 0.1, model.regionEnd, "%");
    fadeIn = field("Fade in", 0, 1000, 1, model.fadeIn, " ms");
    fadeOut = field("Fade out", 0, 1000, 1, model.fadeOut, " ms");
    seam = field("Seam", 0, 100, 0.1, model.seam, " ms");
    seam->slider().setTooltip(panelText::seamHelp);
    loopIn = field("Loop in", 0, 99.9, 0.1, model.loopIn, "%");
    loopIn->slider().setTooltip(panelText::loopInHelp);
    loopOut = field("Loop out", 0.1, 100, 0.1, model.loopOut, "%");
    loopOut->slider().setTooltip(panelText::loopOutHelp);
    objectAttack = field("Attack", 0, 2000, 1, model.objectAttack, " ms");
    objectDecay = field("Decay", 0, 2000, 1, model.objectDecay, " ms");
    objectSustain = field("Sustain", 0, 100, 1, model.objectSustain, "%");
    objectRelease = field("Release", 0, 2000, 1, model.objectRelease, " ms");
    objectFine = field("Fine", -100, 100, 0.1, model.objectFine, " cents");
    objectGain = field("Gain", -24, 12, 0.1, model.objectGain, " dB");

    const std::array<Field*, 4> boundaryFields{regionStart.get(), regionEnd.get(), fadeIn.get(),
                                               fadeOut.get()};
    // A changed region or fade field moves the handles and redraws the ramps.
    for (auto* f : boundaryFields)
        f->onChange = [this]
        {
            layoutBoundaries();
            repaint();
        };

    bindSlider(*objectAttack, Id::objectAttack);
    bindSlider(*objectDecay, Id::objectDecay);
    bindSlider(*objectSustain, Id::objectSustain);
    bindSlider(*objectRelease, Id::objectRelease);
    bindSlider(*seam, Id::objectLoopSeam);
    bindSlider(*loopIn, Id::objectLoopStart);
    bindSlider(*loopOut, Id::objectLoopEnd);
    // Previews the region switch inside the caller's edit, so the value and the switch belong to
    // one transaction.
    const auto regionOn = [](UiEditTransaction& edit) { edit.preview("sampleRegion", 1.0f); };
    const std::array<Id, 4> boundaryRows{Id::sampleStart, Id::sampleEnd, Id::sampleFadeIn, Id::sampleFadeOut};
    for (std::size_t i = 0; i < boundaryFields.size(); ++i)
    {
        // The boundary sliders write through setBoundary instead of directly, so a slider value
        // gets the same clamping as a dragged START or END handle. The raw pointer f stays valid
        // as long as the panel keeps the field.
        Field* f = boundaryFields[i];
        bindSlider(*f, boundaryRows[i], regionOn,
                   [this, i, f](UiEditTransaction& edit) { setBoundary(i, f->slider().getValue(), &edit); });
    }
    bindSlider(*objectFine, Id::sampleFine, regionOn);
    bindSlider(*objectGain, Id::sampleGain, regionOn);

    loopToggle.setButtonText(panelText::loop);
    loopToggle.setTooltip(panelText::loopHelp);
    keyTrackingToggle.setButtonText(panelText::keyTracking);
    keyTrackingToggle.setToggleState(model.keyTracked, juce::dontSendNotification);
    objectEnvelopeToggle.setButtonText(panelText::enabled);
    softCurveToggle.setButtonText(panelText::softCurve);
    softCurveToggle.setTooltip(panelText::softCurveHelp);
    for (auto* toggle : {&loopToggle, &keyTrackingToggle, &objectEnvelopeToggle, &softCurveToggle})
    {
        toggle->onClick = [this] { updateVisibility(); };
        addChildComponent(*toggle);
    }
    // Replaces the handler that the loop above has just set, so it must stay after that loop. It
    // stores the state in the model before refreshing.
    keyTrackingToggle.onClick = [this]
    {
        model.keyTracked = keyTrackingToggle.getToggleState();
        updateVisibility();
    };
    bindButton(loopToggle, Id::objectLoop);
    bindButton(keyTrackingToggle, Id::sampleTracking);
    bindButton(objectEnvelopeToggle, Id::objectEnvelope);
    bindButton(softCurveToggle, Id::objectLoopSoft);

    // Item IDs are the note number plus one, because a JUCE combo box reserves ID 0 for no
    // selection. Note 60 becomes item 61, named C4, and the handler below subtracts the one again.
    for (int n = 0; n < 128; ++n)
        rootKeyBox.addItem(juce::MidiMessage::getMidiNoteName(n, true, true, 4), n + 1);
    rootKeyBox.setName(panelText::rootKey);
    rootKeyBox.setSelectedId(model.rootKey + 1, juce::dontSendNotification);
    rootKeyBox.onChange = [this] { model.rootKey = rootKeyBox.getSelectedId() - 1; };
    addChildComponent(rootKeyBox);
    bindCombo(rootKeyBox, "sampleRoot");

    moreButton.setButtonText(panelText::more);
    moreButton.setComponentID("object-options");
    moreButton.onClick = [this] { showObjectOptions(); };
    playButton.setButtonText(panelText::playRegionOnce);
    playButton.setComponentID("play-region");
    playButton.onClick = [this] { processor.auditionRegion(); };
    const std::array<const char*, 4> captions{panelText::region, panelText::seam, panelText::tuning,
                                              panelText::envelope};
    // The IDs carry the view number, not the button's position, so Envelope is the fourth button
    // but object-view-2.
    const std::array<const char*, 4> ids{"object-view-0", "object-view-1", "sample-tuning", "object-view-2"};
    for (std::size_t i = 0; i < objectSections.size(); ++i)
    {
        objectSections[i].setButtonText(captions[i]);
        objectSections[i].setComponentID(ids[i]);
    }
    // The section buttons in their row order Region, Seam, Tuning, Envelope; views 0, 1, -, 2.
    const std::array<int, 4> views{0, 1, -1, 2};
    for (std::size_t i = 0; i < objectSections.size(); ++i)
    {
        const int view = views[i];
        // A running handle drag is cancelled before the view changes under it. Tuning is a switch
        // laid over objectView: pressing it on the Envelope view shows the tuning, and pressing it
        // again returns to Envelope, as objectView was left alone.
        objectSections[i].onClick = [this, view]
        {
            escapeBoundary();
            if (view < 0)
            {
                tuningView = !tuningView;
            }
            else
            {
                objectView = view;
                tuningView = false;
            }
            updateVisibility();
        };
    }
    for (auto* button : {&moreButton, &playButton, &objectSections[0], &objectSections[1], &objectSections[2],
                         &objectSections[3]})
    {
        button->setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
        button->setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
        addChildComponent(*button);
    }

    seamGraph = std::make_unique<SampleShapeGraph>(processor, SampleShapeGraph::Kind::seam);
    tuningGraph = std::make_unique<SampleShapeGraph>(processor, SampleShapeGraph::Kind::tuning);
    objectEnvelopeGraph = std::make_unique<EnvelopeGraph>(
        processor,
        std::array<const char*, 4>{"objectAttack", "objectDecay", "objectSustain", "objectRelease"});
    // The soft-curve toggle depends on the seam graph's mode, so a mode change has to run the
    // visibility pass again.
    seamGraph->onModeChange = [this] { updateVisibility(); };
    addChildComponent(*seamGraph);
    addChildComponent(*tuningGraph);
    addChildComponent(*objectEnvelopeGraph);

    buildBoundaries();
}

// Creates the four handles and routes their mouse and key events into the drag methods below. The
// array owns the handles; adding them as children gives the panel no ownership.
void SoundPanel::buildBoundaries()
{
    for (std::size_t i = 0; i < boundaries.size(); ++i)
    {
        auto handle = std::make_unique<BoundaryHandle>(handleRows[i].name);
        handle->setComponentID(handleRows[i].regionId);
        handle->getProperties().set("parameterId", handleRows[i].parameterId);
        if (i >= 2)
            handle->colour = juce::Colour(loopHandleColour);
        // The index is captured at press and nudge only. The drag and release callbacks rely on
        // activeBoundary, which pressBoundary sets.
        handle->onMouseDown = [this, i](const juce::MouseEvent& e) { pressBoundary(i, e); };
        handle->onMouseDrag = [this](const juce::MouseEvent& e) { dragBoundary(e); };
        handle->onMouseUp = [this](bool) { finishSampleDrag(false); };
        handle->onNudge = [this, i](int steps) { nudgeBoundary(i, steps); };
        handle->onEscape = [this] { return escapeBoundary(); };
        addChildComponent(*handle);
        boundaries[i] = std::move(handle);
    }
}

// Derives visibility, names and enablement from the current tab, the chosen view and the observed
// parameter values. The four view flags exclude one another, since tuningView overrules
// objectView.
void SoundPanel::showObjectPage(const control::Observation& o)
{
    const bool onObject = page == Tab::object;
    const bool regionView = onObject && !tuningView && objectView == 0;
    const bool seamView = onObject && !tuningView && objectView == 1;
    const bool envelopeView = onObject && !tuningView && objectView == 2;
    const bool tuningShown = onObject && tuningView;
    const bool looping = snapshotOn(o, "objectLoop");

    const std::array<int, 4> views{0, 1, -1, 2};
    for (std::size_t i = 0; i < objectSections.size(); ++i)
    {
        objectSections[i].setVisible(onObject);
        // The entry -1 marks Tuning, which lights up from tuningView; the other three light up
        // only while tuning is off.
        const bool on = views[i] < 0 ? tuningView : (!tuningView && objectView == views[i]);
        objectSections[i].setToggleState(on, juce::dontSendNotification);
    }

    moreButton.setVisible(regionView);
    playButton.setVisible(regionView);
    loopToggle.setVisible(regionView);
    for (std::size_t i = 0; i < boundaries.size(); ++i)
    {
        auto& handle = *boundaries[i];
        // START and END show throughout the Region view; the loop handles also need the loop to be
        // on.
        handle.setVisible(regionView && (i < 2 || looping));
        if (i >= 2)
        {
            const bool loopNames = regionView;
            // The component ID changes together with the name, so a lookup by ID has to allow for
            // the current view.
            const juce::String name = loopNames ? (i == 2 ? "Loop in" : "Loop out") : handleRows[i].otherName;
            handle.setName(name);
            handle.setComponentID(loopNames ? handleRows[i].regionId : handleRows[i].otherId);
        }
    }

    seamGraph->setVisible(seamView);
    // Item 3 of the mode box is the only one that offers the soft curve.
    softCurveToggle.setVisible(seamView && seamGraph->mode().getSelectedId() == 3);

    // The envelope can be edited while looping or while samplePlayback is below 0.5. With the loop
    // off and playback at 1, both the graph overlay and the four fields are disabled.
    const bool envelopeEditable = looping || snapshotValue(o, "samplePlayback") < 0.5f;
    objectEnvelopeGraph->setVisible(envelopeView);
    objectEnvelopeGraph->overlay().setEnabled(envelopeEditable);
    objectEnvelopeToggle.setVisible(envelopeView);
    for (auto* f : {objectAttack.get(), objectDecay.get(), objectSustain.get(), objectRelease.get()})
        f->setEnabled(envelopeEditable);

    tuningGraph->setVisible(tuningShown);
    keyTrackingToggle.setVisible(tuningShown);
    rootKeyBox.setVisible(tuningShown);
    loopIn->setEnabled(looping);
    loopOut->setEnabled(looping);

    // These fields stay hidden in every view but remain in use: they hold the bound sliders that
    // the handle methods keep up to date. Gain is the one field shown, and only with the tuning.
    for (auto* hidden : {regionStart.get(), regionEnd.get(), fadeIn.get(), fadeOut.get(), seam.get(),
                         loopIn.get(), loopOut.get(), objectAttack.get(), objectDecay.get(),
                         objectSustain.get(), objectRelease.get(), objectFine.get()})
        hidden->setVisible(false);
    objectGain->setVisible(tuningShown);
    showCompact(*objectGain);
}

// Lays out the section buttons and the current view's controls in the top 26 px, and gives the
// view's graph the waveform bounds. Controls of the other views keep their old bounds, so a view
// change needs a new layout.
void SoundPanel::layoutObjectPage(juce::Rectangle<int> k)
{
    const auto row = k.withHeight(std::min(k.getHeight(), 26));
    std::array<juce::Button*, 4> sections{&objectSections[0], &objectSections[1], &objectSections[2],
                                          &objectSections[3]};
    WorkshopSurface::sections(row, sections);
    // Places a control at the right end of what is left of the row; returns its left edge.
    const auto fromRight = [&row](juce::Component& c, int right, int width)
    {
        // The width shrinks to the space left in the row and never goes below zero: with 50 px
        // left, an 82 px button becomes 50 px wide.
        const int w = std::min(std::max(0, right - row.getX()), width);
        c.setBounds(right - w, row.getY(), w, row.getHeight());
        return right - w;
    };

    if (tuningView)
    {
        // Each returned left edge, less a 4 px gap, is the next right edge. In a row from 0 to 400
        // the toggle takes 298 to 400, the root key 218 to 294 and the gain 108 to 214.
        int right = fromRight(keyTrackingToggle, k.getRight(), 102) - 4;
        right = fromRight(rootKeyBox, right, 76) - 4;
        fromRight(*objectGain, right, 106);
        tuningGraph->setBounds(waveformBounds);
    }
    else if (objectView == 1)
    {
        seamGraph->setBounds(waveformBounds);
        const int toggleX = fromRight(softCurveToggle, k.getRight(), 94);
        // The window and mode controls are placed relative to the page's left edge, hence the
        // subtraction of k.getX(). Starting 88 px before the toggle with a width of 82 leaves a 6
        // px gap.
        seamGraph->window().setBounds(toggleX - 88 - k.getX(), 0, 82, 26);
        const int left = toggleX - k.getX();
        // Reserves 92 px for the window control and its gaps, without going negative. In a page
        // from 0 to 400 the toggle starts at 306, so q is 214 and the mode box spans 82 to 214;
        // with only 50 px left, q and the width are both 0.
        const int q = left - std::min(left, 92);
        const int w = std::min(q, 132);
        seamGraph->mode().setBounds(q - w, row.getY() - k.getY(), w, row.getHeight());
    }
    else if (objectView == 2)
    {
        objectEnvelopeGraph->setBounds(waveformBounds);
        const int toggleX = fromRight(objectEnvelopeToggle, k.getRight(), 88);
        objectEnvelopeGraph->window().setBounds(toggleX - 88 - k.getX(), row.getY() - k.getY(), 82, 26);
    }
    else
    {
        int right = fromRight(moreButton, k.getRight(), 52) - 4;
        right = fromRight(playButton, right, 82) - 4;
        fromRight(loopToggle, right, 62);
    }
    // Raises the buttons above the graphs without taking the keyboard focus.
    for (auto& b : objectSections)
        b.toFront(false);
    // The tuning graph covers the whole page, its top row too: "Gain" sits over it like its neighbours.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&objectEnvelopeToggle, &loopToggle, &softCurveToggle,
                                                 &rootKeyBox, &keyTrackingToggle, objectGain.get()})
        c->toFront(false);
}

// Chooses caption, tooltip and enablement from the button's width, the widths of both captions,
// the region's readiness and the flex setting. The button needs its final bounds before this runs.
void SoundPanel::layoutAudition()
{
    const auto status =
        AuditionStatus::of(playButton.getWidth(), objectTextWidth(panelText::playRegion),
                           objectTextWidth(panelText::playRegionOnce), processor.regionReadiness(),
                           processor.parameter("sampleFlex") > 0.5f);
    playButton.setButtonText(status.caption);
    playButton.setTooltip(status.tooltip);
    playButton.setEnabled(status.enabled);
}

// Places the handles from the model, not from the processor, so a setter has to update the model
// before calling this.
void SoundPanel::layoutBoundaries()
{
    overview.update(source);
    const auto places = SampleViewLayout::handles(waveformBounds, model);
    for (std::size_t i = 0; i < boundaries.size(); ++i)
        boundaries[i]->setBounds(places[i]);
}

// Starts a drag: opens a transaction and records the value and pointer position that every later
// move is measured from.
void SoundPanel::pressBoundary(std::size_t index, const juce::MouseEvent& e)
{
    // An edit left over from an earlier press is cancelled if still active, then dropped, so that
    // two edits never overlap.
    if (boundaryEdit)
    {
        if (boundaryEdit->active)
            boundaryEdit->cancel();
        boundaryEdit.reset();
    }
    boundaryEdit = UiEditTransaction::begin(processor);
    activeBoundary = static_cast<int>(index);
    // In handle order, so entries 2 and 3 are the loop points and not the fades.
    const std::array<double, 4> values{model.regionStart, model.regionEnd, model.loopIn, model.loopOut};
    pressValue = values[index];
    // Measured in panel coordinates, because the handle itself moves during the drag and a
    // position relative to it would shift along.
    pressX = e.getEventRelativeTo(this).position.x;
    dragMoved = false;
}

// Works out the value afresh from the press point on each move, so rounding and clamping do not
// add up over a long drag.
void SoundPanel::dragBoundary(const juce::MouseEvent& e)
{
    if (activeBoundary < 0 || !boundaryEdit || !boundaryEdit->active || !boundaryEdit->isCurrent())
        return;
    const float dx = e.getEventRelativeTo(this).position.x - pressX;
    // Until the pointer moves across, the handle stays exactly where it was pressed.
    if (dx == 0.0f && !dragMoved)
        return;
    // From now on a distance of zero counts too, which lets the pointer bring the handle back to
    // where it was pressed.
    dragMoved = true;
    setObjectHandle(static_cast<std::size_t>(activeBoundary),
                    SampleViewLayout::dragValue(pressValue, dx, waveformBounds), &*boundaryEdit);
}

// Ends the drag by committing or cancelling its edit. Without an active boundary it does nothing,
// so a second call is harmless.
void SoundPanel::finishSampleDrag(bool cancel)
{
    if (activeBoundary < 0)
        return;
    if (boundaryEdit && boundaryEdit->active)
    {
        if (cancel)
            boundaryEdit->cancel();
        else
            boundaryEdit->commit();
    }
    boundaryEdit.reset();
    activeBoundary = -1;
    layoutBoundaries();
    repaint();
}

// Moves a handle by 0.1 percentage points per step in a transaction of its own: five steps take
// 25.0 to 25.5 before clamping. Negative steps move it back.
void SoundPanel::nudgeBoundary(std::size_t index, int steps)
{
    const std::array<double, 4> values{model.regionStart, model.regionEnd, model.loopIn, model.loopOut};
    auto edit = UiEditTransaction::begin(processor);
    setObjectHandle(index, values[index] + steps * 0.1, &edit);
    if (edit.active)
        edit.commit();
}

// Returns true only if there was a drag to cancel, so the caller can tell whether Escape was used
// up here.
bool SoundPanel::escapeBoundary()
{
    if (activeBoundary < 0)
        return false;
    cancelSampleDrag();
    return true;
}

// Takes a handle index. START and END go to setBoundary; 2 and 3 set the loop points, which leave
// the region switch alone. The caller keeps ownership of the edit and must commit or cancel it.
void SoundPanel::setObjectHandle(std::size_t index, double value, UiEditTransaction* edit)
{
    if (index < 2)
    {
        setBoundary(index, value, edit);
        return;
    }
    if (edit == nullptr || !edit->active)
        return;
    const char* id = index == 2 ? "objectLoopStart" : "objectLoopEnd";
    // The limits depend on the model's other values, so the model has to be current here.
    const double clamped = SampleViewLayout::clampLoop(index, value, model);
    if (!edit->preview(id, static_cast<float>(clamped)))
        return;
    // Reads the value back, so the model and the slider show what the processor holds, not what
    // was asked for. The slider is set without notification, or it would start another edit.
    const double now = processor.parameter(id);
    (index == 2 ? model.loopIn : model.loopOut) = now;
    (index == 2 ? loopIn : loopOut)->slider().setValue(now, juce::dontSendNotification);
    layoutBoundaries();
    repaint();
}

// Takes a boundary index, where 2 and 3 are the fades. Both the sliders and the first two handles
// end up here. A null or inactive edit, or an index above 3, changes nothing.
void SoundPanel::setBoundary(std::size_t index, double value, UiEditTransaction* edit)
{
    if (index >= boundaryParameters.size() || edit == nullptr || !edit->active)
        return;
    const double clamped = SampleViewLayout::clampBoundary(index, value, model);
    const char* id = boundaryParameters[index];
    // A refused preview returns before the model and the slider are touched.
    if (!edit->preview(id, static_cast<float>(clamped)))
        return;
    // Moving a boundary always switches the region on.
    if (!edit->active || !edit->preview("sampleRegion", 1.0f))
        return;
    const double now = processor.parameter(id);
    const std::array<double*, 4> values{&model.regionStart, &model.regionEnd, &model.fadeIn, &model.fadeOut};
    const std::array<Field*, 4> fields{regionStart.get(), regionEnd.get(), fadeIn.get(), fadeOut.get()};
    *values[index] = now;
    fields[index]->slider().setValue(now, juce::dontSendNotification);
    layoutBoundaries();
    repaint();
}

// Builds the menu from the processor's present values. The item numbers must match the cases in
// objectOption. The two playback choices are greyed out while the loop is on.
juce::PopupMenu SoundPanel::objectOptionsMenu() const
{
    const bool looping = processor.parameter("objectLoop") > 0.5f;
    const float playback = processor.parameter("samplePlayback");
    auto menu = PaperLook::menu();
    menu.addItem(1, panelText::regionEnabled, true, processor.parameter("sampleRegion") > 0.5f);
    menu.addItem(2, panelText::flex, true, processor.parameter("sampleFlex") > 0.5f);
    menu.addSeparator();
    menu.addItem(3, panelText::gated, !looping, playback < 0.5f);
    menu.addItem(4, panelText::completeAction, !looping, playback > 0.5f);
    return menu;
}

// Items 1 and 2 flip a switch, while 3 and 4 set a fixed playback value, so choosing the ticked
// one again keeps it. An unknown item returns before any edit is opened.
void SoundPanel::objectOption(int itemId)
{
    const char* id = nullptr;
    float value = 0.0f;
    switch (itemId)
    {
    case 1:
    case 2:
        id = itemId == 1 ? "sampleRegion" : "sampleFlex";
        value = processor.parameter(id) > 0.5f ? 0.0f : 1.0f;
        break;
    case 3:
    case 4:
        id = "samplePlayback";
        value = itemId == 3 ? 0.0f : 1.0f;
        break;
    default:
        return;
    }
    auto edit = UiEditTransaction::begin(processor);
    edit.preview(id, value);
    if (edit.active)
        edit.commit();
    // The playback choice decides whether the envelope can be edited, so the controls need
    // refreshing.
    updateVisibility();
}

void SoundPanel::showObjectOptions()
{
    // The menu closes later, possibly after the panel has been deleted; the safe pointer then
    // reads null. A result of 0 means the menu was dismissed.
    juce::Component::SafePointer<SoundPanel> safe(this);
    objectOptionsMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&moreButton),
                                      [safe](int result)
                                      {
                                          if (safe != nullptr && result != 0)
                                              safe->objectOption(result);
                                      });
}

// Paints from back to front: grid, recess, sample shape with its fade ramps, and last the loop
// band.
void SoundPanel::waveform(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto r = area.toNearestInt();
    const auto p = WorkshopSurface::plot(r);
    WorkshopSurface::grid(g, p, -1.0f, 1.0f, "0%", "100%", panelText::waveformTitle);
    const auto well = p.expanded(2.0f);
    EditorSurface::paintAudioRecess(g, juce::Rectangle<float>(well.getX(), well.getY(),
                                                              std::max(0.0f, well.getWidth()),
                                                              std::max(0.0f, well.getHeight()))
                                           .toNearestInt());
    {
        // The clip ends with this block, so the loop label drawn later is not cut off at the
        // plot's edge.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(p.toNearestInt());
        overview.update(source);
        overview.paint(g, p, 1.0f);
        fadeRamps(g, p);
    }
    if (processor.parameter("objectLoop") <= 0.5f)
        return;
    // With the region off the loop may span the whole sample, so the limits become 0 and 1.
    const bool region = processor.parameter("sampleRegion") > 0.5f;
    const float s = region ? processor.parameter("sampleStart") / 100.0f : 0.0f;
    const float e = region ? processor.parameter("sampleEnd") / 100.0f : 1.0f;
    const auto within = [](float v, float low, float high) { return v < low ? low : (v > high ? high : v); };
    // The loop start is held inside the region, and the loop end between that start and the
    // region's end. With a region of 20 to 80% and a loop of 10 to 95%, the band runs from 0.2 to
    // 0.8, which is x 100 to 400 in a 500 px plot starting at 0.
    const float a = within(processor.parameter("objectLoopStart") / 100.0f, s, e);
    const float b = within(processor.parameter("objectLoopEnd") / 100.0f, a, e);
    const float x0 = p.getX() + a * p.getWidth();
    const float x1 = p.getX() + b * p.getWidth();
    g.setColour(juce::Colour(loopBandFill));
    g.fillRect(juce::Rectangle<float>(x0, p.getY(), (b - a) * p.getWidth(), p.getHeight()));
    g.setColour(juce::Colour(loopBandLine));
    for (const float x : {x0, x1})
        g.drawVerticalLine(juce::roundToInt(x), p.getY() + 20.0f, p.getBottom() - 20.0f);
    // The label gets at least 42 px, even where the band is narrower.
    g.setFont(PaperStyle::font(PaperMetrics::Text::smallPrint));
    g.drawText(
        panelText::loopBand,
        juce::Rectangle<float>(x0, p.getCentreY() + 5.0f, std::max((b - a) * p.getWidth(), 42.0f), 18.0f),
        juce::Justification::centredLeft, true);
}

// Draws the fades as two mirrored gain lines around the centre, with shade over the part of the
// height they take away. Nothing is drawn without a source, with the region off or with both fades
// at zero.
void SoundPanel::fadeRamps(juce::Graphics& g, juce::Rectangle<float> p) const
{
    if (source == nullptr || processor.parameter("sampleRegion") <= 0.5f)
        return;
    const float fadeInMs = processor.parameter("sampleFadeIn");
    const float fadeOutMs = processor.parameter("sampleFadeOut");
    if (fadeInMs <= 0.0f && fadeOutMs <= 0.0f)
        return;
    const float s = processor.parameter("sampleStart") / 100.0f;
    const float e = processor.parameter("sampleEnd") / 100.0f;
    const std::array<float, 4> settings{s, e, fadeInMs, fadeOutMs};
    // The gains are computed again only when the source or one of the four settings changes; other
    // repaints reuse them. A new input to regionFadeGains must join this key, or stale ramps would
    // be drawn.
    if (fades.source != source || fades.settings != settings)
    {
        fades.source = source;
        fades.settings = settings;
        fades.gains = regionFadeGains(*source, s, e, fadeInMs, fadeOutMs, rampPoints);
    }
    const auto& gains = fades.gains;
    // A non-empty result has to hold at least rampPoints gains, because the loop below indexes
    // that many.
    if (gains.empty())
        return;
    const float half = p.getHeight() / 2.0f;
    const float cy = p.getY() + half;
    const float x0 = p.getX() + s * p.getWidth();
    const float span = (e - s) * p.getWidth();
    // A 380 px region gives 95 cells of 4 px.
    const float cell = span / static_cast<float>(rampPoints - 1);
    juce::Path upper, lower, shade;
    bool joined = false;
    for (int i = 0; i < rampPoints; ++i)
    {
        const float gain = gains[static_cast<std::size_t>(i)];
        // Points at practically full level break the line, so the fade-in and the fade-out become
        // separate strokes with nothing drawn between them.
        if (gain >= 0.999f)
        {
            joined = false;
            continue;
        }
        const float x = x0 + static_cast<float>(i) * span / static_cast<float>(rampPoints - 1);
        if (!joined)
        {
            upper.startNewSubPath(x, cy - gain * half);
            lower.startNewSubPath(x, cy + gain * half);
        }
        else
        {
            upper.lineTo(x, cy - gain * half);
            lower.lineTo(x, cy + gain * half);
        }
        joined = true;
        // The shade reaches from the plot's edge to the gain line. At gain 0.25 and a half height
        // of 100 it covers the top 75 px and the bottom 75 px. Each rectangle is centred on its
        // point, so neighbours meet.
        const float depth = (1.0f - gain) * half;
        shade.addRectangle(x - cell / 2.0f, p.getY(), cell, depth);
        shade.addRectangle(x - cell / 2.0f, cy + gain * half, cell, depth);
    }
    g.setColour(juce::Colour(rampShade));
    g.fillPath(shade);
    g.setColour(juce::Colour(rampLine));
    g.strokePath(upper, juce::PathStrokeType(1.2f));
    g.strokePath(lower, juce::PathStrokeType(1.2f));
}
} // namespace pomwick::ui
