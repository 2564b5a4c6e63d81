/*
 * Builds and runs the performance strip, the on-screen keyboard and the sound panel over the
 * editor window. The constructor connects the controls to the host, the processor and the dock;
 * after that poll() brings outside changes into the strip through refresh(). Showing or hiding the
 * panel or the keyboard ends in resized(), which places the controls from one computed layout and
 * reports the covered rectangles to the host. The dock exists only from makeDock() on, so
 * resized() and refreshEditLabel() test it for null.
 */
#include "pomwick/soundeditor/SoundEditorLayer.h"

#include "ovk/trevane/detachable/DetachableWindow.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/TypedNumber.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/EffectsEditor.h"
#include "pomwick/soundeditor/FxMaterialCard.h"
#include "pomwick/soundeditor/SoundEditorHost.h"

#include <cstdio>

namespace pomwick::ui
{
namespace
{
constexpr int refreshHz = 60;

const char* soundId(sound::Id id)
{
    return sound::row(id).id;
}

void useStripLook(juce::TextButton& button, PerformanceStripLook& look)
{
    // The button refers to the look without owning it; the destructor takes it off again.
    button.setLookAndFeel(&look);
    button.setColour(juce::TextButton::textColourOffId, PaperStyle::ink);
    button.setColour(juce::TextButton::textColourOnId, PaperStyle::ink);
    // A click leaves the keyboard focus where it was, so the computer keys can go on playing.
    button.setMouseClickGrabsKeyboardFocus(false);
}
} // namespace

juce::String SoundEditorLayer::sketchText(double amount)
{
    char text[32];
    // 0.125 becomes "12.5" before the suffix; %g drops trailing zeros.
    std::snprintf(text, sizeof(text), "%g", amount * 100.0);
    return juce::String(text) + strip::sketchSuffix;
}

std::optional<double> SoundEditorLayer::sketchFromText(const juce::String& text)
{
    // Reverses sketchText(): "12.5%" reads as 12.5 and gives 0.125.
    if (const auto number = leadingNumber(text))
        return *number / 100.0;
    return std::nullopt;
}

SoundEditorLayer::SoundEditorLayer(SoundEditorHost& host, PomwickProcessor& p)
    : PollingTimer(refreshHz, 4),
      editor(host),
      processor(p),
      panel(model, p),
      keyboard(keyboardState, host.keyListener()),
      sketchField(strip::sketchLabel, 0.0, 100.0, 1.0, sketchValue, strip::sketchSuffix),
      masterField(strip::masterLabel, -12.0, 12.0, 0.1, masterValue, {}),
      measures(measureStrip())
{
    setInterceptsMouseClicks(false, true);
    panel.addKeyListener(&editor.keyListener());
    giveReducedMotion(editor.reducedMotion());
    // poll() uses the dock without a null test, so no tick may run before makeDock() below.
    startPolling();

    for (int i = 0; i < strip::toolCount; ++i)
    {
        auto& t = tools[static_cast<std::size_t>(i)];
        t.setButtonText(strip::toolTexts[static_cast<std::size_t>(i)]);
        t.setComponentID(strip::toolIdPrefix + juce::String(i));
        useStripLook(t, look);
        t.onClick = [this, i] { editor.triggerSketchTool(i, false); };
        // Tools 5 and 6, undo and redo, are children but stay hidden. resized() gives them empty
        // bounds, while refresh() still keeps their enabled state.
        if (i == 5 || i == 6)
            addChildComponent(t);
        else
            addAndMakeVisible(t);
    }

    keysButton.setComponentID(strip::keysId);
    keysButton.setButtonText(strip::keysText);
    keysButton.setName(strip::keysName);
    useStripLook(keysButton, look);
    keysButton.setClickingTogglesState(true);
    addAndMakeVisible(keysButton);
    // Matches the initial keyboardVisible without a notification, so building the button does not
    // toggle the row.
    keysButton.setToggleState(true, juce::dontSendNotification);
    keysButton.onClick = [this] { toggleKeyboard(); };
    keyboardState.addListener(this);
    // The keyboard row reaches the window's bottom-right corner, where the resize grip sits.
    keyboard.cornerClear = StripLayout::resizeGrip;
    addAndMakeVisible(keyboard);

    chooserButton.setButtonText(strip::chooserText);
    chooserButton.setName(strip::chooserName);
    chooserButton.setTooltip(strip::chooserName);
    chooserButton.setComponentID(strip::chooserId);
    useStripLook(chooserButton, look);
    chooserButton.onClick = [this]
    {
        editor.showSketches();
        if (auto* parent = getParentComponent())
            parent->repaint();
    };
    addAndMakeVisible(chooserButton);

    sketchBinding = std::make_unique<SliderEditBinding>(processor, control::row(control::Id::sketchAmount).id,
                                                        sketchField.slider());
    auto& sketchSlider = sketchField.slider();
    // sketchText() adds the suffix itself, so the slider's own is cleared to keep it from
    // appearing twice.
    sketchSlider.setTextValueSuffix({});
    // Set after the binding is made, so these conversions are the ones in force whatever the
    // binding installed.
    sketchSlider.textFromValueFunction = [](double value) { return sketchText(value); };
    readTypedText(sketchSlider, sketchFromText);
    masterBinding = std::make_unique<SessionSliderBinding>(processor, masterField.slider());
    // Replacing the text function does not redraw the text already shown, so it is rebuilt here.
    sketchSlider.updateText();
    masterField.slider().updateText();

    addChildComponent(panel);
    panel.onClose = [this]
    {
        // Closing a popped-out panel goes through the dock and leaves panelShown alone; only a
        // docked panel is hidden here.
        if (dock->isDetached())
        {
            dock->toggle();
            return;
        }
        panelShown = false;
        panel.setVisible(false);
        resized();
    };
    makeDock();
    panel.onLayoutChanged = [this]
    {
        resized();
        repaint();
    };

    editButton.setComponentID(strip::editButtonId);
    editButton.setButtonText(strip::editSoundText);
    useStripLook(editButton, look);
    editButton.onClick = [this] { toggleEdit(); };
    addAndMakeVisible(editButton);

    sketchField.setInline({strip::sketchCaption});
    masterField.setInline({strip::masterCaptionHigh, strip::masterCaptionLow});
    for (auto* field : {&sketchField, &masterField})
    {
        field->setLookAndFeel(&look);
        addAndMakeVisible(*field);
    }
    // Fills in the label and the tool states now, so the strip is right before the first tick.
    refresh();
}

void SoundEditorLayer::preparePictures()
{
    // Called for its loading effect only; the result is not needed here.
    FxMaterialCard::resources();
}

SoundEditorLayer::~SoundEditorLayer()
{
    // The order matters from here on: ticks stop first, because poll() uses the dock and the
    // controls taken apart below.
    stopPolling();
    // Must come before the listener is removed, so that the note-offs can still reach the editor's
    // hold counts.
    keyboard.releasePointerNotes();
    keyboardState.removeListener(this);
    panel.removeKeyListener(&editor.keyListener());
    // These callbacks capture this layer, and two of them use the dock, so they are cleared before
    // it goes.
    panel.onLayoutChanged = nullptr;
    panel.onClose = nullptr;
    panel.onPlacement = nullptr;
    dock.reset();
    for (auto& t : tools)
        t.setLookAndFeel(nullptr);
    for (auto* b : {&editButton, &chooserButton, &keysButton})
        b->setLookAndFeel(nullptr);
    sketchField.setLookAndFeel(nullptr);
    masterField.setLookAndFeel(nullptr);
    masterBinding.reset();
    sketchBinding.reset();
}

void SoundEditorLayer::toggleKeyboard()
{
    // Notes held by the pointer are let go before the row disappears under it; otherwise one could
    // keep sounding.
    if (keyboardVisible)
        keyboard.releasePointerNotes();
    keyboardVisible = !keyboardVisible;
    keyboard.setVisible(keyboardVisible);
    keysButton.setToggleState(keyboardVisible, juce::dontSendNotification);
    // The host lays itself out first, so that resized() then reads the chalkboard bounds belonging
    // to the new row height.
    editor.keyboardRowChanged(keyboardVisible ? StripLayout::keyboardHeight : 0);
    resized();
    repaint();
}

void SoundEditorLayer::makeDock()
{
    SoundPanelDock::Layer hooks;
    hooks.setEditEnabled = [this](bool on) { editButton.setEnabled(on); };
    hooks.relayout = [this]
    {
        resized();
        repaint();
    };
    hooks.refreshKeyRouting = [this]
    {
        // The computer keys play whichever of the windows has the keyboard focus.
        if (auto* window = dock->window() != nullptr ? dock->window()->detachedWindow() : nullptr)
        {
            // Removing before adding leaves the listener registered once, however often this runs.
            window->removeKeyListener(&editor.keyListener());
            window->addKeyListener(&editor.keyListener());
        }
    };
    hooks.chalkboard = [this]
    {
        const auto* parent = getParentComponent();
        const auto board = editor.chalkboardBounds();
        // The host gives editor coordinates, while the dock works in this layer's; without a
        // parent there is nothing to convert from.
        return parent != nullptr ? getLocalArea(parent, board) : board;
    };
    hooks.boardDropArmed = [this](bool on) { editor.boardDropArmed(on); };
    dock = std::make_unique<SoundPanelDock>(panel, *this, std::move(hooks));
    panel.onPlacement = [this] { dock->toggle(); };
}

bool SoundEditorLayer::hitTest(int x, int y)
{
    // The layer takes no clicks itself, so the base test is true only over a visible child. The
    // dock's test comes first and opens further points while the window is dragged.
    return dock->takesPointWhileDragging({x, y}) || juce::Component::hitTest(x, y);
}

bool SoundEditorLayer::isInterestedInDragSource(const SourceDetails& details)
{
    return dock->isInterestedInDragSource(details);
}

void SoundEditorLayer::itemDragEnter(const SourceDetails&)
{
    dock->itemDragEnter();
}

void SoundEditorLayer::itemDragExit(const SourceDetails&)
{
    dock->itemDragExit();
}

void SoundEditorLayer::itemDropped(const SourceDetails&)
{
    dock->requestBoardDrop();
}

void SoundEditorLayer::paintOverChildren(juce::Graphics& g)
{
    // Drawn over the children so that the panel cannot hide the outline of the drop zone.
    if (!dock->dropArmed())
        return;
    g.setColour(PaperStyle::chalkInk);
    g.drawRoundedRectangle(dock->dropZone().toFloat(), 8.0f, 3.0f);
}

void SoundEditorLayer::toggleEdit()
{
    // With the panel popped out, the button only raises its window; panelShown keeps its value.
    if (dock->isDetached())
    {
        if (auto* window = dock->window()->detachedWindow())
            window->toFront(true);
        return;
    }
    panelShown = !panelShown;
    panel.setVisible(panelShown);
    // Needed after the visibility change: it places the panel and tells the host about the new
    // covered area.
    resized();
}

void SoundEditorLayer::refreshEditLabel()
{
    // Needs the gesture input above 0.5 and at least one of the three other settings above 0; the
    // input alone is not enough.
    const bool xyMode = (processor.parameter(soundId(sound::Id::gestureAssignment)) > 0.0f ||
                         processor.parameter(soundId(sound::Id::gestureXTarget)) > 0.0f ||
                         processor.parameter(soundId(sound::Id::gestureYTarget)) > 0.0f) &&
                        processor.parameter(soundId(sound::Id::gestureInput)) > 0.5f;
    // The first match wins: a popped-out window, then a closed panel, then the XY mode. The
    // tooltip depends on the XY mode alone.
    const char* text = dock != nullptr && dock->isDetached() ? strip::editWindowText
                       : !panelShown                         ? strip::editSoundText
                       : xyMode                              ? strip::editXyText
                                                             : strip::editDrawingText;
    if (editButton.getButtonText() != text)
        editButton.setButtonText(text);
    editButton.setTooltip(xyMode ? strip::editTipXy : strip::editTipDrawing);
}

void SoundEditorLayer::giveReducedMotion(bool reduced)
{
    // Remembered even when there is no effects page, since refresh() compares the host's
    // preference with this value.
    motionReduced = reduced;
    if (panel.effects != nullptr)
        panel.effects->setReducedMotion(reduced);
}

void SoundEditorLayer::refresh()
{
    // The preference is followed as the scene follows it, at every tick: a change reaches the cards.
    if (editor.reducedMotion() != motionReduced)
        giveReducedMotion(!motionReduced);
    refreshEditLabel();
    const auto patch = processor.patch();
    const bool erase = editor.eraseMode();
    // Tools 0 and 1 always show opposite states of the one erase flag. The states are set without
    // notification, so following the processor never triggers a tool.
    const std::array<std::pair<int, bool>, 5> toggles{{{0, !erase},
                                                       {1, erase},
                                                       {2, patch.sketch.doubleSpeed},
                                                       {3, patch.sketch.reverse},
                                                       {4, patch.sketch.jitter}}};
    for (const auto& [index, on] : toggles)
        tools[static_cast<std::size_t>(index)].setToggleState(on, juce::dontSendNotification);
    tools[5].setEnabled(processor.canUndo());
    tools[6].setEnabled(processor.canRedo());
}

juce::String SoundEditorLayer::stripState()
{
    juce::String state = editButton.getButtonText() + "\n" + editButton.getTooltip() + "\n";
    // Two digits per tool, toggled then enabled: a lit, enabled tool adds "11", an unlit, disabled
    // one "00". Anything new that refresh() sets must be added here, or poll() will not notice it
    // change.
    for (const auto& t : tools)
        state << (t.getToggleState() ? "1" : "0") << (t.isEnabled() ? "1" : "0");
    return state;
}

bool SoundEditorLayer::poll()
{
    // Taken before refresh(), so the comparison at the end shows whether this tick changed the
    // strip.
    const auto before = stripState();
    refresh();
    dock->tick();
    // The popped-out sound window may be dragged over the board at any moment: its dock follows it
    // at the full rate.
    return stripState() != before || dock->isDetached();
}

void SoundEditorLayer::handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity)
{
    // Each note-on adds one hold and needs its matching note-off below to take it back. The MIDI
    // channel plays no part.
    if (note <= 127)
        editor.holdNote(note, velocity);
}

