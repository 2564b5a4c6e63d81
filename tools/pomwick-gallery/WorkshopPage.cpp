/*
 * Binds graphs, knobs and toggles to one live processor, whose parameters are the shared state
 * between them. Controls write to the processor, and a 20 Hz timer reads it back to refresh the
 * undo buttons and repaint whatever may have changed, so edits from any source show up. The page
 * itself paints the filter curve and the level track beneath transparent child components that
 * carry the handles. A note sounds from construction until it is toggled off or the page is
 * destroyed.
 */
#include "WorkshopPage.h"

#include "pomwick/controls/BodyFilterPlot.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/WorkshopSurface.h"

#include <array>

namespace pomwick::gallery
{
namespace
{
using sound::Id;

// Shared by note-on and note-off, so that the release matches the note that was started.
constexpr int heldNote = 55;
} // namespace

// Members are built in the order the header declares them. filterReadout refers to both knobs and
// the filter, so it must stay declared after them.
WorkshopPage::WorkshopPage(LiveInstrument& instrument)
    : live(instrument),
      envelope(instrument.processor(),
               {idOf(Id::bodyAttack), idOf(Id::bodyDecay), idOf(Id::bodySustain), idOf(Id::bodyRelease)}),
      seam(instrument.processor(), ui::SampleShapeGraph::Kind::seam),
      tuning(instrument.processor(), ui::SampleShapeGraph::Kind::tuning),
      filter(instrument.processor()),
      filterReadout(instrument.processor(), cutoffKnob, resonanceKnob, filter),
      focus(instrument.processor(), *this),
      options(*this, "Sound"),
      keys(instrument.keyboard(), juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setLookAndFeel(&look);
    auto& processor = live.processor();

    for (auto* graph :
         std::initializer_list<juce::Component*>{&envelope, &seam, &tuning, &filterArea, &levelArea})
        addAndMakeVisible(graph);
    envelope.onFocusParameter = [this](const char* id, bool exact) { focusOn(id, exact); };
    seam.onFocusParameter = [this](const char* id, bool exact) { focusOn(id, exact); };
    tuning.onFocusParameter = [this](const char* id, bool exact) { focusOn(id, exact); };

    filterArea.addAndMakeVisible(filter);
    // The curve is drawn by the page beneath filterArea, so the whole area has to be repainted
    // when a handle moves and not just the control.
    filter.onChange = [this] { filterArea.repaint(); };
    for (auto* knob : {&cutoffKnob, &resonanceKnob})
    {
        knob->setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        knob->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        addAndMakeVisible(*knob);
    }
    cutoffKnob.setRange(20.0, 20000.0);
    // The skew is worked out from the range, so it follows setRange(). 632 is about the geometric
    // mean of 20 and 20000, which puts equal frequency ratios at roughly equal turns of the knob.
    cutoffKnob.setSkewFactorFromMidPoint(632.0);
    resonanceKnob.setRange(0.5, 4.0);
    cutoffBinding = std::make_unique<ui::SliderEditBinding>(processor, idOf(Id::bodyCutoff), cutoffKnob);
    resonanceBinding =
        std::make_unique<ui::SliderEditBinding>(processor, idOf(Id::bodyResonance), resonanceKnob);
    addAndMakeVisible(filterReadout);

    level = ui::makeLevelHandle(processor, idOf(Id::bodyLevel));
    level->onFocusParameter = [this](const char* id, bool exact) { focusOn(id, exact); };
    levelArea.addAndMakeVisible(*level);
    addAndMakeVisible(focus);

    std::array<juce::Button*, 2> tabs{&waveTab, &objectTab};
    for (auto* tab : tabs)
    {
        tab->setClickingTogglesState(true);
        // Sharing a radio group means that turning one tab on turns the other off.
        tab->setRadioGroupId(7);
        addAndMakeVisible(*tab);
    }
    waveTab.setToggleState(true, juce::dontSendNotification);

    filterBinding = std::make_unique<ui::ButtonEditBinding>(processor, idOf(Id::bodyFilter), filterOn);
    loopBinding = std::make_unique<ui::ButtonEditBinding>(processor, idOf(Id::objectLoop), loopOn);
    softBinding = std::make_unique<ui::ButtonEditBinding>(processor, idOf(Id::objectLoopSoft), softSeam);
    // Unlike the three toggles bound above, this one has no parameter behind it and drives the
    // keyboard state directly.
    holdNote.onClick = [this] { hold(holdNote.getToggleState()); };
    addAndMakeVisible(options);
    const std::pair<juce::ToggleButton*, const char*> rows[] = {
        {&filterOn, "Filter"}, {&loopOn, "Loop"}, {&softSeam, "Seam"}, {&holdNote, "Play"}};
    for (const auto& [toggle, text] : rows)
    {
        toggle->setColour(juce::ToggleButton::textColourId, ui::PaperStyle::ink);
        options.add(*toggle, text);
    }

    for (auto* button : {&undo, &redo})
    {
        button->setColour(juce::TextButton::textColourOffId, ui::PaperStyle::ink);
        button->setColour(juce::TextButton::textColourOnId, ui::PaperStyle::ink);
        addAndMakeVisible(*button);
    }
    undo.onClick = [this] { live.processor().undo(); };
    redo.onClick = [this] { live.processor().redo(); };

    keys.setAvailableRange(36, 84);
    addAndMakeVisible(keys);

    // The filter is what the graph edits: switch it on, and keep a note sounding to hear the drags.
    processor.parameter(idOf(Id::bodyFilter), 1.0f);
    // The silent toggle does not run onClick, so the note is started by the explicit call that
    // follows.
    holdNote.setToggleState(true, juce::dontSendNotification);
    hold(true);
    focus.select(idOf(Id::bodyCutoff), false);
    startTimerHz(20);
}

WorkshopPage::~WorkshopPage()
{
    // Polling stops before anything is taken down. The instrument is only referenced here and
    // outlives the page, so the note must be released or it would go on sounding.
    stopTimer();
    hold(false);
    // look is a member and is destroyed before the Component base, which must not be left pointing
    // at it.
    setLookAndFeel(nullptr);
}

void WorkshopPage::hold(bool on)
{
    // A note-off for a note that is not down does nothing in the JUCE keyboard state, so the
    // destructor can call this whatever the toggle shows.
    if (on)
        live.keyboard().noteOn(1, heldNote, 0.8f);
    else
        live.keyboard().noteOff(1, heldNote, 0.0f);
}

void WorkshopPage::focusOn(const char* parameterId, bool exactEntry)
{
    focus.select(parameterId, exactEntry);
}

void WorkshopPage::timerCallback()
{
    auto& processor = live.processor();
    // The buttons follow the undo history by polling, so they can lag behind an edit by up to one
    // tick, about 50 ms.
    undo.setEnabled(processor.canUndo());
    redo.setEnabled(processor.canRedo());
    // Values also change through undo, the knobs and the readouts: repaint what shows them.
    const float cutoff = processor.parameter(idOf(Id::bodyCutoff));
    const float resonance = processor.parameter(idOf(Id::bodyResonance));
    const float enabled = processor.parameter(idOf(Id::bodyFilter));
    // The shown values start at -1, outside the ranges in use, so the first tick takes this branch
    // and sets the filter control's enabled state. Later ticks repaint the whole page only after a
    // change.
    if (cutoff != shownCutoff || resonance != shownResonance || enabled != shownFilter)
    {
        shownCutoff = cutoff;
        shownResonance = resonance;
        shownFilter = enabled;
        filter.setEnabled(enabled > 0.5f);
        repaint();
    }
    // These show parameters that are not compared above, so they repaint on every tick.
    for (auto* c : std::initializer_list<juce::Component*>{&envelope, &seam, &tuning, &levelArea})
        c->repaint();
}

void WorkshopPage::paint(juce::Graphics& g)
{
    ui::WorkshopSurface::background(g, getLocalBounds(), static_cast<ui::WorkshopSurface::Concern>(1));
    g.setColour(ui::PaperStyle::ink);
    g.setFont(ui::PaperStyle::font(ui::PaperMetrics::Text::title));
    g.drawText("Workshop graphs bound to the live instrument", 16, 8, 600, 28,
               juce::Justification::centredLeft);

    auto& processor = live.processor();
    const bool enabled = processor.parameter(idOf(Id::bodyFilter)) > 0.5f;
    const float cutoff = processor.parameter(idOf(Id::bodyCutoff));
    const double q = processor.parameter(idOf(Id::bodyResonance));
    // With the filter off the response stays zeroed, and the plot is told so through enabled.
    ui::BodyFilterPlot::Response response{};
    if (enabled)
        response = ui::BodyFilterPlot::idealResponse(cutoff, q);
    ui::BodyFilterPlot::paint(g, filterArea.getBounds().toFloat(), response, enabled, q, cutoff);

    g.setFont(ui::PaperStyle::font(12.0f));
    g.setColour(ui::PaperStyle::muted);
    // Moving the knob's bounds down by their own height puts the label directly beneath it. Its 14
    // px fit in the 20 px that resized() leaves between the knobs.
    g.drawText("Cutoff", cutoffKnob.getBounds().translated(0, cutoffKnob.getHeight()).withHeight(14),
               juce::Justification::centred);
    g.drawText("Q", resonanceKnob.getBounds().translated(0, resonanceKnob.getHeight()).withHeight(14),
               juce::Justification::centred);
    // The level handle's slot: from silence at mid-height up to full level near the top.
    const auto slot = levelArea.getBounds().toFloat();
    // The track stands a fifth of the way across the slot. In a slot 200 px high it runs from 100
    // px down up to 10 px down.
    const float x = slot.getX() + 0.2f * slot.getWidth();
    juce::Path track;
    track.startNewSubPath(x, slot.getY() + 0.5f * slot.getHeight());
    track.lineTo(x, slot.getY() + 0.05f * slot.getHeight());
    ui::WorkshopSurface::twine(g, track, 0.45f);
    g.setColour(ui::PaperStyle::ink);
    g.setFont(ui::PaperStyle::font(12.0f));
    // The label sits 22 px above the slot, inside the 40 px margin that resized() trims off, and
    // is widened by 20 px on both sides because the slot is narrow.
    g.drawText("Wave level", slot.withY(slot.getY() - 22.0f).withHeight(16.0f).expanded(20.0f, 0.0f),
               juce::Justification::centredLeft);
}

void WorkshopPage::resized()
{
    auto area = getLocalBounds().reduced(16);
    area.removeFromTop(34);
    keys.setBounds(area.removeFromBottom(80));
    // Notes 36 to 84 are four octaves plus the top C, 4 * 7 + 1 = 29 white keys, so the keyboard
    // exactly fills its width.
    keys.setKeyWidth(static_cast<float>(keys.getWidth()) / 29.0f);
    area.removeFromBottom(8);

    auto bar = area.removeFromTop(30);
    std::array<juce::Button*, 2> tabs{&waveTab, &objectTab};
    const int tabsEnd = ui::WorkshopSurface::sections(bar, tabs);
    // tabsEnd is an x position in page coordinates, so the bar's own x is subtracted to get a
    // width. With the bar at 16 and tabsEnd at 216, 216 px are removed and the next control starts
    // at 232, a 16 px gap.
    bar.removeFromLeft(tabsEnd - bar.getX() + 16);
    focus.setBounds(bar.removeFromLeft(240).withHeight(26));
    // Placed from the right edge inwards, so on screen the order reads undo, redo, options.
    options.setBounds(bar.removeFromRight(90).withHeight(26));
    bar.removeFromRight(12);
    redo.setBounds(bar.removeFromRight(70).withHeight(26));
    bar.removeFromRight(6);
    undo.setBounds(bar.removeFromRight(70).withHeight(26));
    area.removeFromTop(6);

    auto top = area.removeFromTop(area.getHeight() / 2);
    // The filter plot wide enough for its frequency labels to stand apart.
    envelope.setBounds(top.removeFromLeft(top.getWidth() * 2 / 5).reduced(4));
    auto filterColumn = top.reduced(4);
    auto knobs = filterColumn.removeFromRight(136);
    filterArea.setBounds(filterColumn);
    // The filter is a child of filterArea, so its bounds are local to it. paint() passes the same
    // area in page coordinates to the plot, so the two must keep using one rectangle for handles
    // and curve to line up.
    filter.setBounds(ui::WorkshopSurface::plot(filterArea.getLocalBounds()).toNearestInt());
    knobs.removeFromTop(40);
    filterReadout.setBounds(knobs.removeFromTop(26).withTrimmedLeft(8));
    knobs.removeFromTop(10);
    cutoffKnob.setBounds(knobs.removeFromTop(56).withSizeKeepingCentre(56, 56));
    knobs.removeFromTop(20);
    resonanceKnob.setBounds(knobs.removeFromTop(56).withSizeKeepingCentre(56, 56));

    auto bottom = area;
    levelArea.setBounds(bottom.removeFromRight(90).reduced(12, 40));
    // Reads the size levelArea was just given, so it has to come after that call.
    level->setBounds(levelArea.getLocalBounds());
    seam.setBounds(bottom.removeFromLeft(bottom.getWidth() * 3 / 5).reduced(4));
    tuning.setBounds(bottom.reduced(4));
}
} // namespace pomwick::gallery
