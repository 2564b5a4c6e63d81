/*
 * Drives an effects page: a scrolling strip of module cards in processing order, a detail area for
 * the selected module and a bottom row of buttons with a status label. The processor's parameters
 * are the source of truth; refresh reads them back, updates cards, buttons and status, and ends in
 * resized, which places everything through layoutChain. Selection and the open or closed detail
 * live in state, while scroll and followSelection decide which part of the strip shows. Reordering
 * runs as a transaction from beginModuleDrag to completeModuleDrop or cancelModuleDrag. One timer
 * serves both the card highlights and the scrolling near the strip's ends during a drag.
 */
#include "pomwick/soundeditor/EffectsEditor.h"

#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/controls/WorkshopSurface.h"
#include "pomwick/core/PomwickProcessor.h"
#include "pomwick/fx/Family.h"
#include "pomwick/fx/FieldMap.h"
#include "pomwick/fx/ModuleDescriptor.h"
#include "pomwick/soundeditor/MaterialFaces.h"

#include <algorithm>
#include <cmath>

namespace pomwick::ui
{
namespace
{
const char* idOf(sound::Id id)
{
    return sound::row(id).id;
}

bool familyKind(fx::Module kind)
{
    return fx::familyOf(kind) != nullptr;
}

int textWidth(const juce::String& text)
{
    // Rounds up, so a measured 40.2 gives 41 and a card sized from it is not a fraction too narrow
    // for its title.
    return static_cast<int>(std::ceil(PaperStyle::font(18.0f).getStringWidthFloat(text)));
}

constexpr juce::uint32 bottomPanel = 0xfff5ebd4;
constexpr auto pageConcern = static_cast<WorkshopSurface::Concern>(7);
} // namespace

void EffectsEditor::ChainEdge::paint(juce::Graphics& g)
{
    // The edges lie in front of the cards, so painting them with the page background hides cards
    // that have scrolled past the viewport.
    WorkshopSurface::background(g, getLocalBounds(), pageConcern);
}

// Two kinds get a fixed title in place of the descriptor's own; an index without a descriptor
// gives an empty string.
juce::String EffectsEditor::title(int index)
{
    const auto* d = fx::descriptorOf(index);
    if (d == nullptr)
        return {};
    if (d->kind == fx::Module::characterSpace)
        return "Space";
    if (d->kind == fx::Module::limiter)
        return "Limiter";
    return d->title;
}

fx::Module EffectsEditor::kindOf(int index)
{
    const auto* d = fx::descriptorOf(index);
    // An index without a descriptor reads as saturation, so a caller that must tell the two apart
    // has to check the range first, as modelParameter does.
    return d != nullptr ? d->kind : fx::Module::saturation;
}

// Returns the id of the parameter that holds a module's model choice, or null for kinds that have
// none. Callers must handle null: refresh then keeps model 0, and showModelMenu opens nothing.
const char* EffectsEditor::modelParameter(int index)
{
    if (index < 0 || index > 11)
        return nullptr;
    const auto& row = fx::fieldMap[static_cast<std::size_t>(index)];
    switch (kindOf(index))
    {
    case fx::Module::saturation:
    case fx::Module::delay:
        // The model id sits in a different column of the field map for each group of kinds: column
        // 4 here, column 5 for flanger and phaser.
        return idOf(row[4]);
    case fx::Module::flanger:
    case fx::Module::phaser:
        return idOf(row[5]);
    default:
        return nullptr;
    }
}

// Wires each card to its slot index, builds the detail controls and the bottom row, and calls
// refresh last, once the controls it enables, labels and places have been set up.
EffectsEditor::EffectsEditor(PomwickProcessor& p) : processor(p)
{
    setComponentID("effects-editor");
    setLookAndFeel(&look);

    for (int i = 0; i < moduleCount; ++i)
    {
        auto& card = cards[static_cast<std::size_t>(i)];
        const auto* d = fx::descriptorOf(i);
        const auto name = title(i);
        card.setButtonText(name);
        card.setComponentID("fx-page-" + juce::String(i));
        card.setTooltip(i == limiter
                            ? "Final sample-peak output stage. Click to edit; this stage stays last."
                            : "Drag to rearrange the audio-processing order. Click to edit this module.");
        card.kind = static_cast<int>(d->kind);
        card.movable = i != limiter;
        card.onClick = [this, i] { selectModule(i); };
        // The arrow has three outcomes: with the detail closed it offers the model menu, with
        // another module's detail open it switches to this one, and on the module already open it
        // closes the detail.
        card.disclosure.onClick = [this, i]
        {
            if (!state.detailOpen)
                showModelMenu(static_cast<unsigned long>(i));
            else if (state.selected != i)
                selectModule(i);
            else
                closeDetail();
        };
        // The click itself only ends a pending drag; the enable parameter is tied to the switch by
        // the ButtonEditBinding created below.
        card.enableSwitch.onClick = [this] { cancelModuleDrag(); };
        card.onFocus = [this, i](FxModuleCard&)
        {
            // Keyboard focus may land on a card that is not selected. layoutChain prefers
            // focusedCard over the selection for one pass, so the focused card is scrolled into
            // view.
            focusedCard = i;
            followSelection = true;
            layoutChain();
        };
        card.onArrow = [this, i](int delta) { return navigateSelection(i, delta); };
        card.onStateChanged = [this] { startHighlightTimer(); };
        card.onDragStart = [this, i](FxModuleCard& source)
        {
            if (i > 11)
                return;
            // Must come before startDragging: it records the source slot, the layout and the open
            // transaction that completeModuleDrop checks when the card is dropped.
            beginModuleDrag(i);
            startDragging(juce::var(i), &source, juce::ScaledImage(), false);
        };
        card.onDrop = [this](FxModuleCard& source, FxModuleCard& target)
        {
            // The slot index is the card's offset from the start of the array, so both references
            // must be elements of cards.
            const auto indexOf = [this](FxModuleCard& c) { return static_cast<int>(&c - cards.data()); };
            completeModuleDrop(indexOf(source), indexOf(target));
        };
        card.onWheel = [this](const juce::MouseWheelDetails& wheel)
        {
            // Sideways movement wins when there is any to speak of, otherwise the vertical wheel
            // scrolls the strip. A delta of 0.5 becomes -120 pixels, so positive deltas move
            // towards the first effect.
            const float delta = std::abs(wheel.deltaX) > 0.001f ? wheel.deltaX : wheel.deltaY;
            if (std::isfinite(delta))
                scrollBy(juce::roundToInt(-240.0f * delta));
        };
        card.disclosure.setComponentID("fx-disclose-" + juce::String(i));
        card.enableSwitch.setButtonText("Enable " + name);
        card.enableSwitch.setTooltip("Enable or bypass " + name + " without closing its controls.");
        // The binding refers to the switch inside the card, which is why the destructor clears the
        // bindings while the cards still exist.
        buttonBindings.push_back(
            std::make_unique<ButtonEditBinding>(processor, idOf(d->enable), card.enableSwitch));
        card.enableSwitch.setComponentID("fx-card-enable-" + juce::String(i));
        addAndMakeVisible(card);
    }
    buildDetail();

    addAndMakeVisible(leftEdge);
    addAndMakeVisible(rightEdge);
    previousButton.setComponentID("fx-chain-previous");
    previousButton.setName("Previous effects");
    // A step is the viewport width less 100 pixels, so some of the previous view stays in sight:
    // 400 for a width of 500. Taking at least 200 as the width keeps the step at 100 or more in a
    // tiny window.
    previousButton.onClick = [this] { scrollBy(-(std::max(chainViewport.getWidth(), 200) - 100)); };
    nextButton.setComponentID("fx-chain-next");
    nextButton.setName("Next effects");
    nextButton.onClick = [this] { scrollBy(std::max(chainViewport.getWidth(), 200) - 100); };
    addAndMakeVisible(previousButton);
    addAndMakeVisible(nextButton);

    addEffect.setComponentID("fx-add-effect");
    addEffect.setName("Add effect");
    addEffect.setTextWhenNothingSelected("Add effect...");
    addEffect.setTooltip("Add an independent effect. Each available family supports two instances.");
    // Item ids start at 1, and id minus 1 indexes fx::families in chooseAddEffect and refresh. The
    // order of these names must therefore match the order of that table.
    addEffect.addItemList({"Delay", "Bitcrush", "Flanger", "Phaser", "Saturation"}, 1);
    addEffect.onChange = [this] { chooseAddEffect(); };
    addAndMakeVisible(addEffect);

    duplicateButton.setComponentID("fx-duplicate");
    duplicateButton.onClick = [this] { act(fx::InstanceAction::duplicate); };
    removeButton.setComponentID("fx-remove");
    removeButton.onClick = [this] { act(fx::InstanceAction::remove); };
    addAndMakeVisible(duplicateButton);
    addAndMakeVisible(removeButton);

    backButton.setComponentID("fx-focused-details-toggle");
    backButton.onClick = [this] { closeDetail(); };
    addAndMakeVisible(backButton);
    footerButton.setComponentID("fx-detail-page");
    footerButton.onClick = [this]
    {
        // The flag is kept per slot, so each module keeps its own choice of page when the
        // selection moves away and returns.
        auto& shown = state.footerShown[static_cast<std::size_t>(state.selected)];
        shown = !shown;
        refresh();
    };
    addChildComponent(footerButton);

    status.setComponentID("fx-instance-status");
    status.setFont(PaperStyle::font(13.0f));
    status.setColour(juce::Label::textColourId, PaperStyle::muted);
    addAndMakeVisible(status);

    refresh();
}

// Teardown starts with the timer and the open edit, then drops the callbacks that capture this, so
// nothing fired while the children are destroyed can reach back into the editor.
EffectsEditor::~EffectsEditor()
{
    stopTimer();
    if (dragEdit != nullptr && dragEdit->active)
        dragEdit->cancel();
    dragEdit.reset();
    for (auto& card : cards)
    {
        card.onClick = nullptr;
        card.disclosure.onClick = nullptr;
        card.enableSwitch.onClick = nullptr;
        card.onFocus = card.onDragStart = nullptr;
        card.onDrop = nullptr;
        card.onWheel = nullptr;
        card.onArrow = nullptr;
        card.onStateChanged = nullptr;
    }
    // JUCE requires that a look-and-feel is no longer in use by a component when it is destroyed.
    setLookAndFeel(nullptr);
    sliderBindings.clear();
    comboBindings.clear();
    buttonBindings.clear();
}

float EffectsEditor::value(sound::Id id) const
{
    return processor.parameter(idOf(id));
}

float EffectsEditor::value(const char* id) const
{
    return processor.parameter(id);
}

// Slots above 10 depend only on the render profile. Of slots 0 to 10, those outside a family are
// always there, and a family instance is there when its presence parameter is above 0.5.
bool EffectsEditor::present(int index) const
{
    const auto& profile = processor.renderProfile();
    if (index < 0 || index > limiter)
        return false;
    if (index > 10 && !profile.nativeDynamicsProfile)
        return false;
    if (index > 10)
        return true;
    const auto* family = fx::familyOf(static_cast<fx::Instance>(index));
    if (family == nullptr)
        return true;
    return value(family->presentOf(static_cast<fx::Instance>(index))) > 0.5f;
}

// Counts the present instances of a family, giving 0, 1 or 2, and 0 for a kind that belongs to no
// family. refresh and chooseAddEffect compare it with the limit of two.
int EffectsEditor::familyCount(fx::Module kind) const
{
    const auto* family = fx::familyOf(kind);
    if (family == nullptr)
        return 0;
    return (present(static_cast<int>(family->first)) ? 1 : 0) +
           (present(static_cast<int>(family->second)) ? 1 : 0);
}

bool EffectsEditor::oversamplingShown() const
{
    const auto& profile = processor.renderProfile();
    return static_cast<int>(profile.saturationQuality) == 3 || profile.twoSaturationProfile;
}

int EffectsEditor::stripHeight() const
{
    return effectsLayout::stripHeight(state.detailOpen, getHeight());
}

// Gathers the parameters that define the chain order into one value, cutting each float to an
// integer. Layout and navigation resolve it into a slot order, and a drag keeps a copy to detect
// changes made before the drop. The entries are positional, so their order has to match the
// struct.
fx::InstanceLayout EffectsEditor::readLayout() const
{
    const auto i = [this](sound::Id id) { return static_cast<std::int32_t>(value(id)); };
    return {i(sound::Id::fxOrder),           i(sound::Id::fxDelay2Position), i(sound::Id::fxCrush2Position),
            i(sound::Id::fxFlange2Position), i(sound::Id::fxPhase2Position), i(sound::Id::fxSat2Position),
            i(sound::Id::fxCompPosition)};
}

// Brings the whole page in line with the parameters and may be called at any time. Presence is
// settled and reconciled with the selection first, because the card loop and the button rules
// below all read state.selected.
void EffectsEditor::refresh()
{
    std::array<bool, moduleCount> presence{};
    for (int i = 0; i < moduleCount; ++i)
        presence[static_cast<std::size_t>(i)] = present(i);
    if (state.reconcile(presence))
        followSelection = true;

    for (int j = 0; j < moduleCount; ++j)
    {
        auto& card = cards[static_cast<std::size_t>(j)];
        card.setVisible(presence[static_cast<std::size_t>(j)]);
        const auto kind = kindOf(j);
        const auto& face = material::faces[static_cast<std::size_t>(kind)];
        int model = 0;
        juce::String name;
        if (face.modelCount > 0)
        {
            // Clamped because the result indexes face.models: with three models, a stored value of
            // 7 shows the last one, index 2. Without a model parameter the first name stands.
            if (const char* parameter = modelParameter(j))
                model = std::clamp(static_cast<int>(value(parameter)), 0, face.modelCount - 1);
            name = face.models[static_cast<std::size_t>(model)];
        }
        juce::String caption;
        switch (kind)
        {
        case fx::Module::bitcrush:
            // Slot 3 is the first of the two bitcrush instances and any other slot of this kind
            // reads the second one's parameter. The value is rounded, not cut, so 7.6 reads as 8
            // bits.
            caption = juce::String(static_cast<int>(
                          std::lround(value(j == 3 ? sound::Id::fxCrushBits : sound::Id::fxCrush2Bits)))) +
                      " bits";
            break;
        case fx::Module::characterSpace:
            caption = "Plate";
            break;
        case fx::Module::compressor:
            caption = juce::String(value(sound::Id::fxCompRatio), 1) + ":1";
            break;
        case fx::Module::limiter:
            caption = "Sample peak";
            break;
        default:
            caption = name;
            break;
        }
        // 0 means no number, for modules outside a family; the two members of a family get 1 and
        // 2.
        int instance = 0;
        if (const auto* family = fx::familyOf(kind); family != nullptr && j <= 10)
            instance = static_cast<int>(family->second) == j ? 2 : 1;
        // refresh runs often, so a card is repainted here only when something it draws has
        // changed.
        if (card.modelIndex != model || card.caption != caption || card.instanceNumber != instance)
        {
            card.modelIndex = model;
            card.caption = caption;
            card.instanceNumber = instance;
            card.repaint();
        }
        const bool selected = j == state.selected;
        card.setToggleState(selected, juce::dontSendNotification);
        // A module without models has nothing to offer while the rack is closed, so its arrow
        // works only once the detail is open.
        card.disclosure.setEnabled(face.modelCount > 0 || state.detailOpen);
        card.disclosure.setToggleState(selected && state.detailOpen, juce::dontSendNotification);
        // The wording follows what a click will do: close the open module, open another one, or
        // choose a model from the rack.
        const juce::String prefix = selected && state.detailOpen                 ? "Close "
                                    : (face.modelCount == 0 || state.detailOpen) ? "Open "
                                                                                 : "Choose model for ";
        card.disclosure.setButtonText(prefix + title(j) + " controls");
        enabledToggles[static_cast<std::size_t>(j)].setVisible(selected &&
                                                               presence[static_cast<std::size_t>(j)]);
    }

    refreshDetail();

    const bool twoSaturation = processor.renderProfile().twoSaturationProfile;
    const auto selectedKind = kindOf(state.selected);
    int selectedCount = 0;
    for (std::size_t r = 0; r < fx::families.size(); ++r)
    {
        const auto& family = fx::families[r];
        const int count = familyCount(family.module);
        // The entry is row plus 1, matching the ids given in the constructor. Saturation stays
        // disabled, whatever its count, unless the profile has room for two.
        addEffect.setItemEnabled(static_cast<int>(r) + 1,
                                 count < 2 && (family.module != fx::Module::saturation || twoSaturation));
        if (family.module == selectedKind)
            selectedCount = count;
    }
    const bool familyModule = state.selected <= 10 && familyKind(selectedKind);
    // With a one-saturation profile, saturation can be neither duplicated nor removed, so both
    // buttons depend on this flag.
    const bool allowed = familyModule && (selectedKind != fx::Module::saturation || twoSaturation);
    duplicateButton.setEnabled(allowed && selectedCount < 2);
    removeButton.setEnabled(allowed);
    // A button that cannot act says why in its tooltip (laid out by resized below).
    const juce::String builtIn = "is built into the rack: it cannot be ";
    const juce::String oneSaturation = "This sound's render profile has room for one saturation only.";
    // Both reasons are cleared first, so text from an earlier selection cannot stay on a button
    // that now works.
    duplicateWhy = removeWhy = {};
    if (!familyModule)
    {
        duplicateWhy = title(state.selected) + " " + builtIn + "duplicated.";
        removeWhy = title(state.selected) + " " + builtIn + "removed.";
    }
    else if (!allowed)
    {
        duplicateWhy = removeWhy = oneSaturation;
    }
    else if (selectedCount >= 2)
    {
        duplicateWhy = juce::String("The rack holds two ") + fx::familyOf(selectedKind)->name +
                       " effects already; each kind allows two.";
    }

    statusText = familyModule ? juce::String(selectedCount) + " / 2 " + fx::familyOf(selectedKind)->name
                              : juce::String("Built in");
    showStatus();

    backButton.setVisible(state.detailOpen);
    backButton.setButtonText("Back to rack");
    backButton.setTooltip("Back to the FX rack. Processing keeps running.");
    // Needed even when the size is unchanged: it applies the labels and tooltip reasons set above,
    // and places cards that have appeared, gone or moved in the order.
    resized();
}

void EffectsEditor::showStatus()
{
    // A refused edit's message outlasts the 20 Hz refresh: it stays for a while or until the next edit.
    if (refusal.isNotEmpty() && juce::Time::getMillisecondCounterHiRes() < refusalUntil)
    {
        status.setText(refusal, juce::dontSendNotification);
        return;
    }
    refusal.clear();
    juce::String text = statusText;
    if (state.detailOpen && getHeight() < 160)
    {
        const bool familyModule = state.selected <= 10 && familyKind(kindOf(state.selected));
        // A low detail view shortens the count to fit: "1 / 2 Delay" is cut at its first space to
        // "1" and becomes "1/2".
        text = familyModule ? statusText.upToFirstOccurrenceOf(" ", false, false) + "/2"
                            : juce::String("Built in");
    }
    status.setText(text, juce::dontSendNotification);
}

void EffectsEditor::setReducedMotion(bool reduced)
{
    reducedMotion = reduced;
    for (auto& card : cards)
    {
        card.reducedMotion = reduced;
        // Jumps straight to the end value, since the timer may be stopped below and would then
        // never finish a highlight that was part of the way.
        if (reduced)
            card.highlight = card.wantsHighlight() ? 1.0f : 0.0f;
        card.repaint();
    }
    // During a drag the timer has to keep running, because it also scrolls the strip when the
    // pointer nears an end.
    if (reduced && dragSource < 0)
        stopTimer();
}

// Works in two passes. The first gives every present slot an x within the content, from which the
// scroll limit follows; the scroll position is then settled, and only after that does the second
// pass place the cards. The limiter is pinned at the right and does not scroll.
void EffectsEditor::layoutChain()
{
    const auto& profile = processor.renderProfile();
    const bool dynamics = profile.nativeDynamicsProfile;
    const bool rack = !state.detailOpen;
    // In the rack all cards are 154 wide. With the detail open they fit their titles: a 50 pixel
    // title counts as 66 and gives 148, a 90 pixel title gives 172.
    const int strip = stripHeight();
    const auto cardWidth = [rack](const juce::String& name)
    { return rack ? 154 : std::max(66, textWidth(name)) + 82; };
    // For a width of 800 in the rack with dynamics, b is 154, e is 646 and f is 608, leaving a
    // viewport 578 wide and the next button between it and the limiter. Without dynamics e is 808
    // and f is 770, so the button ends at 799. f never drops below 31, which keeps the viewport at
    // least 1 wide.
    const int b = dynamics ? cardWidth(title(limiter)) : 0;
    const int e = getWidth() - b + (b == 0 ? 8 : 0);
    const int f = e - 38 >= 32 ? e - 38 : 31;
    chainViewport = {30, 0, f - 30, strip};

    // Content x of every present slot, in processing order.
    std::array<int, moduleCount> contentX{}, widths{};
    int position = 0, x = 0, right = 0;
    for (const auto slot : fx::resolve(readLayout()))
    {
        const int i = static_cast<int>(slot);
        if (!present(i) || (i > 10 && !dynamics))
            continue;
        auto& card = cards[static_cast<std::size_t>(i)];
        card.chainPosition = position++;
        widths[static_cast<std::size_t>(i)] = cardWidth(title(i));
        contentX[static_cast<std::size_t>(i)] = x;
        // The right end leaves out the gap after the last card. Two cards of 154 sit at 0 and 162
        // and end at 316, so a viewport of 200 can scroll by 116.
        right = x + widths[static_cast<std::size_t>(i)];
        x = right + 8;
    }
    maxScroll = std::max(0, right - chainViewport.getWidth());

    // A new width can push the selected card out of view, so it is brought back once; at an
    // unchanged width the user's scroll position is left alone.
    if (getWidth() != lastWidth)
    {
        lastWidth = getWidth();
        followSelection = true;
    }
    if (followSelection)
    {
        // A focused card comes before the selected one. Slots above 11 do not count.
        const int shown = focusedCard >= 0 && focusedCard <= 11
                              ? focusedCard
                              : (state.selected >= 0 && state.selected <= 11 ? state.selected : -1);
        if (shown >= 0 && present(shown))
        {
            const int x0 = contentX[static_cast<std::size_t>(shown)];
            scroll = effectsLayout::scrollToShow(scroll, chainViewport.getWidth(), x0,
                                                 x0 + widths[static_cast<std::size_t>(shown)]);
        }
        // The request is used up here. Left set, it would pull the strip back to the selection at
        // every layout.
        followSelection = false;
        focusedCard = -1;
    }
    // Needed even when nothing was followed, because a removed effect or a wider window can lower
    // the limit beneath the old position.
    scroll = std::clamp(scroll, 0, maxScroll);

    // The style changes only when the page switches between rack and detail. The early return
    // matters because layoutChain also runs for each scroll step.
    const auto setMaterial = [rack](FxModuleCard& card)
    {
        if (card.material == rack)
            return;
        card.material = rack;
        card.enableSwitch.material = true;
        card.disclosure.material = rack;
        card.enableSwitch.kind = card.kind;
        card.resized();
        card.repaint();
    };
    for (const auto slot : fx::resolve(readLayout()))
    {
        const int i = static_cast<int>(slot);
        if (!present(i) || (i > 10 && !dynamics))
            continue;
        auto& card = cards[static_cast<std::size_t>(i)];
        setMaterial(card);
        card.setBounds(chainViewport.getX() + contentX[static_cast<std::size_t>(i)] - scroll, 0,
                       widths[static_cast<std::size_t>(i)], strip);
    }

    leftEdge.setBounds(0, 0, 30, strip);
    rightEdge.setBounds(f, 0, std::max(0, getWidth() - f), strip);
    // The stacking order matters: edges over the cards to hide what has scrolled out, then the
    // buttons over the edges, and last the limiter. Raising the buttons first would bury them
    // under the edges.
    leftEdge.toFront(false);
    rightEdge.toFront(false);
    previousButton.setBounds(0, 0, 27, strip);
    previousButton.setEnabled(scroll > 0);
    previousButton.setTooltip(scroll > 0 ? "Scroll to earlier effects"
                                         : "The chain shows its first effects already.");
    nextButton.setBounds(f + 2, 0, 27, strip);
    nextButton.setEnabled(scroll < maxScroll);
    nextButton.setTooltip(scroll < maxScroll ? "Scroll to later effects"
                                             : "The chain shows its last effects already.");
    previousButton.toFront(false);
    nextButton.toFront(false);

    if (dynamics)
    {
        auto& card = cards[limiter];
        setMaterial(card);
        card.setBounds(getWidth() - b, 0, b, strip);
        card.toFront(false);
    }
}

// Places the strip, then the bottom row, then the detail. Every refresh ends here, so it has to
// give the same result when repeated at the same size.
void EffectsEditor::resized()
{
    layoutChain();
    const bool detail = state.detailOpen;
    const bool compact = detail && getHeight() < 160;
    // In the rack the height counts as at least 62, so the row never starts above y 34, even in a
    // lower window.
    const int rowY = detail ? getHeight() - 28 : std::max(getHeight(), 62) - 28;
    // The position in this list is the column number handed to bottomColumn, and the list's length
    // sets the number of columns. The status label always comes last.
    std::vector<juce::Component*> row{&addEffect, &duplicateButton, &removeButton};
    if (detail)
    {
        row.push_back(&backButton);
        if (footerButton.isVisible())
            row.push_back(&footerButton);
    }
    row.push_back(&status);
    const int n = static_cast<int>(row.size());
    const bool footerMain = state.footerShown[static_cast<std::size_t>(state.selected)];
    for (int k = 0; k < n; ++k)
    {
        auto* c = row[static_cast<std::size_t>(k)];
        const auto cell = effectsLayout::bottomColumn(getWidth(), rowY, k, n);
        c->setBounds(cell.x, cell.y, cell.width, cell.height);
        // Only the text buttons get captions here; the effect list and the status label fail the
        // cast and are just placed.
        if (auto* button = dynamic_cast<juce::TextButton*>(c))
        {
            juce::String full, small;
            if (button == &duplicateButton)
                full = "Duplicate", small = "Copy";
            else if (button == &removeButton)
                full = small = "Remove";
            else if (button == &backButton)
                full = "Back to rack", small = "Back";
            else
                full = footerText, small = footerMain ? "Main" : "More";
            const juce::String& why = button == &duplicateButton ? duplicateWhy
                                      : button == &removeButton  ? removeWhy
                                                                 : juce::String();
            // A disabled button shows its reason, if there is one. Otherwise the tooltip gives the
            // full caption, which the short form may have hidden.
            button->setTooltip(button->isEnabled() || why.isEmpty() ? full : why);
            button->getProperties().set("fxCompact", compact);
            button->setButtonText(compact ? small : full);
        }
    }
    status.setVisible(true);
    // The wording depends on the height, so it is chosen again after each resize.
    showStatus();
    layoutDetail();
}

void EffectsEditor::paint(juce::Graphics& g)
{
    WorkshopSurface::background(g, getLocalBounds(), pageConcern);
    const int strip = stripHeight();
    {
        juce::Graphics::ScopedSaveState saved(g);
        // The connecting line and arrows follow the scrolled cards, so they are clipped to the
        // viewport to keep them out from under the buttons and the limiter.
        g.reduceClipRegion(chainViewport);
        g.setColour(PaperStyle::muted.withAlpha(0.5f));
        const float cy = static_cast<float>(juce::roundToInt(static_cast<float>(strip) / 2.0f));
        g.drawLine(static_cast<float>(chainViewport.getX()), cy, static_cast<float>(chainViewport.getRight()),
                   cy);
        for (const auto& card : cards)
        {
            if (!card.isVisible() || !card.movable)
                continue;
            // The arrow tip falls in the middle of the 8 pixel gap that layoutChain leaves between
            // cards.
            const float x = static_cast<float>(card.getRight() + 4);
            g.drawLine(x - 2.0f, cy - 2.0f, x, cy, 1.0f);
            g.drawLine(x, cy, x - 2.0f, cy + 2.0f, 1.0f);
        }
    }
    // In the rack the panel starts 4 pixels above the bottom row: at a height of 100 it begins at
    // 68 and the row at 72.
    const float top = state.detailOpen ? (getHeight() < 160 ? 30.0f : 44.0f)
                                       : static_cast<float>(std::max(getHeight(), 62) - 32);
    g.setColour(juce::Colour(bottomPanel));
    g.fillRoundedRectangle(2.0f, top, std::max(0.0f, static_cast<float>(getWidth()) - 4.0f),
                           std::max(0.0f, static_cast<float>(getHeight()) - 2.0f - top), 6.0f);
}

// Selects a module and opens its detail; an absent slot is ignored. onDetailChanged fires only on
// the step from closed to open, after refresh, so the listener finds the page already updated.
void EffectsEditor::selectModule(int index)
{
    if (index < 0 || index > limiter || !present(index))
        return;
    const bool wasOpen = state.detailOpen;
    cancelModuleDrag();
    state.selected = index;
    state.detailOpen = true;
    followSelection = true;
    refresh();
    if (!wasOpen && onDetailChanged)
        onDetailChanged();
}

void EffectsEditor::closeDetail()
{
    // Done before the early return, so a drag ends even when the detail is already closed.
    cancelModuleDrag();
    if (!state.detailOpen)
        return;
    state.detailOpen = false;
    refresh();
    if (onDetailChanged)
        onDetailChanged();
}

// Returning true uses up Escape. With the detail closed it returns false, which lets JUCE offer
// the key to the parent.
bool EffectsEditor::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && state.detailOpen)
    {
        closeDetail();
        return true;
    }
    return false;
}

