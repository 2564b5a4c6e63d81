/*
 * Builds a page of sliders, readouts, toggles, combo boxes and a piano keyboard that edit and play
 * one shared processor. The constructor creates the controls and hands those that edit a parameter
 * to a binding, together with the processor, so the page has no change handlers of its own for
 * them. Undo availability and the status text have no binding here, so a timer polls them. The
 * instrument is held by reference and must outlive the page.
 */
#include "ControlsPage.h"

#include "pomwick/controls/ControlPresentation.h"
#include "pomwick/controls/PaperStyle.h"
#include "pomwick/model/BodySourceChoice.h"

namespace pomwick::gallery
{
namespace
{
using sound::Id;

constexpr int fieldHeight = 44;
} // namespace

// One slider row with all it needs to stay bound. Member order matters: model is initialised
// before field's constructor takes it, and binding comes last because it is built on field's
// slider. Destruction runs the other way, so the binding goes while its slider still exists.
struct ControlsPage::BoundField
{
    // The id is used in two forms: sound::row(id) gives the slider's range and step, and idOf(id)
    // gives the string by which the binding and the readout name the parameter.
    BoundField(PomwickProcessor& processor, const char* label, Id id)
        : field(label, sound::row(id).minimum, sound::row(id).maximum, sound::row(id).step, model, ""),
          binding(std::make_unique<ui::SliderEditBinding>(processor, idOf(id), field.slider()))
    {
        ui::ControlPresentation::apply(field.slider(), id);
        field.attachReadout(processor, idOf(id));
    }

