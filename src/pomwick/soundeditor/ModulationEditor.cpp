/*
 * Edits two LFOs, a modulation envelope and four routes on one page. Its controls are made once in
 * the constructor, then shown, hidden and laid out again as the view changes. Switches, boxes and
 * readouts are found by slot number, and firstRow plus the slot gives the parameter row.
 * showView() picks the visible slots, then runs resized() and refresh(). refresh() reads the
 * processor's observation into `modulation`, and updateCurve() turns the shown LFO into the path
 * that paint() draws.
 */
#include "pomwick/soundeditor/ModulationEditor.h"

#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/EnvelopeGraph.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/ParameterReadout.h"
#include "pomwick/controls/WorkshopHandles.h"
#include "pomwick/controls/WorkshopOptions.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/model/ParameterTables.h"
#include "pomwick/soundeditor/LfoPicture.h"
#include "pomwick/soundeditor/ModulationControlValues.h"
#include "pomwick/soundeditor/ObservedValue.h"
#include "pomwick/soundeditor/PageText.h"
#include "pomwick/soundeditor/SectionButton.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// Slots are rows counted from here, so the modulation rows must stay together and in order in the
// parameter table.
constexpr std::size_t firstRow = sound::index(sound::Id::modLfo1On);
// Slots 0 to 7 belong to LFO 1 and 8 to 15 to LFO 2. The envelope switch is 16 and its four
// stages, edited in the graph, are 17 to 20, so the routes start at 21. That start must agree with
// routeSlot(1).
constexpr std::size_t envelopeSlot = 16;
constexpr std::size_t firstRouteSlot = 21;

// The result refers into `m` and must not outlive it. A view other than 1 gives LFO 1, so
// updateCurve() and paint() leave early for views 2 and 3.
const LfoParameters& lfoOf(const ModulationParameters& m, int view)
{
    return view == 1 ? m.lfo2 : m.lfo1;
}
} // namespace

ModulationEditor::ModulationEditor(PomwickProcessor& p) : processor(p)
{
    setComponentID("modulation-editor");
    for (int i = 0; i < 4; ++i)
    {
        auto& button = viewButtons[static_cast<std::size_t>(i)];
        styleSection(button, pageText::modViews[static_cast<std::size_t>(i)], "mod-view-" + juce::String(i));
        button.onClick = [this, i] { showView(i); };
        addAndMakeVisible(button);
    }

    for (std::size_t lfo = 0; lfo < 2; ++lfo)
    {
        // The offsets match modulationControlValues(). For LFO 2, b is 8, so the shape box is slot
        // 9 and the rate readout slot 12. Offset 6, the phase, gets no control because the handle
        // edits it.
        const std::size_t b = 8 * lfo;
        switchSlot(b, pageText::on);
        choices(b + 1, {"Sine", "Triangle", "Rising saw", "Square", "Sample & hold"});
        choices(b + 2, {"Note retrigger", "Free running", "Host anchored"});
        switchSlot(b + 3, pageText::sync);
        toggles[b + 3]->setTooltip(pageText::syncHelp);
        valueSlot(b + 4, pageText::rate, " Hz");
        choices(b + 5, {"2 bars", "1 bar", "1/2", "1/4", "1/8", "1/16", "1/32"});
        switchSlot(b + 7, pageText::unipolar);
        toggles[b + 7]->setTooltip(pageText::unipolarHelp);
    }
    switchSlot(envelopeSlot, pageText::enabled);
    for (int route = 1; route <= 4; ++route)
    {
        const std::size_t s = routeSlot(route);
        choices(s, {"Off", "LFO 1", "LFO 2", "Mod envelope"});
        choices(s + 1, {"Off", "Wave pitch", "Wave cutoff", "Pulse width", "Wave level", "Utility cutoff",
                        "Utility level", "Object level"});
        valueSlot(s + 2, pageText::depth, "%");
    }

    envelope = std::make_unique<EnvelopeGraph>(
        processor,
        std::array<const char*, 4>{"modEnvAttack", "modEnvDecay", "modEnvSustain", "modEnvRelease"});
    addChildComponent(*envelope);
    handles = std::make_unique<WorkshopHandles>(processor);
    handles->handleProvider = [this]() -> std::vector<WorkshopHandles::Handle>
    {
        // The handle's place comes from the processor's current parameters, since `modulation`
        // only changes in refresh().
        const auto m =
            modulationControlValues([this](sound::Id id) { return processor.parameter(sound::row(id).id); });
        return {{view == 1 ? "modLfo2Phase" : "modLfo1Phase",
                 nullptr,
                 LfoPicture::phaseHandle(lfoOf(m, view)),
                 {}}};
    };
    handles->onDrag = [this](std::size_t, juce::Point<float> delta, UiEditTransaction& edit)
    {
        const char* id = view == 1 ? "modLfo2Phase" : "modLfo1Phase";
        // Only the sideways part of the drag changes the phase, and only while an edit is open.
        // The refresh afterwards runs either way.
        if (edit.active)
            edit.preview(id, LfoPicture::phaseAfter(processor.parameter(id), delta.x));
        refresh();
    };
    // onParameterFocus is looked up at each call, so the owner can set it after construction.
    const auto focus = [this](const char* id, bool entry)
    {
        if (onParameterFocus)
            onParameterFocus(id, entry);
    };
    handles->onFocusParameter = focus;
    envelope->onFocusParameter = focus;
    addChildComponent(*handles);

    for (std::size_t lfo = 0; lfo < 2; ++lfo)
    {
        auto& drop = options[lfo];
        // The drop-down is given references to boxes and toggles, so this loop must follow the one
        // that creates them.
        drop = std::make_unique<WorkshopOptions>(*this, pageText::timing);
        const std::size_t b = 8 * lfo;
        drop->add(*boxes[b + 2], pageText::restart);
        drop->add(*toggles[b + 3], pageText::clock);
        drop->add(*boxes[b + 5], pageText::division);
        drop->add(*toggles[b + 7], pageText::polarity);
        addChildComponent(*drop);
    }
    // This has to come last because showView() dereferences the drop-downs, the envelope graph and
    // the handles.
    showView(0);
}