// Steps through the modules in processing order, not slot order, with the limiter at the end. The
// target is clamped and does not wrap: a step of +1 from the last entry selects that entry again.
// Returns false when the current slot is not in the chain.
bool EffectsEditor::navigateSelection(int current, int delta)
{
    std::vector<int> order;
    const bool dynamics = processor.renderProfile().nativeDynamicsProfile;
    for (const auto slot : fx::resolve(readLayout()))
    {
        const int i = static_cast<int>(slot);
        if (present(i) && (i <= 10 || dynamics))
            order.push_back(i);
    }
    if (dynamics)
        order.push_back(limiter);
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end())
        return false;
    const int position =
        std::clamp(static_cast<int>(at - order.begin()) + delta, 0, static_cast<int>(order.size()) - 1);
    const int target = order[static_cast<std::size_t>(position)];
    selectModule(target);
    cards[static_cast<std::size_t>(target)].grabKeyboardFocus();
    return true;
}

void EffectsEditor::showModelMenu(unsigned long index)
{
    // Because the index is unsigned, this one comparison also rejects a negative number converted
    // by a caller.
    if (index > static_cast<unsigned long>(limiter))
        return;
    const int i = static_cast<int>(index);
    const auto& face = material::faces[static_cast<std::size_t>(kindOf(i))];
    const char* parameter = modelParameter(i);
    if (face.modelCount == 0 || parameter == nullptr)
        return;
    state.selected = i;
    state.detailOpen = false;
    refresh();
    const int current = static_cast<int>(value(parameter));
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    // Ids start at 1 because JUCE reports 0 for a menu dismissed without a choice; the callback
    // subtracts 1 again to get the model value.
    for (int k = 0; k < face.modelCount; ++k)
        menu.addItem(k + 1, face.models[static_cast<std::size_t>(k)], true, k == current);
    // The menu answers later, when the editor may already be gone, so the callback checks this
    // pointer before it touches anything.
    juce::Component::SafePointer<EffectsEditor> page(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&cards[index].disclosure),
                       [page, parameter](int result)
                       {
                           if (page == nullptr || result <= 0)
                               return;
                           auto& p = page->processor;
                           page->refusal.clear();
                           // The choice goes in as one complete edit: begin, set the value,
                           // commit. The refresh afterwards updates the card's caption and model.
                           const auto id = p.beginUiEdit();
                           p.previewUiParameter(id, parameter, static_cast<float>(result - 1));
                           p.commitUiEdit(id);
                           page->refresh();
                       });
}