    double model = 0.0;
    ui::Field field;
    std::unique_ptr<ui::SliderEditBinding> binding;
};

ControlsPage::ControlsPage(LiveInstrument& instrument)
    : live(instrument),
      keys(instrument.keyboard(), juce::MidiKeyboardComponent::horizontalKeyboard)
{
    // Set on the page, the look also reaches the child controls that set none of their own. The
    // destructor has to take it off again.
    setLookAndFeel(&look);
    auto& processor = live.processor();

    const std::pair<const char*, Id> sliders[] = {
        {"Wave level", Id::bodyLevel},         {"Wave attack", Id::bodyAttack},
        {"Wave release", Id::bodyRelease},     {"Wave cutoff", Id::bodyCutoff},
        {"Wave resonance", Id::bodyResonance}, {"Object release", Id::objectRelease},
    };
    for (const auto& [label, id] : sliders)
    {
        // Held by pointer, so a field keeps its address when the vector grows and moves its
        // elements; the binding made in BoundField's constructor relies on that slider.
        fields.push_back(std::make_unique<BoundField>(processor, label, id));
        addAndMakeVisible(fields.back()->field);
    }
    // The last Field is compact and open: its slider framed above its readout.
    auto& compact = fields.back()->field;
    compact.compact = true;
    compact.open = true;
    // The result of readout() is used unchecked: attachReadout already ran in BoundField's
    // constructor.
    compact.readout()->setVisible(true);

    struct ReadoutRow
    {
        const char* title;
        Id id;
        const char* unit;
    };
    // Cutoff and attack also have a slider above, so one parameter is shown by two controls and an
    // edit can be compared in both. Sustain appears as a readout only.
    for (const auto& row :
         {ReadoutRow{"Cutoff", Id::bodyCutoff, " Hz"}, ReadoutRow{"Attack", Id::bodyAttack, " ms"},
          ReadoutRow{"Sustain", Id::bodySustain, " %"}})
    {
        readouts.push_back(
            std::make_unique<ui::ParameterReadout>(processor, idOf(row.id), row.title, row.unit, 1.0));
        addAndMakeVisible(*readouts.back());
    }

    loopBinding = std::make_unique<ui::ButtonEditBinding>(processor, idOf(Id::objectLoop), loop);
    addAndMakeVisible(loop);
    chalkToggle.getProperties().set("chalkSurface", true);
    chalkToggle.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(chalkToggle);

    // Item ids start at 1, from Off = 1 to Object level = 8, because a ComboBox keeps id 0 for
    // nothing selected.
    routeTarget.addItemList({"Off", "Wave pitch", "Wave cutoff", "Pulse width", "Wave level",
                             "Utility cutoff", "Utility level", "Object level"},
                            1);
    routeBinding = std::make_unique<ui::ComboEditBinding>(processor, idOf(Id::modRoute1Target), routeTarget);
    addAndMakeVisible(routeTarget);
    for (const auto& item : BodySourceChoice::pickerItems())
        waveSource.addItem(item.label, item.id);
    waveBinding = std::make_unique<ui::BodySourceEditBinding>(processor, waveSource);
    addAndMakeVisible(waveSource);
    noiseColour.addItemList({"White noise", "Pink noise", "Brown noise"}, 1);
    // One box edits two parameters: three noise colours are chosen through the utilityColor and
    // utilityBrownNoise ids together.
    noiseBinding = std::make_unique<ui::NoiseColorEditBinding>(processor, noiseColour, idOf(Id::utilityColor),
                                                               idOf(Id::utilityBrownNoise));
    addAndMakeVisible(noiseColour);

    tabWave.setComponentID("sound-tab-wave");
    tabObject.setComponentID("sound-tab-object");
    for (auto* tab : {&tabWave, &tabObject})
    {
        tab->setClickingTogglesState(true);
        // Sibling buttons with the same non-zero group id exclude each other, so turning Object on
        // turns Wave off. The section button below has no group and toggles by itself.
        tab->setRadioGroupId(1);
        addAndMakeVisible(*tab);
    }
    // Starts the group with one tab on; without it both would be off until the first click.
    tabWave.setToggleState(true, juce::dontSendNotification);
    section.getProperties().set("paperSection", true);
    section.setClickingTogglesState(true);
    section.setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(section);
    addAndMakeVisible(plain);
    // The looks leave text-button text colours to the owner; ink reads on every face.
    for (auto* button : {&tabWave, &tabObject, &section, &plain, &undo, &redo})
    {
        button->setColour(juce::TextButton::textColourOffId, ui::PaperStyle::ink);
        button->setColour(juce::TextButton::textColourOnId, ui::PaperStyle::ink);
    }

    // Only asks the processor; the enabled state of both buttons follows at the next timer tick.
    undo.onClick = [this] { live.processor().undo(); };
    redo.onClick = [this] { live.processor().redo(); };
    addAndMakeVisible(undo);
    addAndMakeVisible(redo);
    status.setColour(juce::Label::textColourId, ui::PaperStyle::muted);
    addAndMakeVisible(status);

    // MIDI notes 36 to 84 are four octaves and a closing C, 4 * 7 + 1 = 29 white keys. The key
    // width in resized() divides by that 29, so change the two together.
    keys.setAvailableRange(36, 84);
    // Computer keys play from note 12 * 4 = 48 upwards, which lies inside the range set above.
    keys.setKeyPressBaseOctave(4);
    addAndMakeVisible(keys);
    startTimerHz(15);
    // Called once by hand so that the buttons and the status are right from the start, not one
    // tick (about 67 ms) later.
    timerCallback();
}

// The look is a member and is destroyed before the Component base, so the page must let go of it
// first.
ControlsPage::~ControlsPage()
{
    stopTimer();
    setLookAndFeel(nullptr);
}

void ControlsPage::timerCallback()
{
    auto& processor = live.processor();
    undo.setEnabled(processor.canUndo());
    redo.setEnabled(processor.canRedo());
    // A local copy of the status, which a device error replaces: without sound output, that
    // message matters more than what the processor reports.
    auto text = processor.observation().status;
    if (live.deviceError().isNotEmpty())
        text = "No audio device: " + live.deviceError();
    status.setText(text, juce::dontSendNotification);
}

void ControlsPage::paint(juce::Graphics& g)
{
    g.fillAll(ui::PaperStyle::paper);
    g.setColour(ui::PaperStyle::ink);
    g.setFont(ui::PaperStyle::font(ui::PaperMetrics::Text::title));
    g.drawText("Controls bound to the live instrument", 16, 8, 600, 28, juce::Justification::centredLeft);
    // The chalk toggle sits on a patch of chalkboard, where the sound editor uses it.
    g.setColour(ui::PaperStyle::chalk);
    // Painted by the page, hence behind the toggle, which is a child. It takes the bounds set in
    // resized() and shows 4 pixels around them.
    g.fillRoundedRectangle(chalkToggle.getBounds().expanded(4).toFloat(), 4.0f);
}

// Cuts strips off one rectangle: keyboard and status from the bottom, then two columns from what
// is left. The order of the cuts is the order on screen, and a strip asked of a used-up area comes
// back smaller or empty.
void ControlsPage::resized()
{
    auto area = getLocalBounds().reduced(16);
    // Content starts at y = 16 + 32 = 48, clear of the title painted from 8 to 36.
    area.removeFromTop(32);
    keys.setBounds(area.removeFromBottom(90));
    keys.setKeyWidth(static_cast<float>(keys.getWidth()) / 29.0f); // the white keys of C2..C6
    area.removeFromBottom(8);
    status.setBounds(area.removeFromBottom(22));

    auto left = area.removeFromLeft(area.getWidth() / 2).reduced(4, 0);
    // All but the last field get plain rows. Writing i + 1 < size avoids size() - 1, which would
    // wrap round for an empty vector.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i)
    {
        fields[i]->field.setBounds(left.removeFromTop(fieldHeight).removeFromLeft(320));
    }
    left.removeFromTop(8);
    // The compact field stacks its slider above its readout, so it gets 76 pixels of height where
    // the others get 44.
    fields.back()->field.setBounds(left.removeFromTop(76).removeFromLeft(300));

    auto right = area.reduced(4, 0);
    for (auto& readout : readouts)
    {
        readout->setBounds(right.removeFromTop(26).removeFromLeft(220));
        right.removeFromTop(6);
    }
    right.removeFromTop(6);
    auto toggles = right.removeFromTop(26);
    loop.setBounds(toggles.removeFromLeft(150));
    chalkToggle.setBounds(toggles.removeFromLeft(150));
    right.removeFromTop(8);
    for (auto* box : {&routeTarget, &waveSource, &noiseColour})
    {
        box->setBounds(right.removeFromTop(28).removeFromLeft(220));
        right.removeFromTop(6);
    }
    right.removeFromTop(6);
    auto buttons = right.removeFromTop(30);
    tabWave.setBounds(buttons.removeFromLeft(80));
    tabObject.setBounds(buttons.removeFromLeft(80));
    buttons.removeFromLeft(12);
    section.setBounds(buttons.removeFromLeft(80));
    buttons.removeFromLeft(12);
    plain.setBounds(buttons.removeFromLeft(80));
    right.removeFromTop(10);
    auto history = right.removeFromTop(30);
    undo.setBounds(history.removeFromLeft(80));
    history.removeFromLeft(8);
    redo.setBounds(history.removeFromLeft(80));
}
} // namespace pomwick::gallery
