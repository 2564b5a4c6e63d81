// The sound panel's Wave page: source, oscillator, envelope and filter of the Wave voice, with the
// preview of one new note and the filter's response.

#include "pomwick/controls/BodyFilterReadout.h"
#include "pomwick/controls/BodySourceEditBinding.h"
#include "pomwick/controls/EditorParameterFocus.h"
#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/Field.h"
#include "pomwick/controls/FilterGraphControl.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SampleShapeGraph.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/BackgroundTables.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/BodySourceChoice.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/soundeditor/SoundPanel.h"
#include "pomwick/soundeditor/SoundPanelText.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
using sound::Id;

// Picker ids, which must agree with BodySourceChoice::pickerItems(). They decide which shape
// fields showWavePage reveals.
constexpr int pulseItem = 14, sawItem = 11, squareItem = 12;
constexpr juce::uint32 previewStroke = 0xff526e66;

// Tells the sources for which Octave and Fine are disabled.
bool noiseItem(int id)
{
    return id == 15 || id == 16 || id == 17;
}
} // namespace

// Creates all three views' controls at once and adds them hidden, leaving the choice to
// showWavePage. The order matters near the end, where the filter readout takes fields and a graph
// that must already exist.
void SoundPanel::buildWavePage()
{
    const std::array<const char*, 3> captions{panelText::oscillator, panelText::envelope, panelText::filter};
    const std::array<const char*, 3> ids{"body-waveform-view", "body-envelope-view", "body-filter-view"};
    const std::array<const char*, 3> help{panelText::oscillatorHelp, panelText::envelopeHelp,
                                          panelText::filterHelp};
    // One index ties together caption, id, help, button and waveView: 0 is the oscillator, 1 the
    // envelope, 2 the filter. Reordering one array means reordering them all.
    for (int i = 0; i < 3; ++i)
    {
        auto& button = waveSections[static_cast<std::size_t>(i)];
        button.setButtonText(captions[static_cast<std::size_t>(i)]);
        button.setComponentID(ids[static_cast<std::size_t>(i)]);
        button.setTooltip(help[static_cast<std::size_t>(i)]);
        button.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
        button.setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
        button.onClick = [this, i]
        {
            // Focus and any expanded field belong to the view being left, so both are dropped
            // before waveView changes.
            focus->clear();
            collapseExpanded();
            waveView = i;
            updateVisibility();
        };
        addChildComponent(button);
    }

    filterControl = std::make_unique<FilterGraphControl>(processor);
    filterControl->setColour(0x2345100, PaperStyle::focus);
    filterControl->setColour(0x2345101, PaperStyle::chalk);
    filterControl->onChange = [this] { updateVisibility(); };
    addChildComponent(*filterControl);

    // The ids come from the choice list, and model.waveSource stores such an id, not a position in
    // the list.
    for (const auto& item : BodySourceChoice::pickerItems())
        waveSourceBox.addItem(item.label, item.id);
    waveSourceBox.setName(panelText::waveSource);
    waveSourceBox.setTooltip(panelText::waveSourceHelp);
    waveSourceBox.setSelectedId(model.waveSource, juce::dontSendNotification);
    waveSourceBox.onChange = [this]
    {
        model.waveSource = waveSourceBox.getSelectedId();
        updateVisibility();
        // A new source changes which fields are visible, and layoutWavePage shares the row among
        // visible fields only. The layout therefore has to run again, after the visibility update.
        resized();
    };
    addChildComponent(waveSourceBox);
    bodySourceBinding = std::make_unique<BodySourceEditBinding>(processor, waveSourceBox);

    for (auto* toggle : {&waveEnvelopeToggle, &waveFilterToggle})
    {
        toggle->setButtonText(panelText::enabled);
        toggle->getProperties().set("chalkSurface", false);
        toggle->onClick = [this] { updateVisibility(); };
        addChildComponent(*toggle);
    }
    bindButton(waveEnvelopeToggle, Id::bodyEnvelope);
    bindButton(waveFilterToggle, Id::bodyFilter);

    // Passed to the bindings whose edits should also refresh the panel. The envelope times are
    // bound without it, in keeping with a preview taken before the ADSR.
    const auto refresh = [this](UiEditTransaction&) { updateVisibility(); };
    waveOctave = field("Octave", -2, 2, 1, model.waveOctave, "");
    waveFine = field("Fine", -100, 100, 0.1, model.waveFine, " cents");
    waveEdge = field("Edge", 0, 100, 1, model.waveEdge, "%");
    waveEdge->setComponentID("body-edge");
    waveEdge->slider().setTooltip(panelText::edgeHelp);
    wavePulseWidth = field("Pulse width", 5, 95, 0.1, model.wavePulseWidth, "%");
    wavePulseWidth->setComponentID("body-pulse-width");
    wavePulseWidth->slider().setTooltip(panelText::pulseWidthHelp);
    // A second edge value, kept apart from waveEdge so that Pulse does not share its setting with
    // Saw and Square. The differing component ids tell the two equal captions apart.
    wavePulseEdge = field("Edge", 0, 100, 1, model.wavePulseEdge, "%");
    wavePulseEdge->setComponentID("body-pulse-edge");
    wavePulseEdge->slider().setTooltip(panelText::pulseEdgeHelp);
    waveLevel = field("Level", 0, 100, 0.1, model.waveLevel, "%");
    waveAttack = field("Attack", 0, 2000, 1, model.waveAttack, " ms");
    waveDecay = field("Decay", 0, 2000, 1, model.waveDecay, " ms");
    waveSustain = field("Sustain", 0, 100, 1, model.waveSustain, "%");
    waveRelease = field("Release", 0, 2000, 1, model.waveRelease, " ms");
    waveCutoff = field("Cutoff", 20, 20000, 1, model.waveCutoff, " Hz");
    waveResonance = field("Resonance (Q)", 0.5, 4, 0.01, model.waveResonance, "");
    waveKeyTracking = field("Key tracking", -100, 100, 1, model.waveKeyTracking, "%");
    waveKeyTracking->slider().setTooltip(panelText::keyTrackingHelp);
    waveVelocity = field("Velocity -> cutoff", 0, 5, 0.01, model.waveVelocityCutoff, " oct");
    waveVelocity->slider().setTooltip(panelText::velocityCutoffHelp);
    // The array order gives the component ids: attack becomes "body-0" and release "body-3".
    const std::array<Field*, 4> envelopeFields{waveAttack.get(), waveDecay.get(), waveSustain.get(),
                                               waveRelease.get()};
    for (std::size_t i = 0; i < envelopeFields.size(); ++i)
        envelopeFields[i]->setComponentID("body-" + juce::String(static_cast<int>(i)));

    bindSlider(*waveAttack, Id::bodyAttack);
    bindSlider(*waveDecay, Id::bodyDecay);
    bindSlider(*waveSustain, Id::bodySustain);
    bindSlider(*waveRelease, Id::bodyRelease);
    bindSlider(*waveCutoff, Id::bodyCutoff, {}, refresh);
    bindSlider(*waveResonance, Id::bodyResonance, {}, refresh);
    bindSlider(*waveOctave, Id::bodyOctave, {}, refresh);
    bindSlider(*waveFine, Id::bodyFine, {}, refresh);
    bindSlider(*waveLevel, Id::bodyLevel, {}, refresh);
    bindSlider(*waveEdge, Id::bodyEdge, {}, refresh);
    bindSlider(*wavePulseEdge, Id::bodyPulseEdge, {}, refresh);
    bindSlider(*wavePulseWidth, Id::bodyPulseWidth, {}, refresh);
    bindSlider(*waveKeyTracking, Id::bodyKeyTracking);
    bindSlider(*waveVelocity, Id::bodyVelocityCutoff);

    // The readout works on the existing cutoff and resonance fields, so these must be built before
    // it and stay alive as long as it does, although the fields themselves are never shown.
    filterReadout =
        std::make_unique<BodyFilterReadout>(processor, *waveCutoff, *waveResonance, *filterControl);
    addChildComponent(*filterReadout);
    trackingReadout =
        std::make_unique<ParameterReadout>(processor, "bodyKeyTracking", panelText::tracking, "%", 1.0);
    trackingReadout->setTooltip(panelText::keyTrackingHelp);
    addChildComponent(*trackingReadout);
    velocityReadout =
        std::make_unique<ParameterReadout>(processor, "bodyVelocityCutoff", panelText::velocity, " oct", 1.0);
    velocityReadout->setTooltip(panelText::velocityCutoffHelp);
    addChildComponent(*velocityReadout);

    // The parameter names must stay in the order attack, decay, sustain, release.
    waveEnvelopeGraph = std::make_unique<EnvelopeGraph>(
        processor, std::array<const char*, 4>{"bodyAttack", "bodyDecay", "bodySustain", "bodyRelease"});
    addChildComponent(*waveEnvelopeGraph);
    levelHandle = makeLevelHandle(processor, "bodyLevel");
    addChildComponent(*levelHandle);
}

