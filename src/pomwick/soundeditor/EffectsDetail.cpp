// The Effects page's detail controls: the enable toggles, the sliders of the selected module's main
// or footer group, the model and oversampling choices, the ping-pong switches and the reduction
// readout, laid out as a grid under the chip strip.
#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/fx/ModuleDescriptor.h"
#include "pomwick/soundeditor/EffectsEditor.h"

#include <algorithm>

namespace pomwick::ui
{
namespace
{
// The labels the page shows instead of the descriptors' own.
juce::String relabel(sound::Id id, const char* label)
{
    switch (id)
    {
    case sound::Id::fxCharacter:
        return "Color";
    case sound::Id::fxSpace:
        return "Mix";
    case sound::Id::fxLength:
        return "Decay";
    case sound::Id::fxLevel:
        return "Trim";
    case sound::Id::fxLimitCeiling:
        return "Ceiling";
    default:
        return label;
    }
}

// Ties a combo box to the module index it is shown for and the parameter it edits.
struct ModelBox
{
    int module;
    const char* name;
    const char* parameter;
    juce::StringArray items;
    const char* tooltip;
};

// Row k describes `modelBoxes[k]`, both when the boxes are built and when they are shown, so the
// order and number of rows must match that array. The table is static and built on the first call;
// later calls return the same one.
const std::array<ModelBox, 6>& modelBoxTable()
{
    static const char* saturation = "Choose the saturation curve. Drive, trim and mix remain independent.";
    static const char* flanger = "Choose the flanger sweep shape.";
    static const char* phaser = "Choose four or eight phaser allpass stages.";
    static const std::array<ModelBox, 6> table{{
        {0, "Saturation model", "fxSatModel", {"Soft", "Cubic", "Hard clip"}, saturation},
        {10, "Saturation 2 model", "fxSat2Model", {"Soft", "Cubic", "Hard clip"}, saturation},
        {1, "Flanger shape", "fxFlangeShape", {"Sine", "Triangle"}, flanger},
        {8, "Flanger 2 shape", "fxFlange2Shape", {"Sine", "Triangle"}, flanger},
        {2, "Phaser stages", "fxPhaseStages", {"4 stages", "8 stages"}, phaser},
        {9, "Phaser 2 stages", "fxPhase2Stages", {"4 stages", "8 stages"}, phaser},
    }};
    return table;
}

void mutedLabel(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(PaperStyle::font(14.0f));
    label.setColour(juce::Label::textColourId, PaperStyle::muted);
}

// False both for an index without a descriptor and for a descriptor without a footer name. Callers
// rely on this before they read `footer`.
bool hasFooter(int module)
{
    const auto* d = fx::descriptorOf(module);
    return d != nullptr && d->footer != nullptr;
}
} // namespace

// Creates the controls of every module up front, mostly hidden, and leaves it to `refreshDetail`
// to pick the visible ones. It is meant to run once, because a second call would append the rows,
// sliders and bindings again.
void EffectsEditor::buildDetail()
{
    for (int i = 0; i < moduleCount; ++i)
    {
        // The descriptor is used without a null test, so each index below `moduleCount` must have
        // one.
        const auto* d = fx::descriptorOf(i);
        auto& toggle = enabledToggles[static_cast<std::size_t>(i)];
        toggle.setButtonText("Enabled");
        addChildComponent(toggle);
        buttonBindings.push_back(
            std::make_unique<ButtonEditBinding>(processor, sound::row(d->enable).id, toggle));
        for (std::size_t c = 0; c < d->count; ++c)
        {
            const auto& control = d->controls[c];
            // `grouped` becomes the 0 or 1 that is later compared with the result of `shownGroup`.
            controls.push_back({control.parameter, relabel(control.parameter, control.label), control.unit,
                                static_cast<int>(control.grouped), i});
        }
    }
    // Module -1 marks the one row that belongs to no single module. It is added last, so it also
    // takes the last cell of the grids that include it.
    controls.push_back({sound::Id::fxWheelDepth, "Wheel to mix", " %", 0, -1});

    // The first parameter belongs to module 5 and the second to module 6, as `refreshDetail` shows
    // them.
    const std::array<const char*, 2> pingPong{"fxDelayPingPong", "fxDelay2PingPong"};
    for (std::size_t k = 0; k < 2; ++k)
    {
        pingPongToggles[k].setButtonText("Ping pong");
        addChildComponent(pingPongToggles[k]);
        buttonBindings.push_back(
            std::make_unique<ButtonEditBinding>(processor, pingPong[k], pingPongToggles[k]));
    }

    // These four components become children only if oversampling is shown at this moment.
    // `refreshDetail` therefore checks their parent before it makes them visible.
    if (oversamplingShown())
    {
        const char* tip =
            "Choose saturation oversampling. Higher amounts use more CPU. The prepared rack keeps "
            "its fixed latency during live changes. Live changes blend processed paths.";
        // Item ids start at 1 because JUCE keeps 0 for "nothing selected".
        liveOversampling.addItemList({"Off", "2x", "4x", "8x"}, 1);
        liveOversampling.setName("Playback oversampling");
        liveOversampling.setTooltip(tip);
        comboBindings.push_back(
            std::make_unique<ComboEditBinding>(processor, "fxOversampleRealtime", liveOversampling));
        // The extra first entry shifts the ids against the playback list: "Off" is 2 here and 1
        // there.
        renderOversampling.addItemList({"Playback", "Off", "2x", "4x", "8x"}, 1);
        renderOversampling.setName("Render oversampling");
        renderOversampling.setTooltip(tip);
        comboBindings.push_back(
            std::make_unique<ComboEditBinding>(processor, "fxOversampleOffline", renderOversampling));
        mutedLabel(liveLabel, "Live");
        mutedLabel(renderLabel, "Render");
        for (juce::Component* c : std::initializer_list<juce::Component*>{&liveLabel, &liveOversampling,
                                                                          &renderLabel, &renderOversampling})
            addAndMakeVisible(c);
    }

    mutedLabel(modelLabel, "Model");
    addChildComponent(modelLabel);
    for (std::size_t k = 0; k < modelBoxes.size(); ++k)
    {
        const auto& row = modelBoxTable()[k];
        auto& box = modelBoxes[k];
        box.addItemList(row.items, 1);
        box.setName(row.name);
        box.setTooltip(row.tooltip);
        comboBindings.push_back(std::make_unique<ComboEditBinding>(processor, row.parameter, box));
        addChildComponent(box);
    }

    // Stays empty until `refreshDetail` writes a reading into it.
    mutedLabel(reductionLabel, {});
    addChildComponent(reductionLabel);

    // One slider and one label are made per row in the same order, so `controls[r]`, `sliders[r]`
    // and `labels[r]` belong together. Adding, removing or sorting rows after this loop would
    // break the match.
    for (const auto& row : controls)
    {
        auto slider =
            std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::TextBoxAbove);
        slider->setName(row.label);
        slider->setTextBoxStyle(juce::Slider::TextBoxAbove, false, 95, 18);
        slider->setColour(juce::Slider::textBoxTextColourId, PaperStyle::ink);
        slider->setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        slider->setColour(juce::Slider::textBoxOutlineColourId, PaperStyle::line);
        slider->setTextValueSuffix(row.unit);
        addChildComponent(*slider);
        // The binding is given the slider itself, which stays at the same address when its owning
        // pointer is moved into `sliders` below.
        sliderBindings.push_back(
            std::make_unique<SliderEditBinding>(processor, sound::row(row.param).id, *slider));
        if (row.param == sound::Id::fxLimitCeiling)
            slider->setTooltip("Sample-peak ceiling in dBFS.");
        if (row.module < 0)
            slider->setTooltip(
                "Channel 1 mod wheel scales the creative FX mixes together. 0% leaves authored "
                "mixes independent; 100% fades them from dry to their full amounts. Phase stays "
                "continuous across notes.");
        auto label = std::make_unique<juce::Label>(juce::String(), row.label);
        label->setFont(PaperStyle::font(18.0f));
        label->setColour(juce::Label::textColourId, PaperStyle::ink);
        addChildComponent(*label);
        sliders.push_back(std::move(slider));
        labels.push_back(std::move(label));
    }
}

