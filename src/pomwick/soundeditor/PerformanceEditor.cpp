/*
 * Runs the Play page, which has two sections chosen by `page`: note behaviour with a glide plot,
 * and a grid of performance controls. The constructor makes the controls of both and ties them to
 * parameters through bindings and readouts. resized() then decides what is visible as well as
 * where it goes, so showSection() and a change of note mode both call it. The glide handle, its
 * drag and the painted curve share one time scale, which keeps the handle on the curve.
 */
#include "pomwick/soundeditor/PerformanceEditor.h"

#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ControlHistory.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/PageText.h"
#include "pomwick/soundeditor/SectionButton.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// Suffixes, tooltips, sliders and readouts share one index with the parameter IDs, so a change of
// order must be made in each. Index 0 is filter tracking and 4 the vibrato rate; these two go into
// the More drop-down and the other four into the grid.
constexpr std::array<const char*, 6> suffixes{" %", " oct", " oct", " cents", " Hz", " %"};
constexpr std::array<const char*, 6> tooltips{
    "Cutoff tracking from MIDI60.100% follows one octave per played octave.",
    "Adjust touch dynamics:0 disables velocity-to-filter; soft notes close by up to this many octaves, full "
    "velocity keeps base cutoff.",
    "Pressure opens the Wave filter by up to this many octaves; choose channel or per-key pressure. Filter "
    "must "
    "be enabled.",
    "CC1 controls vibrato depth up to this many cents. Zero preserves the original pitch.",
    "Vibrato speed while the mod wheel is raised; phase is continuous during live rate changes.",
    "CC11 fades Wave, Object and Utility on its MIDI channel.100% follows CC11;0 bypasses expression. Full "
    "CC11 "
    "is unity.",
};
// The grid's cells: slider index by cell (top left, top right, bottom left, bottom right).
constexpr std::array<std::size_t, 4> gridSliders{3, 2, 1, 5};
// The plot's full width stands for 750 ms. The first 100 ms are a flat lead on the lower note, so
// even a glide of 0 shows a note before the step.
constexpr float axisMs = 750.0f;
constexpr float leadMs = 100.0f;

// The ID must be a sound parameter: those follow the performance controls in the index, so
// control::count is taken off to reach the table row. An unknown ID is shown as it is.
const char* displayName(const char* id)
{
    const auto index = ControlHistory::parameterIndex(id);
    return index ? sound::parameters[*index - control::count].name : id;
}

void addItems(juce::ComboBox& box, const auto& items)
{
    // IDs count from 1 because JUCE uses 0 for no selection, so the order of the array decides
    // each item's ID.
    int id = 1;
    for (const char* item : items)
        box.addItem(item, id++);
}
} // namespace