void EffectsEditor::chooseAddEffect()
{
    const int id = addEffect.getSelectedId();
    // The choice is read first and then cleared without a notification. The list thus shows its
    // prompt again, the same effect can be picked twice in a row, and this handler does not call
    // itself.
    addEffect.setSelectedId(0, juce::dontSendNotification);
    if (id < 1 || id > static_cast<int>(fx::families.size()))
        return;
    const auto& family = fx::families[static_cast<std::size_t>(id - 1)];
    // The entries were enabled at the last refresh and parameters may have changed since, so the
    // limits are checked again and a stale list is just refreshed.
    if (familyCount(family.module) >= 2 ||
        (family.module == fx::Module::saturation && !processor.renderProfile().twoSaturationProfile))
    {
        refresh();
        return;
    }
    act(family.action);
}

// Shared by add, duplicate and remove. It ends any drag first, since a change to the instances
// would upset the layout that drag remembered. On failure the selection stays and the processor's
// message appears in the status.
void EffectsEditor::act(fx::InstanceAction action)
{
    cancelModuleDrag();
    refusal.clear();
    const auto result = processor.editFxInstance(action, state.selected);
    if (result.succeeded())
    {
        // After a removal the selection moves to the slot the processor returns, without opening
        // the detail. A new instance goes through selectModule, which opens its controls.
        if (action == fx::InstanceAction::remove)
        {
            if (result.slot >= 0 && result.slot <= limiter)
                state.selected = result.slot;
        }
        else
        {
            selectModule(result.slot);
        }
        followSelection = true;
    }
    refresh();
    if (!result.succeeded())
    {
        refusal = result.message;
        // Sets the time until which showStatus prefers the message over the normal text, so the
        // refreshes that follow do not wipe it at once.
        refusalUntil = juce::Time::getMillisecondCounterHiRes() + refusalHoldMs;
        showStatus();
    }
}