// Gives 1 for the footer group and 0 for the main one. A module without a footer always gives 0,
// so its main controls stay on view.
int EffectsEditor::shownGroup(int module) const
{
    return hasFooter(module) && state.footerShown[static_cast<std::size_t>(state.selected)] ? 1 : 0;
}

// Brings visibility, texts and enabled states in line with the selection. It has to run before
// `layoutDetail` when the selection changes, because the layout reads whether the model label is
// visible.
void EffectsEditor::refreshDetail()
{
    const int s = state.selected;
    const auto kind = static_cast<int>(kindOf(s));
    const bool detail = state.detailOpen;
    const auto* selectedDescriptor = fx::descriptorOf(s);

    footerButton.setVisible(detail && hasFooter(s));
    // The button names the group that is not on view: "Main controls" while the footer group is
    // shown, otherwise the footer's own name.
    footerText = hasFooter(s) ? (state.footerShown[static_cast<std::size_t>(s)]
                                     ? juce::String("Main controls")
                                     : juce::String(selectedDescriptor->footer))
                              : juce::String();
    footerButton.setButtonText(footerText);
    const int group = shownGroup(s);

    for (std::size_t r = 0; r < controls.size(); ++r)
    {
        const auto& row = controls[r];
        // A row needs the open detail view and either the selected module with the matching group,
        // or module -1 with a selected kind below 4.
        const bool shown =
            detail && ((row.module == s && row.group == group) || (row.module < 0 && kind < 4));
        sliders[r]->setVisible(shown);
        labels[r]->setVisible(shown);
        const auto* d = fx::descriptorOf(row.module);
        // Controls of a switched-off module stay visible but cannot be used. The row with module
        // -1 has no enable switch and is always usable; the test for it comes first, so its
        // descriptor is not looked at.
        sliders[r]->setEnabled(row.module < 0 || (d != nullptr && value(sound::row(d->enable).id) > 0.5f));
    }

    // Kinds 0 to 2 are the ones with a model box, and the label's wording follows the kind.
    modelLabel.setVisible(detail && kind < 3);
    modelLabel.setText(kind == 1 ? "Shape" : (kind == 2 ? "Stages" : "Model"), juce::dontSendNotification);
    for (std::size_t k = 0; k < modelBoxes.size(); ++k)
        modelBoxes[k].setVisible(detail && modelBoxTable()[k].module == s);

    pingPongToggles[0].setVisible(detail && s == 5);
    pingPongToggles[0].setEnabled(value("fxDelayOn") > 0.5f);
    pingPongToggles[1].setVisible(detail && s == 6);
    pingPongToggles[1].setEnabled(value("fxDelay2On") > 0.5f);

    const bool reduction = detail && (kind == 6 || kind == 7);
    reductionLabel.setVisible(reduction);
    if (reduction)
    {
        // Relaxed order is enough for a single number that is only displayed, since no other data
        // is read on the strength of it.
        const float db = kind == 6 ? processor.compressorReduction.load(std::memory_order_relaxed)
                                   : processor.limiterReduction.load(std::memory_order_relaxed);
        reductionLabel.setText("Reduction " + juce::String(db, 1) + " dB", juce::dontSendNotification);
    }

    // Components that were never added by `buildDetail` must stay hidden, even if oversampling has
    // come to be shown since.
    const bool oversampling = detail && oversamplingShown() && kind == 0;
    for (juce::Component* c : std::initializer_list<juce::Component*>{&liveLabel, &liveOversampling,
                                                                      &renderLabel, &renderOversampling})
        c->setVisible(oversampling && c->getParentComponent() == this);

    // Closing the detail view hides the toggles; while it is open, their visibility is left as it
    // stands.
    if (!detail)
        for (auto& toggle : enabledToggles)
            toggle.setVisible(false);
}