// Keeps the preview samples and filter curve up to date, rendering only when the request differs
// from the last one. Calling it with an unchanged sound costs little more than building and
// comparing the request.
void SoundPanel::refreshWavePreview(const control::Observation& o)
{
    const auto& patch = o.snapshot.patch;
    // Set before the early return, so the caption under the plot follows the layer switch even
    // when the samples need no new render.
    waveActive = patch.waveLayer;
    // The tables may not be ready yet; the request then carries null pointers in their place.
    const auto* tables = BackgroundTables::ready();
    const auto request = BodyPreview::request(o.snapshot.sound, patch.bodyKind, processor.bodyPhase(),
                                              tables != nullptr ? &tables->basic : nullptr,
                                              tables != nullptr ? &tables->extended : nullptr);
    // An empty key never matches, so the first call renders.
    if (previewKey && *previewKey == request)
        return;
    previewKey = request;
    wavePreview = BodyPreview::render(request);
    // Counts actual renders, not calls, which makes the effect of the cache observable.
    ++previewRenders;
    // The curve shows the cutoff as set, without the preview note's key tracking.
    waveCurve = BodyPreview::filterCurve(o.snapshot.sound[sound::index(Id::bodyCutoff)],
                                         o.snapshot.sound[sound::index(Id::bodyResonance)]);
}