// Selects the card, then opens a transaction and notes the current layout and source slot. An
// earlier transaction still active is cancelled first, so only one is held at a time.
void EffectsEditor::beginModuleDrag(int index)
{
    if (index < 0 || index > 11)
        return;
    state.selected = index;
    refresh();
    if (dragEdit != nullptr && dragEdit->active)
        dragEdit->cancel();
    dragEdit = std::make_unique<UiEditTransaction>(UiEditTransaction::begin(processor));
    dragLayout = readLayout();
    dragSource = index;
    // Starts even with reduced motion, because the timer also drives scrolling near the ends of
    // the strip.
    if (isShowing() && !isTimerRunning())
    {
        lastTick = juce::Time::getMillisecondCounterHiRes();
        startTimerHz(60);
    }
}

// Commits a reorder only if the transaction is still current, the source is the card that began
// the drag and both slots lie in 0 to 11. Each failed check cancels the edit. Returns true only
// when the move was committed.
bool EffectsEditor::completeModuleDrop(int from, int to)
{
    if (dragEdit == nullptr || !dragEdit->active || !processor.isUiEditCurrent(dragEdit->id) ||
        from != dragSource)
    {
        cancelModuleDrag();
        return false;
    }
    // If the order changed while the card was held, the drop no longer means what the user saw, so
    // it is dropped instead of applied to the new order.
    if (readLayout() != dragLayout || from < 0 || from > 11 || to < 0 || to > 11)
    {
        cancelModuleDrag();
        return false;
    }
    bool moved = false;
    const bool dynamics = processor.renderProfile().nativeDynamicsProfile;
    const bool sourceExists = from == 11 ? dynamics : present(from);
    if (sourceExists && present(to) && processor.previewFxMove(dragEdit->id, from, to))
    {
        refusal.clear();
        dragEdit->commit();
        followSelection = true;
        moved = true;
    }
    // Reached with an active transaction when the move was refused, so its preview is cancelled
    // and not left open.
    if (dragEdit != nullptr && dragEdit->active)
        dragEdit->cancel();
    dragEdit.reset();
    cancelModuleDrag();
    refresh();
    resized();
    return moved;
}