// The outward callback goes first, so nothing torn down below can reach the owner through it.
// Drop-downs and bindings hold on to boxes and toggles by reference, so they go before those
// members are destroyed.
ModulationEditor::~ModulationEditor()
{
    onParameterFocus = nullptr;
    handles.reset();
    envelope.reset();
    for (auto& drop : options)
        drop.reset();
    for (auto& r : readouts)
        r.reset();
    while (!comboBindings.empty())
        comboBindings.pop_back();
    while (!buttonBindings.empty())
        buttonBindings.pop_back();
}

const char* ModulationEditor::parameterOf(std::size_t slot) const
{
    return sound::parameters[firstRow + slot].id;
}

void ModulationEditor::choices(std::size_t slot, std::initializer_list<const char*> items)
{
    kinds[slot] = Kind::choice;
    auto box = std::make_unique<juce::ComboBox>(sound::parameters[firstRow + slot].name);
    // JUCE reserves item ID 0 for no selection, so IDs start at 1. The order of the list carries
    // the meaning: the first item has ID 1, the second ID 2.
    int id = 1;
    for (const char* item : items)
        box->addItem(item, id++);
    addChildComponent(*box);
    comboBindings.push_back(std::make_unique<ComboEditBinding>(processor, parameterOf(slot), *box));
    // Moving the pointer leaves the box at its address, so the reference given to the binding
    // stays valid.
    boxes[slot] = std::move(box);
}

void ModulationEditor::switchSlot(std::size_t slot, const char* text)
{
    kinds[slot] = Kind::toggle;
    auto button = std::make_unique<juce::ToggleButton>(text);
    button->setName(sound::parameters[firstRow + slot].name);
    addChildComponent(*button);
    buttonBindings.push_back(std::make_unique<ButtonEditBinding>(processor, parameterOf(slot), *button));
    toggles[slot] = std::move(button);
}

void ModulationEditor::valueSlot(std::size_t slot, const char* title, const char* unit)
{
    kinds[slot] = Kind::value;
    readouts[slot] = std::make_unique<ParameterReadout>(processor, parameterOf(slot), title, unit, 1.0);
    addChildComponent(*readouts[slot]);
}

