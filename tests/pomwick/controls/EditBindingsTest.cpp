/*
 * Drives sliders, buttons and combo boxes bound to a real processor and checks both directions: a
 * gesture on a control writes its parameters as an undoable edit, and a change from outside shows
 * in the control without adding an undo step. Gestures arrive as synthetic mouse events or
 * synchronous notifications, so a parameter can be read on the very next line. Undo steps are
 * counted last, because counting them undoes them and takes the parameters back. The table test
 * for wave sources works on plain numbers and needs no processor.
 */
#include "ControlsFixture.h"

#include "pomwick/controls/BodySourceEditBinding.h"
#include "pomwick/controls/ButtonEditBinding.h"
#include "pomwick/controls/ComboEditBinding.h"
#include "pomwick/controls/ControlPresentation.h"
#include "pomwick/controls/Look.h"
#include "pomwick/controls/NoiseColorEditBinding.h"
#include "pomwick/controls/SliderEditBinding.h"
#include "pomwick/model/BodySourceChoice.h"

using namespace pomwick;
using pomwick::sound::Id;

namespace
{
// A slider as the sound panel builds one, laid out 200 pixels wide.
class BoundSlider
{
public:
    BoundSlider(PomwickProcessor& processor, Id parameter)
    {
        slider.setLookAndFeel(&look);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        // xAt depends on this width: 210 less an inset of 5 on each side leaves a bar of 200
        // pixels, so proportion 0.2 is x = 45.
        slider.setBounds(0, 0, 210, 40);
        binding = std::make_unique<ui::SliderEditBinding>(processor, sound::row(parameter).id, slider);
        ui::ControlPresentation::apply(slider, parameter);
    }
    // Detaches the look while both objects still exist; JUCE does not allow a look to be destroyed
    // while a component uses it.
    ~BoundSlider() { slider.setLookAndFeel(nullptr); }

    // The x of a proportion along the bar (the look insets it by 5 on each side).
    float xAt(double proportion) const { return 5.0f + static_cast<float>(proportion) * 200.0f; }

    // Members are destroyed in reverse order, so the binding goes before the slider it refers to,
    // and the look goes last.
    ui::Look look;
    juce::Slider slider;
    std::unique_ptr<ui::SliderEditBinding> binding;
};

class EditBindings : public ControlsFixture
{
};
} // namespace

TEST_F(EditBindings, EachSliderGestureIsOneUndoStep)
{
    // The binding has already copied the parameter into the slider when the constructor returns,
    // hence the equality check before any gesture.
    BoundSlider level(*processor, Id::bodyLevel);
    const float start = value(Id::bodyLevel);
    ASSERT_FLOAT_EQ(static_cast<float>(level.slider.getValue()), start);
    EXPECT_EQ(level.slider.getComponentID(), "bodyLevel");

    // A drag with many moves: one step.
    drag(level.slider, {level.xAt(0.2), 30}, {{10, 0}, {30, 0}, {60, 0}});
    EXPECT_NE(value(Id::bodyLevel), start);
    // A click on the track: one step.
    drag(level.slider, {level.xAt(0.9), 30}, {});
    EXPECT_NEAR(value(Id::bodyLevel), 90.0f, 0.6f);
    // A drag that ends where it started: none.
    drag(level.slider, {level.xAt(0.9), 30}, {{40, 0}, {0, 0}});
    // Twenty wheel steps: twenty.
    juce::MouseWheelDetails wheel{0.0f, -0.1f, false, false, false};
    // The events carry no mouse button, since a JUCE slider ignores the wheel while one is held.
    // Each step has to move the value, because an edit without a change would not add to the count
    // below.
    for (int i = 0; i < 20; ++i)
        level.slider.mouseWheelMove(event(level.slider, {100, 30}, {100, 30}, {}), wheel);
    // 1 for the drag, 1 for the click, 0 for the drag that came back and 20 for the wheel.
    EXPECT_EQ(undoSteps(), 22);
    // undoSteps has just undone everything, so the level is back at its first value.
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), start);
}