// May be called with no drag in progress, and many actions do so before changing anything. It
// cancels an open transaction, clears dragSource, which lets the timer stop, and resets the drag
// and drop marks on every card.
void EffectsEditor::cancelModuleDrag()
{
    if (dragEdit != nullptr && dragEdit->active)
        dragEdit->cancel();
    dragEdit.reset();
    dragSource = -1;
    for (auto& card : cards)
    {
        card.dragging = false;
        card.dropHighlight = false;
        card.setState(juce::Button::buttonNormal);
        card.repaint();
    }
}

void EffectsEditor::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails&)
{
    // Covers drags that end away from any card, where completeModuleDrop does not run and the
    // transaction would otherwise stay open.
    cancelModuleDrag();
}

void EffectsEditor::parentHierarchyChanged()
{
    // A change of parent can come in the middle of a drag, so the open edit is ended here.
    cancelModuleDrag();
}

void EffectsEditor::visibilityChanged()
{
    if (!isVisible())
    {
        cancelModuleDrag();
        stopTimer();
    }
}

void EffectsEditor::scrollBy(int delta)
{
    scroll = std::clamp(scroll + delta, 0, maxScroll);
    // Without this a pending follow request would move the strip straight back to the selected
    // card.
    followSelection = false;
    layoutChain();
}

void EffectsEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only the strip scrolls sideways; over the rest of the page the base class handles the wheel,
    // which in JUCE passes it to the parent.
    if (e.y >= stripHeight())
    {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    const float delta = std::abs(wheel.deltaX) > 0.001f ? wheel.deltaX : wheel.deltaY;
    if (std::isfinite(delta))
        scrollBy(juce::roundToInt(-240.0f * delta));
}

// Called on each timer tick during a drag. It scrolls when the pointer is within 20 pixels of
// either end of the viewport, or beyond it but still inside the editor's width.
void EffectsEditor::scrollDragAt(juce::Point<float> point, float seconds)
{
    if (dragSource < 0 || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(seconds) ||
        seconds <= 0.0f)
        return;
    if (point.x < 0.0f || point.x >= static_cast<float>(getWidth()) ||
        point.y >= static_cast<float>(stripHeight()))
        return;
    // The speed is 420 pixels a second: a tick of 1/60 s moves 7 pixels. Time is capped at 0.05 s,
    // so a delayed tick moves at most 21, and the minimum of 1 keeps very short ticks from
    // rounding to nothing.
    const int step = std::max(1, juce::roundToInt(std::min(seconds, 0.05f) * 420.0f));
    if (point.x < static_cast<float>(chainViewport.getX() + 20))
        scroll = std::clamp(scroll - step, 0, maxScroll);
    else if (point.x >= static_cast<float>(chainViewport.getRight() - 20))
        scroll = std::clamp(scroll + step, 0, maxScroll);
    else
        return;
    followSelection = false;
    layoutChain();
}