// Takes 0 to 3. Everything is hidden first, so the new view needs no knowledge of the one before
// it.
void ModulationEditor::showView(int v)
{
    view = v;
    for (std::size_t s = 0; s < slotCount; ++s)
        for (juce::Component* c :
             {static_cast<juce::Component*>(toggles[s].get()), static_cast<juce::Component*>(boxes[s].get()),
              static_cast<juce::Component*>(readouts[s].get())})
            if (c != nullptr)
                c->setVisible(false);
    for (auto& drop : options)
    {
        drop->close();
        drop->setVisible(false);
    }
    // Slots without a control keep the default Kind::value, hence the null check before a readout
    // is shown.
    const auto show = [this](std::size_t s)
    {
        if (kinds[s] == Kind::choice)
            boxes[s]->setVisible(true);
        else if (kinds[s] == Kind::toggle)
            toggles[s]->setVisible(true);
        else if (readouts[s] != nullptr)
            readouts[s]->setVisible(true);
    };
    if (view < 2)
    {
        const std::size_t b = 8 * static_cast<std::size_t>(view);
        // The first three of these stay in the top row; the other four were added to the Timing
        // drop-down.
        for (const std::size_t s : {b, b + 1, b + 4, b + 2, b + 3, b + 5, b + 7})
            show(s);
        options[static_cast<std::size_t>(view)]->setVisible(true);
    }
    else if (view == 2)
        show(envelopeSlot);
    else
        for (std::size_t s = firstRouteSlot; s < slotCount; ++s)
            show(s);
    for (int i = 0; i < 4; ++i)
        viewButtons[static_cast<std::size_t>(i)].setToggleState(view == i, juce::dontSendNotification);
    envelope->setVisible(view == 2);
    handles->setVisible(view < 2);
    // resized() places only the current view's controls, so it must run on a view change even when
    // the size is the same.
    resized();
    refresh();
}

void ModulationEditor::refresh()
{
    // One observation serves the whole read, so the values belong together.
    const auto o = processor.observation();
    modulation = modulationControlValues([&o](sound::Id id) { return observedValue(o, sound::row(id).id); });
    for (std::size_t lfo = 0; lfo < 2; ++lfo)
    {
        // A synced LFO takes its speed from the division and a free one from the Hz value, so one
        // of the two controls is always disabled. Both LFOs are updated, shown or not.
        const bool tempo = (lfo == 0 ? modulation.lfo1 : modulation.lfo2).tempo;
        const std::size_t b = 8 * lfo;
        readouts[b + 4]->setEnabled(!tempo);
        boxes[b + 5]->setEnabled(tempo);
    }
    updateCurve();
    repaint();
}