void SoundEditorLayer::handleNoteOff(juce::MidiKeyboardState*, int, int note, float)
{
    if (note <= 127)
        editor.releaseNote(note);
}

void SoundEditorLayer::paint(juce::Graphics& g)
{
    const auto& s = placed.strip;
    g.setColour(PaperStyle::paper);
    g.fillRect(s);
    g.setColour(PaperStyle::ink.withAlpha(0.2f));
    g.fillRect(0, s.getY(), getWidth(), 1);
    g.setColour(PaperStyle::ink.withAlpha(0.16f));
    // The separators are 16 px high and end 13 px above the bottom: with the bottom at 100 they
    // run from 71 to 87.
    for (const int x : placed.separators)
        g.fillRect(x, placed.bottom - 29, 1, 16);
}

void SoundEditorLayer::resized()
{
    // Repeated at every layout, so the parent's disclosure control stays hidden even if something
    // showed it in between.
    if (auto* owner = getParentComponent())
        if (auto* disclosure = owner->findChildWithID(strip::disclosureId))
            disclosure->setVisible(false);

    placed = layoutStrip(getWidth(), getHeight(), keyboardVisible, measures);
    keyboard.setBounds(placed.keyboard);
    for (std::size_t i = 0; i < tools.size(); ++i)
        tools[i].setBounds(i == 5 || i == 6 ? juce::Rectangle<int>() : placed.tools[i]);
    chooserButton.setBounds(placed.chooser);
    sketchField.setBounds(placed.sketchField);
    masterField.setBounds(placed.masterField);
    editButton.setBounds(placed.editButton);
    keysButton.setBounds(placed.keysButton);
    refreshEditLabel();

    // A popped-out panel keeps its window's size and covers nothing here.
    const bool docked = dock == nullptr || !dock->isDetached();
    if (docked)
    {
        const auto* parent = getParentComponent();
        const auto board = editor.chalkboardBounds();
        const auto chalkboard = parent != nullptr ? getLocalArea(parent, board) : board;
        panel.setBounds(dockedPanelArea(chalkboard, getLocalBounds(), placed.bottom));
        // Must precede the visibility test below, or the host would be told about the panel's
        // former state.
        panel.setVisible(panelShown);
    }

    juce::Array<juce::Rectangle<int>> covered;
    // The host expects editor coordinates, so the layer's own position is added to each rectangle.
    covered.add(placed.strip + getPosition());
    if (docked && panel.isVisible())
        covered.add(panel.getBounds() + getPosition());
    editor.controlsCovered(covered);

    // The panel is raised first and the controls after it, so the edit button and both fields end
    // up above the panel. Passing false leaves the keyboard focus alone.
    if (docked)
        panel.toFront(false);
    editButton.toFront(false);
    sketchField.toFront(false);
    masterField.toFront(false);
}
} // namespace pomwick::ui