TEST_F(EditBindings, AnInterruptedDragStopsWritingAndCommitsNothing)
{
    BoundSlider level(*processor, Id::bodyLevel);
    const auto from = juce::Point<float>(level.xAt(0.5), 30);
    level.slider.mouseDown(event(level.slider, from, from));
    // 40 of the bar's 200 pixels is a fifth of the range, so the value moves from the middle to
    // about 0.7 of it.
    level.slider.mouseDrag(event(level.slider, from + juce::Point<float>(40, 0), from, {}, 1, true));
    const float duringDrag = value(Id::bodyLevel);

    // Another control opens its own edit.
    const auto other = processor->beginUiEdit();
    // The pointer is now at 0.9 of the bar, yet neither the parameter nor the slider may leave the
    // value reached before the interruption.
    level.slider.mouseDrag(event(level.slider, from + juce::Point<float>(80, 0), from, {}, 1, true));
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), duringDrag);
    EXPECT_FLOAT_EQ(static_cast<float>(level.slider.getValue()), duringDrag)
        << "the slider follows the parameter";
    level.slider.mouseUp(event(level.slider, from + juce::Point<float>(80, 0), from, {}, 1, true));
    // The second edit is cancelled as well, so a step counted below could only have come from the
    // interrupted drag.
    processor->cancelUiEdit(other);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EditBindings, DestroyingABindingMidDragRestoresTheStart)
{
    const float start = value(Id::bodyLevel);
    {
        BoundSlider level(*processor, Id::bodyLevel);
        // The last argument leaves out the release, so the edit is still open when the binding is
        // destroyed.
        drag(level.slider, {level.xAt(0.1), 30}, {{50, 0}}, juce::ModifierKeys::leftButtonModifier, false);
        EXPECT_NE(value(Id::bodyLevel), start);
        // Only the binding goes; the slider lives on to the end of the block. The open edit must
        // be rolled back here, since no mouse-up can finish it any more.
        level.binding.reset();
    }
    EXPECT_FLOAT_EQ(value(Id::bodyLevel), start);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EditBindings, OutsideChangesShowInTheSlider)
{
    BoundSlider cutoff(*processor, Id::bodyCutoff);
    set(Id::bodyCutoff, 440.0f);
    EXPECT_DOUBLE_EQ(cutoff.slider.getValue(), 440.0);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EditBindings, TimesAndCutoffsUseAnOffsetLogScale)
{
    struct Case
    {
        Id parameter;
        double proportion;
        float expected;
    };
    // Expected values are midpoints on a logarithmic scale, rounded to whole units. Cutoff runs
    // from 20 to 20000, so its middle is sqrt(20 * 20000) = 632.5, which lands on 632. Attack
    // starts at 0, which has no logarithm; with 5 added to both ends the middle is sqrt(5 * 2005)
    // - 5 = 95.1, which lands on 95.
    const Case cases[] = {
        {Id::bodyAttack, 0.5, 95.0f},     {Id::bodyAttack, 0.0, 0.0f},    {Id::bodyAttack, 1.0, 2000.0f},
        {Id::bodyCutoff, 0.5, 632.0f},    {Id::bodyCutoff, 0.0, 20.0f},   {Id::bodyCutoff, 1.0, 20000.0f},
        {Id::modEnvRelease, 0.5, 219.0f}, {Id::sampleFadeIn, 0.5, 66.0f}, {Id::utilityCutoff, 0.25, 112.0f},
    };
    for (const auto& c : cases)
    {
        BoundSlider s(*processor, c.parameter);
        s.slider.setValue(s.slider.proportionOfLengthToValue(c.proportion), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(value(c.parameter), c.expected)
            << sound::row(c.parameter).id << " at " << c.proportion;
        // The way back starts from the rounded value, so the proportion is slightly off: 95 gives
        // about 0.4998 instead of 0.5.
        EXPECT_NEAR(s.slider.valueToProportionOfLength(c.expected), c.proportion, 0.002);
    }

    // Counting over the whole table catches a parameter that gains or loses the logarithmic scale
    // without being listed in the cases above.
    int logarithmic = 0;
    for (std::size_t i = 0; i < sound::count; ++i)
        logarithmic += ui::ControlPresentation::logarithmic(static_cast<Id>(i)) ? 1 : 0;
    EXPECT_EQ(logarithmic, 16);
    EXPECT_FALSE(ui::ControlPresentation::logarithmic(Id::bodyLevel));
}

TEST_F(EditBindings, ButtonClickWritesItsStateAsOneEdit)
{
    juce::ToggleButton loop("Loop");
    int ownHandlerRuns = 0;
    // Set before the binding exists, so the binding has to keep this handler and call it along
    // with its own work.
    loop.onClick = [&] { ++ownHandlerRuns; };
    {
        ui::ButtonEditBinding binding(*processor, id(Id::objectLoop), loop);
        EXPECT_EQ(ownHandlerRuns, 1) << "the initial update shows the parameter";
        const bool before = loop.getToggleState();
        // What a click does: a toggle button flips its state, then runs onClick.
        loop.setToggleState(!before, juce::dontSendNotification);
        // Called by hand because setToggleState was told not to notify; the binding writes the
        // state the button has at this moment.
        loop.onClick();
        EXPECT_EQ(loop.getToggleState(), !before);
        EXPECT_EQ(value(Id::objectLoop) > 0.5f, !before);
        EXPECT_EQ(ownHandlerRuns, 2);
    }
    ownHandlerRuns = 0;
    // With the binding gone this click reaches the button's own handler alone and writes no
    // parameter, so the undo count stays at 1.
    loop.onClick();
    EXPECT_EQ(ownHandlerRuns, 1) << "the handler is given back";
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(EditBindings, ComboIndexFollowsTheNormalisedValue)
{
    // The index is the value times (items - 1), rounded: 0.74 * 2 = 1.48 gives 1 and 0.76 * 2 =
    // 1.52 gives 2. Lists of one item or none give 0.
    const std::tuple<float, int, int> cases[] = {{0.74f, 3, 1}, {0.76f, 3, 2}, {0.0f, 3, 0},
                                                 {1.0f, 8, 7},  {0.5f, 1, 0},  {0.5f, 0, 0}};
    for (const auto& [normal, items, expected] : cases)
        EXPECT_EQ(ui::ComboEditBinding::indexFor(normal, items), expected) << normal << " of " << items;

    juce::ComboBox box;
    box.addItemList({"Off", "Wave pitch", "Wave cutoff", "Pulse width", "Wave level", "Utility cutoff",
                     "Utility level", "Object level"},
                    1);
    ui::ComboEditBinding binding(*processor, id(Id::modRoute1Target), box);
    box.setSelectedItemIndex(2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(Id::modRoute1Target), 2.0f);
    set(Id::modRoute1Target, 5.0f);
    EXPECT_EQ(box.getSelectedItemIndex(), 5);
    // Only the choice made in the box counts; the later change to 5 came from outside.
    EXPECT_EQ(undoSteps(), 1);
}

TEST(BodySourceChoiceTable, ItemsAndParametersMapBothWays)
{
    // Each item's parameters must lead back to the same item, or the box would jump to another
    // entry right after a choice.
    for (int item = BodySourceChoice::firstItemId; item <= BodySourceChoice::lastItemId; ++item)
    {
        const auto c = BodySourceChoice::forItem(item);
        ASSERT_TRUE(c.has_value()) << item;
        EXPECT_EQ(BodySourceChoice::itemFor(static_cast<float>(c->wave), static_cast<float>(c->revision),
                                            c->extendedBandwidth ? 1.0f : 0.0f,
                                            static_cast<float>(c->classicSource),
                                            static_cast<float>(c->sourceFamily),
                                            static_cast<float>(c->noiseColour), c->brownNoise ? 1.0f : 0.0f),
                  item);
    }
    EXPECT_FALSE(BodySourceChoice::forItem(0).has_value());
    EXPECT_FALSE(BodySourceChoice::forItem(18).has_value());

    // Rules in order: brown wins, then the family, the classic source, the bandwidth, the revision.
    EXPECT_EQ(BodySourceChoice::itemFor(3, 0, 1, 0, 0, 0, 0), 11);
    EXPECT_EQ(BodySourceChoice::itemFor(4, 1, 0, 0, 0, 0, 0), 10);
    EXPECT_EQ(BodySourceChoice::itemFor(2, 1, 1, 0, 0, 0, 0), 3);
    // Every other argument is set too, and brown noise still decides.
    EXPECT_EQ(BodySourceChoice::itemFor(3, 1, 1, 1, 1, 1, 1), 17);
    // Classic source is 1 here and in the next case, but a family other than 0 takes precedence
    // over it.
    EXPECT_EQ(BodySourceChoice::itemFor(0, 0, 0, 1, 2, 1, 0), 16);
    EXPECT_EQ(BodySourceChoice::itemFor(0, 0, 0, 1, 1, 0, 0), 14);
    EXPECT_EQ(BodySourceChoice::forItem(11), (BodySourceChoice{3, 1, true, 0, 0, 0, false}));
    EXPECT_EQ(BodySourceChoice::forItem(17), (BodySourceChoice{0, 0, false, 0, 2, 0, true}));
}

TEST_F(EditBindings, WaveSourceBoxShowsAndWritesTheSevenParameters)
{
    juce::ComboBox box;
    for (const auto& item : BodySourceChoice::pickerItems())
        box.addItem(item.label, item.id);
    ui::BodySourceEditBinding binding(*processor, box);
    EXPECT_EQ(box.getComponentID(), "bodyWave");

    set(Id::bodyWave, 1.0f);
    // One parameter changed from outside is enough to make the box work out its item again from
    // all seven.
    EXPECT_EQ(box.getText(), "Pocket Keys");
    set(Id::bodyWave, 2.0f);
    EXPECT_EQ(box.getSelectedId(), 3);
    EXPECT_EQ(box.getText(), "Sine");
    set(Id::bodyBrownNoise, 1.0f);
    EXPECT_EQ(box.getText(), "Brown noise");
    set(Id::bodyBrownNoise, 0.0f);

    box.setSelectedId(11, juce::sendNotificationSync); // Saw
    EXPECT_FLOAT_EQ(value(Id::bodyWave), 3.0f);
    EXPECT_FLOAT_EQ(value(Id::bodySourceRevision), 1.0f);
    EXPECT_FLOAT_EQ(value(Id::bodyExtendedBandwidth), 1.0f);
    box.setSelectedId(17, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(Id::bodyBrownNoise), 1.0f);
    EXPECT_FLOAT_EQ(value(Id::bodySourceFamily), 2.0f);
    // Each choice writes several parameters but is a single undo step; the three changes from
    // outside add none.
    EXPECT_EQ(undoSteps(), 2);
}

// Two parameters stand behind three items: white is colour 0, pink is colour 1, and brown is its
// own switch with the colour put back to 0.
TEST_F(EditBindings, NoiseColourBoxWritesColourAndBrown)
{
    juce::ComboBox box;
    box.addItemList({"White noise", "Pink noise", "Brown noise"}, 1);
    ui::NoiseColorEditBinding binding(*processor, box, id(Id::utilityColor), id(Id::utilityBrownNoise));
    box.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(Id::utilityColor), 1.0f);
    EXPECT_FLOAT_EQ(value(Id::utilityBrownNoise), 0.0f);
    box.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(value(Id::utilityColor), 0.0f);
    EXPECT_FLOAT_EQ(value(Id::utilityBrownNoise), 1.0f);
    set(Id::utilityBrownNoise, 0.0f);
    // Choosing brown left the colour at 0, so switching brown off from outside shows white rather
    // than the pink chosen earlier.
    EXPECT_EQ(box.getSelectedId(), 1);
    EXPECT_EQ(undoSteps(), 2);
}