void ModulationEditor::updateCurve()
{
    if (view >= 2)
        return;
    const auto& lfo = lfoOf(modulation, view);
    const auto p = WorkshopSurface::plot(area);
    // Without the valid flag, an untouched cache that happened to match the current LFO and plot
    // would leave the path empty.
    if (curve.valid && curve.lfo == lfo && curve.plot == p)
        return;
    juce::Path path;
    for (int i = 0; i < LfoPicture::points; ++i)
    {
        // Dividing by points - 1 puts the first point on the left edge and the last on the right
        // edge.
        const float x = p.getX() + static_cast<float>(i) * p.getWidth() / (LfoPicture::points - 1);
        const float y =
            p.getY() + LfoPicture::heightOf(LfoPicture::pointValue(lfo, i), lfo.unipolar) * p.getHeight();
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    curve = {lfo, p, std::move(path), true};
}

// The top 35 pixels are kept free and a row is at most 34 high. A page height of 135 gives 100 / 4
// = 25, 200 gives 41 capped to 34, and 35 or less gives 0.
int ModulationEditor::routeRowHeight(int pageHeight)
{
    return std::min(std::max(pageHeight - 35, 0) / 4, 34);
}

// Places controls from the right edge leftwards. At width 400 the switch starts at 352, Timing at
// 287, the rate at 192 and the shape box at 89. When space runs out, later controls shrink, down
// to zero width.
void ModulationEditor::layoutLfoRow(int base)
{
    const std::size_t b = static_cast<std::size_t>(base);
    const int rh = std::min(getHeight(), 26);
    int right = getWidth();
    const auto place = [&](juce::Component& c, int width, int gap)
    {
        const int w = std::min(width, std::max(right, 0));
        c.setBounds(right - w, 0, w, rh);
        right -= w;
        right -= std::min(gap, std::max(right, 0));
    };
    place(*toggles[b], 48, 3);
    place(*options[b / 8], 62, 3);
    place(*readouts[b + 4], 92, 3);
    place(*boxes[b + 1], 100, 0);
}

// At width 420 a row is 400 wide: 22 for the number, 116 for the depth and 10 before it leave 252.
// The source box takes (252 - 14) / 2 = 119 from x = 32, and the target box takes 119 from x =
// 165. The row height must equal routeRowHeight(), which paint() uses for the numbers.
void ModulationEditor::layoutRoutes()
{
    const int rowsX = 10, rowsY = 35;
    const int rowsW = std::max(getWidth() - 20, 0), rowsH = std::max(getHeight() - 35, 0);
    const int rowH = std::min(rowsH / 4, 34);
    int y = rowsY;
    for (int route = 1; route <= 4; ++route)
    {
        const int h = std::min(rowH, std::max(rowsY + rowsH - y, 0));
        const int top = y + 3, height = std::max(h - 6, 0);
        const int numberWidth = std::min(22, rowsW);
        const int rest = rowsW - numberWidth;
        const int depthWidth = std::min(rest / 3, 116);
        int left = rest - depthWidth;
        const std::size_t s = routeSlot(route);
        readouts[s + 2]->setBounds(rowsX + rowsW - depthWidth, top, depthWidth, height);
        left -= std::min(left, 10);
        const int sourceWidth = std::min((left - 14) / 2, left);
        const int x0 = rowsX + numberWidth;
        boxes[s]->setBounds(x0, top, std::max(sourceWidth, 0), height);
        left -= sourceWidth;
        const int gap = std::min(left, 14);
        left -= gap;
        boxes[s + 1]->setBounds(x0 + sourceWidth + gap, top, std::max(left, 0), height);
        y += h;
    }
}

void ModulationEditor::resized()
{
    // `area` must be set before updateCurve(), which derives its plot from it.
    area = getLocalBounds();
    std::array<juce::Button*, 4> buttons{&viewButtons[0], &viewButtons[1], &viewButtons[2], &viewButtons[3]};
    WorkshopSurface::sections(area, buttons);
    envelope->setBounds(area);
    handles->setBounds(WorkshopSurface::plot(area).toNearestInt());
    if (view < 2)
        layoutLfoRow(8 * view);
    else if (view == 2)
    {
        // At width 400 the switch starts at 312 and the graph's window control spans 220 to 302,
        // leaving a gap of 10.
        const int w = std::min(getWidth(), 88);
        toggles[envelopeSlot]->setBounds(getWidth() - w, 0, w, std::min(getHeight(), 26));
        envelope->window().setBounds(getWidth() - 180, 0, 82, 26);
    }
    else
        layoutRoutes();
    // The envelope graph covers the whole page, so the view buttons are raised to stay clickable.
    // Passing false leaves the keyboard focus alone.
    for (auto& b : viewButtons)
        b.toFront(false);
    updateCurve();
}

void ModulationEditor::paint(juce::Graphics& g)
{
    WorkshopSurface::background(g, getLocalBounds(),
                                static_cast<WorkshopSurface::Concern>(view == 3 ? 6 : 1));
    // The envelope graph is a child component and draws itself.
    if (view == 2)
        return;
    if (view == 3)
    {
        const int rowH = routeRowHeight(getHeight());
        g.setFont(PaperStyle::font(13.0f));
        g.setColour(PaperStyle::ink);
        for (int r = 1; r <= 4; ++r)
            g.drawText(juce::String(r), 10, 35 + (r - 1) * rowH, 20, rowH, juce::Justification::centred);
        return;
    }
    const auto& lfo = lfoOf(modulation, view);
    const auto p = WorkshopSurface::plot(area);
    // The scale's lower end follows the polarity, as the curve's heights do in updateCurve().
    WorkshopSurface::grid(g, p, lfo.unipolar ? 0.0f : -1.0f, 1.0f, pageText::lfoStart, pageText::lfoEnd,
                          pageText::lfoTitle);
    WorkshopSurface::twine(g, curve.path, 1.0f);
}
} // namespace pomwick::ui