PerformanceEditor::PerformanceEditor(PomwickProcessor& p) : processor(p)
{
    setComponentID("performance-editor");
    const auto section = [this](juce::TextButton& tab, const char* caption, const char* id, bool noteBehavior)
    {
        styleSection(tab, caption, id);
        // The flag is captured by value, as the lambda runs long after the parameter is gone.
        tab.onClick = [this, noteBehavior] { showSection(noteBehavior); };
        addAndMakeVisible(tab);
    };
    section(noteTab, pageText::noteBehavior, "performance-page", true);
    section(controlsTab, pageText::performanceControls, "performance-controls-page", false);

    for (std::size_t i = 0; i < sliders.size(); ++i)
    {
        auto& s = sliders[i];
        s.setName(displayName(ids[i]));
        s.setSliderStyle(juce::Slider::LinearHorizontal);
        s.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 78, 18);
        s.setTextValueSuffix(suffixes[i]);
        s.setTooltip(tooltips[i]);
        s.setColour(juce::Slider::textBoxTextColourId, PaperStyle::muted);
        s.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        // Visibility set in the constructor is provisional; resized() settles it for the current
        // section.
        addAndMakeVisible(s);
        sliderBindings[i] = std::make_unique<SliderEditBinding>(processor, ids[i], s);
        readouts[i] = std::make_unique<ParameterReadout>(processor, ids[i], s.getName(), suffixes[i], 1.0);
        readouts[i]->setTooltip(tooltips[i]);
        addChildComponent(*readouts[i]);
    }

    const auto choice = [this](juce::ComboBox& box, const char* name, const auto& items, const char* tip)
    {
        box.setName(name);
        addItems(box, items);
        if (tip != nullptr)
            box.setTooltip(tip);
    };
    choice(noteModeBox, pageText::noteMode, pageText::noteModes, pageText::noteModeHelp);
    choice(pressureBox, pageText::pressureInput, pageText::pressureModes, nullptr);
    choice(wheelPhaseBox, pageText::wheelMovement, pageText::wheelPhases, pageText::wheelPhaseHelp);
    addAndMakeVisible(pressureBox);
    addAndMakeVisible(wheelPhaseBox);
    addChildComponent(noteModeBox);
    // The note mode decides whether the glide handle is shown and how the curve looks, so a change
    // needs a new layout as well as a repaint.
    noteModeBox.onChange = [this]
    {
        resized();
        repaint();
    };
    comboBindings[0] = std::make_unique<ComboEditBinding>(processor, "noteMode", noteModeBox);
    comboBindings[1] = std::make_unique<ComboEditBinding>(processor, "pressureMode", pressureBox);
    comboBindings[2] = std::make_unique<ComboEditBinding>(processor, "wheelPhase", wheelPhaseBox);

    glideSlider.setName(pageText::glideTime);
    glideSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    glideSlider.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 78, 18);
    glideSlider.setColour(juce::Slider::textBoxTextColourId, PaperStyle::ink);
    glideSlider.setTextValueSuffix(" ms");
    glideSlider.setTooltip(pageText::glideHelp);
    addChildComponent(glideSlider);
    // Bindings 0 to 5 belong to the sliders in the loop above, so glide takes the next index.
    sliderBindings[6] = std::make_unique<SliderEditBinding>(processor, "glideTime", glideSlider);
    glideReadout = std::make_unique<ParameterReadout>(processor, "glideTime", pageText::glide, " ms", 1.0);
    glideReadout->setTooltip(pageText::glideHelp);
    addChildComponent(*glideReadout);

    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        auto& label = labels[i];
        label.setFont(PaperStyle::font(13.0f));
        label.setColour(juce::Label::textColourId, PaperStyle::ink);
        addAndMakeVisible(label);
    }
    labels[0].setText(pageText::noteMode, juce::dontSendNotification);
    labels[1].setText(pageText::glideTime, juce::dontSendNotification);
    for (std::size_t i = 0; i < cells.size(); ++i)
        labels[2 + static_cast<std::size_t>(cells[i])].setText(sliders[i].getName(),
                                                               juce::dontSendNotification);
    labels[2 + 2].setText(pageText::pressureInput, juce::dontSendNotification);
    labels[2 + 7].setText(pageText::wheelMovement, juce::dontSendNotification);
    labels[0].setVisible(false);
    labels[1].setVisible(false);

    options = std::make_unique<WorkshopOptions>(*this, pageText::more);
    // The drop-down takes references to two readouts and a box, so it is made after them.
    options->add(*readouts[0], pageText::filterTracking);
    options->add(*readouts[4], pageText::vibratoRate);
    options->add(wheelPhaseBox, pageText::vibratoRestart);
    addChildComponent(*options);

    handles = std::make_unique<WorkshopHandles>(processor);
    // The position is worked out from the live parameter at each call, so it follows changes made
    // elsewhere too.
    handles->handleProvider = [this]() -> std::vector<WorkshopHandles::Handle> {
        return {{"glideTime", nullptr, glideHandle(processor.parameter("glideTime")), {}}};
    };
    handles->onFocusParameter = [this](const char* id, bool entry)
    {
        if (onParameterFocus)
            onParameterFocus(id, entry);
    };
    handles->onDrag = [this](std::size_t, juce::Point<float> delta, UiEditTransaction& edit)
    {
        // Each step starts from the current parameter value, so `delta` is added to what earlier
        // steps have set. The repaint redraws the curve from the same parameter.
        if (edit.active)
            edit.preview("glideTime", glideAfter(processor.parameter("glideTime"), delta.x));
        repaint();
    };
    addChildComponent(*handles);
    // Calls made before `handles` existed returned at once, so the first real layout happens here.
    resized();
}

// Bindings go before the boxes and sliders they refer to. The drop-down goes before the readouts
// it was given. Clearing the callback first keeps the teardown from calling the owner.
PerformanceEditor::~PerformanceEditor()
{
    onParameterFocus = nullptr;
    for (auto& b : comboBindings)
        b.reset();
    for (auto& b : sliderBindings)
        b.reset();
    handles.reset();
    options.reset();
    glideReadout.reset();
    for (auto& r : readouts)
        r.reset();
}

// Gives fractions of the plot. For 200 ms, x is (200 + 100) / 750 = 0.4, where paint() ends the
// slope, and 0.2 is the height of the upper note.
juce::Point<float> PerformanceEditor::glideHandle(float glideMs)
{
    return {(glideMs + leadMs) / axisMs, 0.2f};
}

// `dx` is a fraction of the plot's width: 0.1 adds 75 ms, so 200 becomes 275. The lead cancels out
// in a difference and is not needed. Dragging too far left stops at 0.
float PerformanceEditor::glideAfter(float glideMs, float dx)
{
    return std::max(glideMs + dx * axisMs, 0.0f);
}

void PerformanceEditor::showSection(bool noteBehavior)
{
    page = noteBehavior;
    resized();
    repaint();
}