void EffectsEditor::startHighlightTimer()
{
    if ((!reducedMotion || dragSource >= 0) && isShowing() && !isTimerRunning())
    {
        // Set before the timer starts, so the first tick does not count all the time since the
        // timer last ran.
        lastTick = juce::Time::getMillisecondCounterHiRes();
        startTimerHz(60);
    }
}

void EffectsEditor::timerCallback()
{
    if (!isShowing())
    {
        stopTimer();
        return;
    }
    const double now = juce::Time::getMillisecondCounterHiRes();
    // The cap keeps a stalled message thread from turning into one large jump.
    const float dt = std::clamp(static_cast<float>((now - lastTick) / 1000.0), 0.0f, 0.05f);
    lastTick = now;
    // The share of the remaining distance covered in this tick. At 1/60 s it is about 0.36, so a
    // highlight goes from 0 to 0.36 and then to about 0.59; at the cap of 0.05 s it is about 0.80.
    const float k = 1.0f - std::pow(1.0f - std::min(dt / 0.12f, 1.0f), 3.0f);
    bool animating = false;
    for (auto& card : cards)
    {
        if (!card.isVisible())
            continue;
        const float target = card.wantsHighlight() ? 1.0f : 0.0f;
        if (!reducedMotion && std::abs(target - card.highlight) >= 0.01f)
        {
            card.highlight += (target - card.highlight) * k;
            card.repaint();
        }
        else if (card.highlight != target)
        {
            // Within 0.01 of the target, or with reduced motion, the value is set exactly. The
            // comparison below relies on that equality to see that the animation has ended.
            card.highlight = target;
            card.repaint();
        }
        animating = animating || card.highlight != target;
    }
    if (dragSource >= 0)
        scrollDragAt(getMouseXYRelative().toFloat(), dt);
    // The timer stops itself once every visible card has settled and no drag is open;
    // startHighlightTimer or the next drag starts it again.
    if (!animating && dragSource < 0)
        stopTimer();
}
} // namespace pomwick::ui