// Places the detail controls for the current size and selection. While the view is closed nothing
// is moved, so the bounds can be out of date until the next layout after it opens.
void EffectsEditor::layoutDetail()
{
    if (!state.detailOpen)
        return;
    const int w = getWidth(), h = getHeight();
    const int strip = effectsLayout::stripHeight(true, h);
    const int y0 = strip + 3;
    // Below 160 px the labels get a smaller font and lose their border.
    const bool compact = h < 160;
    const int s = state.selected;
    const auto kind = static_cast<int>(kindOf(s));

    // The enable toggles share one place, as do the ping-pong toggles and the model boxes, so no
    // more than one of each set should be visible at a time.
    for (auto& toggle : enabledToggles)
        toggle.setBounds(8, y0, 110, 24);
    for (auto& toggle : pingPongToggles)
        toggle.setBounds(w - 150, y0, 142, 24);
    // The oversampling controls end at x 325 + 104 = 429, so the model label moves from 136 to 438
    // when they are present.
    const int xm = oversamplingShown() && kind == 0 ? 438 : 136;
    liveLabel.setBounds(124, y0, 66, 24);
    liveOversampling.setBounds(191, y0, 72, 24);
    renderLabel.setBounds(271, y0, 52, 24);
    renderOversampling.setBounds(325, y0, 104, 24);
    modelLabel.setBounds(xm, y0, 48, 24);
    for (auto& box : modelBoxes)
        box.setBounds(xm + 48, y0, 108, 24);
    // A visible model label and its box take 48 + 108 px, and 8 px of gap make 164. Without them
    // the reduction text starts in their place, at 136 for example.
    const int xr = modelLabel.isVisible() ? xm + 164 : xm;
    // Leaves 8 px free at the right: width 600 and x 136 give 456. With less than 9 px remaining
    // the label gets width 0, never a negative one.
    reductionLabel.setBounds(xr, y0, w - xr < 9 ? 0 : w - xr - 8, 24);

    // Each module's grid is laid out, not just the selected one's.
    for (int j = 0; j < moduleCount; ++j)
    {
        const int g = shownGroup(j);
        const bool wheel = static_cast<int>(kindOf(j)) < 4;
        // The cells are counted before any is placed, because `gridCell` needs the total to work
        // out a position.
        int n = wheel ? 1 : 0;
        for (const auto& row : controls)
            if (row.module == j && row.group == g)
                ++n;
        int p = 0;
        for (std::size_t r = 0; r < controls.size(); ++r)
        {
            const auto& row = controls[r];
            // This must pick the same rows as the count above, so that the columns run from 0 to n
            // - 1.
            const bool mine = (row.module == j && row.group == g) || (row.module < 0 && wheel);
            if (!mine)
                continue;
            // The column is used up before the skip below, so numbering stays in step with the
            // count. With five module controls and the wheel row, n is 6 and the wheel has column
            // 5.
            const int column = p++;
            // There is just one wheel slider for the modules that share it, so only the selected
            // module's grid may place it; otherwise a later module in the loop would move it.
            if (row.module < 0 && j != s)
                continue;
            const auto cell = effectsLayout::gridCell(w, h, column, n);
            labels[r]->setFont(
                PaperStyle::font(compact ? PaperMetrics::Text::label : PaperMetrics::Text::subheading));
            labels[r]->setBorderSize(compact ? juce::BorderSize<int>(0) : juce::BorderSize<int>(1));
            labels[r]->setBounds(cell.label.x, cell.label.y, cell.label.width, cell.label.height);
            // The text box's side and width depend on the cell, so the style set in `buildDetail`
            // is replaced at each layout.
            sliders[r]->setTextBoxStyle(cell.textBoxLeft ? juce::Slider::TextBoxLeft
                                                         : juce::Slider::TextBoxAbove,
                                        false, cell.textBoxWidth, 18);
            sliders[r]->setBounds(cell.slider.x, cell.slider.y, cell.slider.width, cell.slider.height);
        }
    }
}
} // namespace pomwick::ui