// Derives the page's visibility from page, waveView and model, without using the observation. On
// any other page the three view flags are false, which hides the controls that depend on them.
void SoundPanel::showWavePage(const control::Observation&)
{
    const bool onWave = page == Tab::wave;
    for (int i = 0; i < 3; ++i)
    {
        auto& button = waveSections[static_cast<std::size_t>(i)];
        button.setVisible(onWave);
        button.setToggleState(waveView == i, juce::dontSendNotification);
    }
    const bool oscillatorView = onWave && waveView == 0;
    const bool envelopeView = onWave && waveView == 1;
    const bool filterView = onWave && waveView == 2;
    const int sourceItem = model.waveSource;

    waveSourceBox.setVisible(oscillatorView);
    waveOctave->setVisible(oscillatorView);
    waveFine->setVisible(oscillatorView);
    levelHandle->setVisible(oscillatorView);
    // Item 14 shows pulse width and pulse edge, items 11 and 12 show the plain edge, and other
    // sources show neither. With Octave and Fine, the row thus holds two to four fields.
    wavePulseWidth->setVisible(oscillatorView && sourceItem == pulseItem);
    wavePulseEdge->setVisible(oscillatorView && sourceItem == pulseItem);
    waveEdge->setVisible(oscillatorView && (sourceItem == sawItem || sourceItem == squareItem));
    // Noise sources leave both pitch fields visible but disabled.
    waveOctave->setEnabled(!noiseItem(sourceItem));
    waveFine->setEnabled(!noiseItem(sourceItem));

    waveEnvelopeGraph->setVisible(envelopeView);
    waveEnvelopeToggle.setVisible(envelopeView);

    filterControl->setVisible(filterView);
    filterReadout->setVisible(filterView);
    trackingReadout->setVisible(filterView);
    velocityReadout->setVisible(filterView);
    waveFilterToggle.setVisible(filterView);
    // With the filter off, its graph and readouts are disabled, but the toggle is left out of the
    // list so that it can still switch the filter back on.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             filterControl.get(), filterReadout.get(), trackingReadout.get(), velocityReadout.get()})
        c->setEnabled(model.waveFilterOn);

    // These fields remain as bound sliders only. Their values are edited through the level handle,
    // the envelope graph and the filter's graph and readouts.
    for (auto* hidden :
         {waveLevel.get(), waveAttack.get(), waveDecay.get(), waveSustain.get(), waveRelease.get(),
          waveCutoff.get(), waveResonance.get(), waveKeyTracking.get(), waveVelocity.get()})
        hidden->setVisible(false);
    for (auto* compact :
         {waveOctave.get(), waveFine.get(), waveEdge.get(), wavePulseWidth.get(), wavePulseEdge.get()})
        showCompact(*compact);
}