void PerformanceEditor::resized()
{
    // A null `handles` means the constructor is still running: noteModeBox.onChange is set before
    // `handles` is made and calls this method.
    if (handles == nullptr)
        return;
    const auto b = getLocalBounds();
    const int x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const int th = std::min(h, 26);
    std::array<juce::Button*, 2> tabs{&noteTab, &controlsTab};
    WorkshopSurface::sections(b, tabs);
    noteTab.setToggleState(page, juce::dontSendNotification);
    controlsTab.setToggleState(!page, juce::dontSendNotification);

    // Everything is hidden first; the grid loop at the end shows its four sliders again, and only
    // for the controls section.
    for (auto& s : sliders)
        s.setVisible(false);
    for (auto& label : labels)
        label.setVisible(false);
    glideSlider.setVisible(false);

    noteModeBox.setVisible(page);
    glideReadout->setVisible(page);
    // Poly is note mode 0 and does not glide, so there is nothing to drag.
    handles->setVisible(page && processor.parameter("noteMode") > 0.0f);
    pressureBox.setVisible(!page);
    options->setVisible(!page);
    options->close();
    readouts[0]->setVisible(true);
    readouts[4]->setVisible(true);
    wheelPhaseBox.setVisible(true);
    // The same four indices as gridSliders; the readouts of 0 and 4 live in the drop-down.
    for (const std::size_t i : {1u, 2u, 3u, 5u})
        readouts[i]->setVisible(!page);

    if (page)
    {
        // At width 400 the mode box starts at 260. After a gap of 6, the glide readout takes 144
        // to 254. The inner std::min keeps the gap from pushing the remaining width below zero.
        const int n = std::min(w, 140);
        noteModeBox.setBounds(x + w - n, y, n, th);
        const int r = (w - n) - std::min(w - n, 6);
        const int gw = std::min(r, 110);
        glideReadout->setBounds(x + r - gw, y, gw, th);
        handles->setBounds(WorkshopSurface::plot(b).toNearestInt());
        return;
    }
    // At width 400 the drop-down starts at 338 and the pressure box takes 190 to 332.
    const int m = std::min(w, 62);
    options->setBounds(x + w - m, y, m, th);
    const int r = (w - m) - std::min(w - m, 6);
    const int pw = std::min(r, 142);
    pressureBox.setBounds(x + r - pw, y, pw, th);

    // At 400 by 237, a column is (380 - 14) / 2 = 183 wide and a row (200 - 12) / 2 = 94 high. The
    // readout takes the top 26 and the slider the 68 below it. The second column starts at x = 207
    // and the second row at y = 139.
    const int colW = (std::max(0, w - 20) - 14) / 2;
    const int rowH = (std::max(0, h - 37) - 12) / 2;
    const int rh = std::min(rowH, 26);
    // Sliders are inset by 8 on both sides. The lower limits keep the width from going negative
    // and the height at 14 or more.
    const int sliderW = std::max(colW, 16) - 16, sliderH = std::max(rowH - rh, 14);
    const std::array<juce::Point<int>, 4> at{juce::Point<int>{x + 10, y + 37},
                                             {x + colW + 24, y + 37},
                                             {x + 10, y + rowH + 45},
                                             {x + colW + 24, y + rowH + 45}};
    for (std::size_t cell = 0; cell < 4; ++cell)
    {
        const std::size_t i = gridSliders[cell];
        readouts[i]->setBounds(at[cell].x, at[cell].y, colW, rh);
        auto& s = sliders[i];
        // The readout above already shows the value, so the slider's own text box is dropped.
        s.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        s.setBounds(at[cell].x + 8, at[cell].y + rh, sliderW, sliderH);
        s.setVisible(true);
    }
}

void PerformanceEditor::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    WorkshopSurface::background(g, bounds, static_cast<WorkshopSurface::Concern>(page ? 1 : 5));
    if (!page)
        return;
    const auto p = WorkshopSurface::plot(bounds);
    const float mode = processor.parameter("noteMode");
    // In a mono mode with 200 ms of glide, the slope ends at 300 ms. In poly it ends where it
    // starts, at 100 ms, so the curve becomes an upright step.
    const float end = mode > 0.0f ? processor.parameter("glideTime") + leadMs : leadMs;
    WorkshopSurface::grid(g, p, 0.0f, 0.0f, pageText::glideStart, pageText::glideEnd,
                          mode > 0.0f ? pageText::glideMono : pageText::glidePoly);
    g.setColour(PaperStyle::ink);
    g.setFont(PaperStyle::font(12.0f));
    const int labelX = static_cast<int>(p.getX() - 30.0f);
    // Taking off 7, half the text height of 14, centres the name on its note's line.
    g.drawText(pageText::upperNote, labelX, static_cast<int>(p.getY() + 0.2f * p.getHeight() - 7.0f), 25, 14,
               juce::Justification::centredRight, true);
    g.drawText(pageText::lowerNote, labelX, static_cast<int>(p.getY() + 0.8f * p.getHeight() - 7.0f), 25, 14,
               juce::Justification::centredRight, true);
    const float low = p.getY() + 0.8f * p.getHeight(), high = p.getY() + 0.2f * p.getHeight();
    juce::Path curve;
    // Four points: flat on the lower note for the lead, up to the higher one by `end`, then flat
    // to the right edge.
    curve.startNewSubPath(p.getX(), low);
    curve.lineTo(p.getX() + p.getWidth() * leadMs / axisMs, low);
    curve.lineTo(p.getX() + p.getWidth() * end / axisMs, high);
    curve.lineTo(p.getRight(), high);
    WorkshopSurface::twine(g, curve, 1.0f);
}
} // namespace pomwick::ui