// Places the controls of the open view only. It reads isVisible() on the fields, so showWavePage
// must have run first.
void SoundPanel::layoutWavePage(juce::Rectangle<int> k)
{
    const auto row = k.withHeight(std::min(k.getHeight(), 26));
    std::array<juce::Button*, 3> sections{&waveSections[0], &waveSections[1], &waveSections[2]};
    const int x = WorkshopSurface::sections(row, sections);
    // Uses the same plot helper as bodyWaveform, so that handles lie over the drawn graph.
    const auto plot = WorkshopSurface::plot(waveformBounds).getSmallestIntegerContainer();

    if (waveView == 0)
    {
        const int boxWidth = std::min(k.getWidth(), 124);
        waveSourceBox.setBounds(k.getRight() - boxWidth, row.getY(), boxWidth, row.getHeight());
        const int q = k.getWidth() - boxWidth;
        const int r = q - std::min(q, 5);
        std::vector<Field*> shown;
        for (auto* f :
             {waveOctave.get(), waveFine.get(), waveEdge.get(), wavePulseWidth.get(), wavePulseEdge.get()})
            if (f->isVisible())
                shown.push_back(f);
        const int n = static_cast<int>(shown.size());
        const int cell = std::max(65, (r - x + 1) / std::max(n, 1));
        int remaining = r;
        // Fields are placed from right to left, so the last one ends next to the source box and
        // spare room collects beside the section buttons.
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        {
            // 102 px, or what the whole title and value want where the row has room for it.
            const auto* readout = (*it)->readout();
            const int wanted = std::max(102, readout != nullptr ? readout->wantedWidth() : 0);
            // The smallest of the three limits wins. With 300 px remaining, a cell of 90 and a
            // wish for 102, the field gets 90, and the next one starts from 207 after the 3 px
            // gap.
            const int w = std::min({cell, remaining, wanted});
            (*it)->setBounds(k.getX() + remaining - w, row.getY(), w, row.getHeight());
            remaining -= w + std::min(remaining, 3);
        }
        levelHandle->setBounds(plot);
    }
    else if (waveView == 1)
    {
        waveEnvelopeGraph->setBounds(waveformBounds);
        const int w = std::min(k.getWidth(), 88);
        waveEnvelopeToggle.setBounds(k.getRight() - w, row.getY(), w, row.getHeight());
        // The graph owns its viewing-window box; it sits in the top row, left of the toggle.
        waveEnvelopeGraph->window().setBounds(waveEnvelopeToggle.getX() - 88 - waveformBounds.getX(),
                                              row.getY() - waveformBounds.getY(), 82, 26);
    }
    else
    {
        const int w = std::min(k.getWidth(), 72);
        waveFilterToggle.setBounds(k.getRight() - w, row.getY(), w, row.getHeight());
        // Works leftwards from the toggle with 6 px gaps. In a row from 0 to 400, the toggle
        // starts at 328, velocity covers 217 to 322 and tracking 101 to 211. When space runs out,
        // widths shrink to zero instead of going negative.
        int right = waveFilterToggle.getX() - 6;
        int remaining = std::max(0, right - k.getX());
        const int vw = std::min(remaining, 105);
        velocityReadout->setBounds(right - vw, row.getY(), vw, row.getHeight());
        right = velocityReadout->getX() - 6;
        remaining = std::max(0, right - k.getX());
        const int tw = std::min(remaining, 110);
        trackingReadout->setBounds(right - tw, row.getY(), tw, row.getHeight());
        filterControl->setBounds(plot);
    }
    // Raises the row's buttons above graphs that may overlap them, so that clicks reach the
    // buttons. Passing false leaves keyboard focus where it is.
    for (auto& b : waveSections)
        b.toFront(false);
    waveSourceBox.toFront(false);
    waveEnvelopeToggle.toFront(false);
    waveFilterToggle.toFront(false);
}

// Draws the samples cached by refreshWavePreview and renders nothing itself, so repainting stays
// cheap.
void SoundPanel::bodyWaveform(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto p = WorkshopSurface::plot(area.toNearestInt());
    WorkshopSurface::grid(g, p, -1.0f, 1.0f, panelText::previewTitle, panelText::previewAxis,
                          waveActive ? panelText::previewActive : panelText::previewInactive);
    // Starting at 1 means the curve is scaled down when it exceeds full scale but never scaled up.
    // A peak of 0.5 is drawn at half height, while a peak of 2 is halved to fit.
    float peak = 1.0f;
    for (const float s : wavePreview)
        peak = std::max(peak, std::abs(s));
    juce::Path path;
    const float last = static_cast<float>(wavePreview.size() - 1);
    for (std::size_t i = 0; i < wavePreview.size(); ++i)
    {
        const float x = p.getX() + static_cast<float>(i) * p.getWidth() / last;
        // Screen y grows downwards, so positive samples are subtracted from the centre. The factor
        // leaves a small margin: in a plot 200 px high, a full-scale sample lies 96 px from the
        // middle.
        const float y = p.getCentreY() - wavePreview[i] / peak * p.getHeight() * 0.48f;
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    g.setColour(juce::Colour(previewStroke));
    g.strokePath(path, juce::PathStrokeType(1.2f));
}
} // namespace pomwick::ui
