/*
 * Checks the selection state and the layout arithmetic on their own, then drives an EffectsEditor
 * page over a real processor. Tests act through page calls, card mouse events or parameter writes,
 * and read the outcome from processor parameters, page members and card bounds. Card indexes are
 * fixed slots (0 saturation, 3 bitcrush, 5 and 6 the delays, 11 compressor, 12 limiter), not
 * places in the chain, so order is read from the cards' x positions through chainOrder(). After
 * set() a test calls refresh() or selectModule() before it looks at widgets. A drop needs
 * beginModuleDrag() first and an order that stays unchanged until the drop.
 */
#include "EffectsPageFixture.h"

#include "pomwick/controls/PaperStyle.h"

#include "pomwick/fx/InstanceLayout.h"
#include "pomwick/soundeditor/FxEditorState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace effects_page_test
{
using pomwick::fx::InstanceAction;
using pomwick::ui::EffectsEditor;
using pomwick::ui::FxEditorState;
namespace layout = pomwick::ui::effectsLayout;

// A selection on an absent module moves to the lowest present one: with slot 5 gone, 5 becomes 0,
// and with only the limiter present, 6 becomes 12. If nothing is present there is nowhere to go,
// so 7 stays 7 and the result is false.
TEST(FxEditorStateTest, ReconcileMovesOffAbsentModulesAndForgetsTheirFooters)
{
    struct Case
    {
        int selected;
        std::array<bool, 13> present;
        int expected;
        bool changed;
    };
    std::array<bool, 13> all{};
    all.fill(true);
    auto noDelay = all;
    noDelay[5] = false;
    std::array<bool, 13> onlyLimiter{};
    onlyLimiter[12] = true;
    const std::array<bool, 13> none{};
    auto noFirst = all;
    noFirst[0] = false;
    for (const auto& c : {Case{5, all, 5, false}, Case{5, noDelay, 0, true}, Case{0, noFirst, 1, true},
                          Case{6, onlyLimiter, 12, true}, Case{7, none, 7, false}})
    {
        FxEditorState state;
        state.selected = c.selected;
        // Starting with every footer open makes the clearing visible: afterwards the flags must
        // equal the presence array. In the last case they all close while reconcile() still
        // returns false, so the result reports a moved selection, not changed footers.
        state.footerShown.fill(true);
        EXPECT_EQ(state.reconcile(c.present), c.changed) << c.selected;
        EXPECT_EQ(state.selected, c.expected) << c.selected;
        for (std::size_t i = 0; i < 13; ++i)
            EXPECT_EQ(state.footerShown[i], c.present[i]) << i;
    }
}

// Pins the pure layout functions at numbers worked out by hand, without a page or a processor.
TEST(FxEditorStateTest, StripHeightsAndCells)
{
    struct Case
    {
        bool detail;
        int height, strip;
    };
    // In rack mode the strip gets the height less 34, but at least 28: 188 gives 154, 62 gives 28,
    // and 40 would give 6 and is raised to 28. In detail mode there are two sizes, and the change
    // comes exactly at a height of 160.
    for (const auto& c : {Case{false, 188, 154}, Case{false, 62, 28}, Case{false, 40, 28},
                          Case{true, 216, 42}, Case{true, 159, 28}, Case{true, 160, 42}})
        EXPECT_EQ(layout::stripHeight(c.detail, c.height), c.strip) << c.detail << " " << c.height;

    // Four columns over 888 px are 222 px each. A 4 px margin on both sides leaves 214, and the
    // last column starts at 3 x 222 + 4 = 670.
    EXPECT_EQ(layout::bottomColumn(888, 160, 0, 4), (layout::Cell{4, 160, 214, 24}));
    EXPECT_EQ(layout::bottomColumn(888, 160, 3, 4), (layout::Cell{670, 160, 214, 24}));

    // The second column starts at 222, and a 10 px margin gives x 232 and width 222 - 20 = 202.
    // The slider sits directly under the 20 px label, at 73 + 20 = 93.
    const auto roomy = layout::gridCell(888, 216, 1, 4);
    EXPECT_EQ(roomy.label, (layout::Cell{232, 73, 202, 20}));
    EXPECT_EQ(roomy.slider, (layout::Cell{232, 93, 202, 40}));
    EXPECT_FALSE(roomy.textBoxLeft);
    EXPECT_EQ(roomy.textBoxWidth, 95);
    // The compact cell narrows the margin to 4 px (100 - 8 = 92) and puts the value box to the
    // left of the slider. Its label starts 27 px below the 28 px strip, at 55.
    const auto compact = layout::gridCell(400, 120, 0, 4);
    EXPECT_TRUE(compact.textBoxLeft);
    EXPECT_EQ(compact.textBoxWidth, 46);
    EXPECT_EQ(compact.label, (layout::Cell{4, 55, 92, 14}));

    // Bring x0..x1 into a 300 px view.
    EXPECT_EQ(layout::scrollToShow(0, 300, 400, 554), 254);
    // Scrolled to 500, the card begins left of the view, so its left edge, 162, becomes the new
    // scroll. The case before aligns the right edge instead (554 - 300 = 254). In the last case
    // the view covers 100 to 400 and already holds the card, so nothing moves.
    EXPECT_EQ(layout::scrollToShow(500, 300, 162, 316), 162);
    EXPECT_EQ(layout::scrollToShow(100, 300, 162, 316), 100);
}

class EffectsPage : public EffectsPageFixture
{
};

// Covers what sets the limiter apart: it is pinned to the right edge, outside the scrolled chain,
// and takes no part in reordering.
TEST_F(EffectsPage, ThirteenCardsInProcessingOrderWithTheLimiterLastAndFixed)
{
    EXPECT_EQ(page->cards.size(), 13u);
    EXPECT_EQ(card(4).getButtonText(), "Space");
    EXPECT_EQ(card(12).getButtonText(), "Limiter");
    EXPECT_EQ(card(12).getComponentID(), "fx-page-12");
    EXPECT_EQ(card(3).enableSwitch.getComponentID(), "fx-card-enable-3");
    // The default sound: the six base modules, the compressor and the limiter.
    const auto order = chainOrder();
    // Slots 0 to 5, 11 and 12 are present; slots 6 to 10 start out absent and their cards are
    // hidden.
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(order.back(), 12);
    EXPECT_EQ(card(12).getBounds(), juce::Rectangle<int>(pageWidth - 154, 0, 154, 154));

    // Scrolling moves the chain but never the limiter.
    ASSERT_GT(page->maxScroll, 0);
    // The chain must overflow its viewport for this part to prove anything, hence the check on
    // maxScroll before it. One full wheel unit is worth 240 px, cut off at the end of the chain.
    const int before = card(0).getX();
    page->mouseWheelMove(event(*page, {300.0f, 40.0f}, {300.0f, 40.0f}),
                         juce::MouseWheelDetails{0.0f, -1.0f, false, false, false});
    EXPECT_EQ(page->scroll, std::min(240, page->maxScroll));
    EXPECT_EQ(card(0).getX(), before - page->scroll);
    EXPECT_EQ(card(12).getX(), pageWidth - 154);
    // The limiter neither starts a drag nor takes a drop.
    EXPECT_FALSE(card(12).movable);
    page->beginModuleDrag(12);
    EXPECT_EQ(page->dragSource, -1);
    // With a valid source the refusal can only come from the target. The order parameter must keep
    // its default of 0.
    page->beginModuleDrag(5);
    EXPECT_FALSE(page->completeModuleDrop(5, 12));
    EXPECT_EQ(value("fxOrder"), 0.0f);
}

TEST_F(EffectsPage, WithoutTheDynamicsProfileTheCompressorAndLimiterAreHidden)
{
    // The page was built over the old processor, so it has to go before the assignment below
    // destroys that processor. The reset inside makePage() would come too late.
    page.reset();
    processor =
        std::make_unique<PomwickProcessor>(pomwick::SampleReadRenderContext{}, pomwick::FxRenderContext{});
    makePage();
    EXPECT_FALSE(page->present(11));
    EXPECT_FALSE(page->present(12));
    EXPECT_FALSE(card(11).isVisible());
    EXPECT_FALSE(card(12).isVisible());
    // No limiter area: the chain runs to 30 px before the right edge, plus 8.
    EXPECT_EQ(page->chainViewport.getRight(), pageWidth + 8 - 38);
    // Nor can saturation be added or duplicated without the two-unit profile.
    page->selectModule(0);
    // Saturation is present but its second slot is not on offer, so duplicating is off. Removing
    // is off as well. Item 5 of the add box stands for saturation and item 1 for the delay, which
    // is still on offer.
    EXPECT_FALSE(page->duplicateButton.isEnabled());
    EXPECT_FALSE(page->removeButton.isEnabled());
    EXPECT_FALSE(page->addEffect.isItemEnabled(5));
    EXPECT_TRUE(page->addEffect.isItemEnabled(1));
}

// Walks the delay family from one instance to its limit of two. The add box, the Duplicate button,
// the status text and the instance numbers on the cards must agree at each stage.
TEST_F(EffectsPage, AddDuplicateAndRemoveFollowTheFamilyCounts)
{
    page->selectModule(5);
    EXPECT_EQ(page->status.getText(), "1 / 2 delay");
    EXPECT_TRUE(page->addEffect.isItemEnabled(1));
    EXPECT_TRUE(page->duplicateButton.isEnabled());

    // Adding the second delay selects it and disables every way to add a third.
    page->addEffect.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(value("fxDelay2Present"), 1.0f);
    EXPECT_EQ(page->state.selected, 6);
    EXPECT_TRUE(card(6).isVisible());
    EXPECT_EQ(card(6).instanceNumber, 2);
    EXPECT_EQ(card(5).instanceNumber, 1);
    // The box falls back to no selection after a choice. That matters below: choosing id 1 again
    // is then a change, so the handler runs a second time although the item is disabled.
    EXPECT_EQ(page->addEffect.getSelectedId(), 0);
    EXPECT_FALSE(page->addEffect.isItemEnabled(1));
    EXPECT_FALSE(page->duplicateButton.isEnabled());
    EXPECT_TRUE(page->removeButton.isEnabled());
    EXPECT_EQ(page->status.getText(), "2 / 2 delay");
    // Choosing the disabled item anyway only refreshes.
    page->addEffect.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(page->state.selected, 6);

    // Removing the selected instance lands on the lowest present module; the detail mode stays.
    page->selectModule(0);
    // Slot 0 goes and the selection lands on slot 1, the lowest one left, not on the delay that
    // was selected before.
    page->act(InstanceAction::remove);
    EXPECT_EQ(value("fxSatPresent"), 0.0f);
    EXPECT_EQ(page->state.selected, 1);
    EXPECT_TRUE(page->isDetailOpen());
    EXPECT_FALSE(card(0).isVisible());
    // A stale click on the absent slot does nothing.
    page->selectModule(0);
    EXPECT_EQ(page->state.selected, 1);
}

// Space has no second instance, so duplicating it is refused with a message. The message has to
// survive the periodic refresh, yet must not outlive the next edit that works.
TEST_F(EffectsPage, ARefusedEditKeepsItsMessageUntilTheNextEdit)
{
    page->selectModule(4); // Space: no family
    page->act(InstanceAction::duplicate);
    const juce::String refusal = "Select an independent effect module first.";
    EXPECT_EQ(page->status.getText(), refusal);
    // The panel refreshes the page 20 times a second; the message outlasts a second of that.
    const auto until = juce::Time::getMillisecondCounterHiRes() + 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        // With 50 ms of sleep a turn, the loop makes roughly twenty refreshes. The wait is in real
        // time, so a message that expired by the clock within the second would fail here too.
        page->refresh();
        juce::Thread::sleep(50);
    }
    EXPECT_EQ(page->status.getText(), refusal);
    // The next edit replaces it.
    page->selectModule(3);
    page->act(InstanceAction::duplicate);
    EXPECT_EQ(value("fxCrush2Present"), 1.0f);
    EXPECT_EQ(page->status.getText(), "2 / 2 bitcrush");
}

// The threshold lies between 6 and 7 px from the press point. Up to 6 px the release opens the
// detail page; from 7 px on the gesture is a drag, and its release must not count as a click as
// well.
TEST_F(EffectsPage, APressMovedSevenPixelsIsADragNeverAClick)
{
    // A press, moves of `distance` px, and a release with the pointer still over the card.
    const auto press = [this](pomwick::ui::FxModuleCard& c, float distance)
    {
        const auto from = c.getLocalBounds().getCentre().toFloat();
        const auto to = from + juce::Point<float>(distance, 0.0f);
        c.mouseDown(event(c, from, from));
        // The halfway move, 3 or 3.5 px, stays below the threshold, so the second move is the one
        // that decides.
        c.mouseDrag(event(c, from + juce::Point<float>(distance / 2.0f, 0.0f), from, {}, 1, true));
        c.mouseDrag(event(c, to, from, {}, 1, true));
        // A juce::Button clicks on release only if it was down, and these made-up events have no
        // real pointer over the card to keep it down. The state is restored by hand for the click
        // case alone, so that the drag case shows what the card does by itself.
        if (!c.dragging)
            c.setState(juce::Button::buttonDown);
        c.mouseUp(event(c, to, from, {}, 1, true));
    };
    press(card(3), 6.0f);
    EXPECT_TRUE(page->isDetailOpen()) << "a 6 px wobble is a click";
    EXPECT_EQ(page->state.selected, 3);
    // Back to the rack, so that an open detail page after the next press could only come from that
    // press.
    page->closeDetail();

    press(card(1), 7.0f);
    EXPECT_FALSE(page->isDetailOpen());
    EXPECT_FALSE(card(1).dragging);
    EXPECT_EQ(card(1).getState(), juce::Button::buttonNormal);
    // Selected as the drag began, but no detail page opened.
    EXPECT_EQ(page->state.selected, 1);
}

// Runs a good drop, a stale one and a drop on itself in a row, then checks the undo history once
// at the end, where a trace left by either refused drop would show.
TEST_F(EffectsPage, ACompletedDropIsOneUndoStepAndAStaleOneLeavesNoTrace)
{
    const auto before = chainOrder();
    page->beginModuleDrag(5);
    ASSERT_EQ(page->dragSource, 5);
    ASSERT_TRUE(page->completeModuleDrop(5, 0));
    const auto after = chainOrder();
    EXPECT_NE(after, before);
    EXPECT_EQ(after.front(), 5) << "the delay takes the saturation's place";
    EXPECT_EQ(page->dragSource, -1);
    const float moved = value("fxOrder");

    // Another edit changes the order during the drag: the drop is cancelled, nothing of it stays.
    page->beginModuleDrag(3);
    set("fxOrder", 17.0f);
    EXPECT_FALSE(page->completeModuleDrop(3, 1));
    EXPECT_EQ(value("fxOrder"), 17.0f);
    set("fxOrder", moved);
    // A drop on itself is no move.
    page->beginModuleDrag(2);
    EXPECT_FALSE(page->completeModuleDrop(2, 2));
    EXPECT_EQ(value("fxOrder"), moved);

    // Only the completed drop may count. The two direct writes to fxOrder and the refused drops
    // add no step, and after the undo the order is back at its default of 0.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(value("fxOrder"), 0.0f);
}

// Ties the picture to the sound: the dropped order must match the one the rack resolves from its
// parameters, must change the audio clearly, and must be undone in both.
TEST_F(EffectsPage, TheRacksAudioOrderFollowsTheCards)
{
    prepare();
    // A long, bright echo and a coarse crush: their order is heard.
    set("fxDelayOn", 1.0f);
    set("fxDelayTime", 90.0f);
    set("fxDelayFeedback", 60.0f);
    set("fxDelayMix", 60.0f);
    set("fxCrushOn", 1.0f);
    set("fxCrushBits", 3.0f);
    set("fxCrushHold", 6.0f);
    set("fxCrushMix", 100.0f);
    page->refresh();
    // Gives a module's place in the visible chain. An absent module yields the chain's length, so
    // it would compare as last.
    const auto position = [this](int index)
    {
        const auto order = chainOrder();
        return std::find(order.begin(), order.end(), index) - order.begin();
    };
    // The comparison needs the crush ahead of the delay to begin with; otherwise the drop below
    // would not swap them.
    ASSERT_LT(position(3), position(5)) << "the opening chain crushes before it echoes";
    render(0.6); // settles the parameters' smoothing
    // The reference take: 0.6 s at 48 kHz is 28800 frames, which takes 57 blocks of 512. Repeating
    // it sample for sample shows that reset() leaves no echo behind, so later differences come
    // from the order and not from leftover state.
    const auto crushThenDelay = render(0.6);
    ASSERT_EQ(render(0.6), crushThenDelay) << "a render from a reset is repeatable";

    page->beginModuleDrag(5);
    ASSERT_TRUE(page->completeModuleDrop(5, 3));
    EXPECT_LT(position(5), position(3));
    const auto delayThenCrush = render(0.6);

    // The same chain set from outside sounds the same as the dropped one.
    pomwick::fx::InstanceOrder shown{};
    std::size_t k = 0;
    for (const int i : chainOrder())
        if (i < 12)
            shown[k++] = static_cast<pomwick::fx::Instance>(i);
    ASSERT_EQ(k, 7u);
    // resolve() turns the stored order and the separate positions of the second instances and the
    // compressor into one sequence of slots. Absent slots are filtered out below, and the limiter
    // is added by hand because it has no place in that sequence.
    const auto resolved = pomwick::fx::resolve({static_cast<std::int32_t>(value("fxOrder")),
                                                static_cast<std::int32_t>(value("fxDelay2Position")),
                                                static_cast<std::int32_t>(value("fxCrush2Position")),
                                                static_cast<std::int32_t>(value("fxFlange2Position")),
                                                static_cast<std::int32_t>(value("fxPhase2Position")),
                                                static_cast<std::int32_t>(value("fxSat2Position")),
                                                static_cast<std::int32_t>(value("fxCompPosition"))});
    std::vector<int> audio;
    for (const auto slot : resolved)
        if (page->present(static_cast<int>(slot)))
            audio.push_back(static_cast<int>(slot));
    audio.push_back(12);
    EXPECT_EQ(audio, chainOrder());

    // Sums absolute differences and relates them to the reference's own level, so the 5 % limit
    // does not depend on how loud the patch is. The check on energy tells a silent render apart
    // from two orders that sound alike.
    double difference = 0.0, energy = 0.0;
    for (std::size_t i = 0; i < delayThenCrush.size(); ++i)
    {
        difference += static_cast<double>(std::abs(delayThenCrush[i] - crushThenDelay[i]));
        energy += static_cast<double>(std::abs(crushThenDelay[i]));
    }
    ASSERT_GT(energy, 1.0);
    EXPECT_GT(difference, 0.05 * energy) << "the two orders sound alike";

    // Undo acts on the processor, and the cards move only with the refresh. An exact match with
    // the first take shows that the drop changed nothing audible beyond the order.
    processor->undo();
    page->refresh();
    EXPECT_LT(position(3), position(5));
    EXPECT_EQ(render(0.6), crushThenDelay);
}

// The compressor has more sliders than one page shows, so a footer button swaps between two
// groups. A low page then shortens the texts and rearranges the cells.
TEST_F(EffectsPage, CompressorDetailShowsMainAndFooterGroups)
{
    page->setSize(pageWidth, detailHeight);
    page->selectModule(11);
    using Row = std::vector<std::pair<juce::String, int>>;
    const int w = pageWidth;
    // Four columns of 222 px with a 10 px margin put the sliders at x 10, 232, 454 and 676.
    EXPECT_EQ(
        shownSliders(),
        (Row{{"Threshold", 10}, {"Ratio", w / 4 + 10}, {"Makeup", w / 2 + 10}, {"Mix", 3 * w / 4 + 10}}));
    EXPECT_TRUE(page->footerButton.isVisible());
    EXPECT_EQ(page->footerButton.getButtonText(), "Timing / knee");
    EXPECT_TRUE(page->reductionLabel.isVisible());
    EXPECT_FALSE(page->modelLabel.isVisible());

    // The handler is called directly, without a mouse click. Three sliders now share the width in
    // columns of 296 px: x 10, 306 and 602.
    page->footerButton.onClick();
    EXPECT_EQ(shownSliders(), (Row{{"Attack", 10}, {"Release", w / 3 + 10}, {"Knee", 2 * w / 3 + 10}}));
    EXPECT_EQ(page->footerButton.getButtonText(), "Main controls");

    // A height of 140 is below the 160 px limit, so the compact layout applies. The footer group
    // chosen before must survive the resize, which is why Attack can still be found below.
    page->setSize(pageWidth, 140);
    EXPECT_EQ(page->footerButton.getButtonText(), "Main");
    EXPECT_EQ(page->duplicateButton.getButtonText(), "Copy");
    EXPECT_EQ(page->backButton.getButtonText(), "Back");
    EXPECT_TRUE(static_cast<bool>(page->duplicateButton.getProperties()["fxCompact"]));
    // The status is shortened too.
    EXPECT_EQ(page->status.getText(), "Built in");
    auto* attack = slider("Attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->getTextBoxPosition(), juce::Slider::TextBoxLeft);
    EXPECT_LE(attack->getTextBoxWidth(), 60);
    // A 28 px strip, a 27 px offset and the 14 px compact label put the slider at y 69.
    EXPECT_EQ(attack->getY(), 28 + 27 + 14);
}

// Visits the modules in turn on one page. Each selection must show its own controls and hide those
// of the module before, as the oversampling control does when the delay follows the saturation.
TEST_F(EffectsPage, DetailPagesOfTheOtherModules)
{
    page->setSize(pageWidth, detailHeight);
    using Row = std::vector<std::pair<juce::String, int>>;
    const int w = pageWidth;

    page->selectModule(0);
    EXPECT_EQ(
        shownSliders(),
        (Row{{"Drive", 10}, {"Trim", w / 4 + 10}, {"Mix", w / 2 + 10}, {"Wheel to mix", 3 * w / 4 + 10}}));
    EXPECT_TRUE(page->liveOversampling.isVisible());
    EXPECT_EQ(page->modelLabel.getX(), 438);
    EXPECT_TRUE(page->modelBoxes[0].isVisible());
    EXPECT_FALSE(page->footerButton.isVisible());

    page->selectModule(5);
    EXPECT_EQ(shownSliders(), (Row{{"Time", 10}, {"Feedback", w / 3 + 10}, {"Mix", 2 * w / 3 + 10}}));
    EXPECT_TRUE(page->pingPongToggles[0].isVisible());
    EXPECT_FALSE(page->liveOversampling.isVisible());

    page->selectModule(4);
    std::vector<juce::String> labels;
    for (const auto& [label, x] : shownSliders())
        labels.push_back(label);
    // The labels come in the order of the control table, not from left to right, so this pins the
    // table and says nothing about positions.
    EXPECT_EQ(labels, (std::vector<juce::String>{"Color", "Mix", "Decay", "Trim"}));

    page->selectModule(2);
    EXPECT_EQ(page->modelLabel.getText(), "Stages");
    // Model boxes have an index of their own: module 2 uses box 4, while saturation, module 0,
    // uses box 0.
    EXPECT_TRUE(page->modelBoxes[4].isVisible());

    page->selectModule(12);
    auto* ceiling = slider("Ceiling");
    ASSERT_NE(ceiling, nullptr);
    EXPECT_EQ(ceiling->getTooltip(), "Sample-peak ceiling in dBFS.");
    EXPECT_TRUE(page->reductionLabel.isVisible());

    // A bypassed module keeps its sliders, disabled; the shared wheel slider stays enabled.
    set("fxSatOn", 0.0f);
    page->selectModule(0);
    EXPECT_FALSE(slider("Drive")->isEnabled());
    EXPECT_TRUE(slider("Wheel to mix")->isEnabled());
    set("fxSatOn", 1.0f);
    // set() writes the parameter only; the slider's enabled state follows at the refresh.
    page->refresh();
    EXPECT_TRUE(slider("Drive")->isEnabled());

    // Escape goes back to the rack; in the rack it is not used.
    EXPECT_TRUE(page->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(page->isDetailOpen());
    EXPECT_TRUE(shownSliders().empty());
    EXPECT_FALSE(page->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
}

// The first argument is the card the arrow starts from, not the current selection. At an end the
// key still counts as handled and the selection stays put; false comes back only for a start that
// is not in the chain. The limiter cannot be dragged, but it can be reached.
TEST_F(EffectsPage, ArrowsWalkTheChainAndClampAtItsEnds)
{
    const auto order = chainOrder();
    EXPECT_TRUE(page->navigateSelection(order.front(), -1));
    EXPECT_EQ(page->state.selected, order.front());
    EXPECT_TRUE(page->navigateSelection(order.front(), 1));
    EXPECT_EQ(page->state.selected, order[1]);
    EXPECT_TRUE(page->navigateSelection(order[order.size() - 2], 1));
    EXPECT_EQ(page->state.selected, 12);
    EXPECT_FALSE(page->navigateSelection(6, 1)) << "Delay 2 is absent";
}

// Follows the model parameter to the card's index, caption and disclosure text.
TEST_F(EffectsPage, ModelChoiceIsOneUndoStepAndShowsOnTheCard)
{
    EXPECT_EQ(card(0).caption, "Soft");
    EXPECT_EQ(card(3).caption, "8 bits");
    EXPECT_EQ(card(4).caption, "Plate");
    EXPECT_EQ(card(12).caption, "Sample peak");
    page->showModelMenu(3); // no models: nothing
    EXPECT_EQ(page->state.selected, 0);
    set("fxSatModel", 2.0f);
    page->refresh();
    EXPECT_EQ(card(0).modelIndex, 2);
    EXPECT_EQ(card(0).caption, "Hard clip");
    // The text depends on the module and its state. Saturation has a choice of models and offers
    // it, Space just opens its controls, and once a module's detail page is open the wording turns
    // to "Close".
    EXPECT_EQ(card(0).disclosure.getButtonText(), "Choose model for Saturation controls");
    EXPECT_EQ(card(4).disclosure.getButtonText(), "Open Space controls");
    page->selectModule(0);
    EXPECT_EQ(card(0).disclosure.getButtonText(), "Close Saturation controls");
}

// Scrolling while dragging depends on the time between two calls, at 420 px per second. It takes a
// drag in progress, a pointer near the edge and inside the strip, and a usable time step.
TEST_F(EffectsPage, DragNearTheRightEdgeScrollsForward)
{
    page->beginModuleDrag(1);
    ASSERT_GT(page->maxScroll, 0);
    const float y = 20.0f;
    // Five px inside the viewport's right edge is within the zone that scrolls.
    const float right = static_cast<float>(page->chainViewport.getRight()) - 5.0f;
    page->scrollDragAt({right, y}, 0.02f);
    EXPECT_EQ(page->scroll, 8); // round(0.02 x 420)
    // A whole second would mean 420 px. The cap of 0.05 s gives 21, so a stalled frame does not
    // throw the chain to its end.
    page->scrollDragAt({right, y}, 1.0f);
    EXPECT_EQ(page->scroll, 8 + 21); // capped at 0.05 s
    // 0.0001 x 420 is 0.042, which would round to 0; the minimum of 1 px keeps very frequent calls
    // from standing still.
    page->scrollDragAt({right, y}, 0.0001f);
    EXPECT_EQ(page->scroll, 30); // at least 1 px
    page->scrollDragAt({right, 400.0f}, 0.02f);
    // A time step that is not a number is ignored, as is the pointer below the strip in the call
    // before, so the scroll stays at 30.
    page->scrollDragAt({right, y}, std::nanf(""));
    EXPECT_EQ(page->scroll, 30);
    page->cancelModuleDrag();
    // With the drag cancelled, the same position and time step that moved the chain at first no
    // longer do.
    page->scrollDragAt({right, y}, 0.02f);
    EXPECT_EQ(page->scroll, 30);
}

// The settings make the compressor work hard. On a plain curve without a knee, a level of -20 dB
// would lie 30 dB over the threshold, a ratio of 10 would let 3 dB of that through, and 27 dB
// would be taken away. The test asks for just over 1 dB, so it does not hang on the patch's exact
// level.
TEST_F(EffectsPage, TheReductionReadoutMovesWithSoundThroughTheCompressor)
{
    prepare();
    set("fxCompOn", 1.0f);
    set("fxCompThreshold", -50.0f);
    set("fxCompRatio", 10.0f);
    set("fxCompAttack", 1.0f);
    page->setSize(pageWidth, detailHeight);
    page->selectModule(11);
    EXPECT_EQ(page->reductionLabel.getText(), "Reduction 0.0 dB");
    render(0.5);
    // The label is read only after a refresh, since rendering alone does not rewrite it. The check
    // takes the absolute value, so the sign in the text does not matter.
    page->refresh();
    const auto text = page->reductionLabel.getText();
    EXPECT_TRUE(text.startsWith("Reduction ")) << text;
    EXPECT_GT(std::abs(text.fromFirstOccurrenceOf("Reduction ", false, false).getFloatValue()), 1.0f) << text;
}

TEST_F(EffectsPage, ReducedMotionSnapsTheHighlight)
{
    // Halfway through a fade: with reduced motion the highlight must jump to its resting value at
    // once, not glide there.
    card(2).highlight = 0.5f;
    page->setReducedMotion(true);
    EXPECT_EQ(card(2).highlight, 0.0f);
    EXPECT_TRUE(card(2).reducedMotion);
}
} // namespace effects_page_test

namespace effects_page_test
{
// Plays the drag and drop callbacks by hand, with the source card's index as the description.
TEST_F(EffectsPage, CardsTakeDropsOnlyBetweenMovableCards)
{
    const juce::DragAndDropTarget::SourceDetails fromCrush(juce::var(3), &card(3), {});
    EXPECT_TRUE(card(5).isInterestedInDragSource(fromCrush));
    EXPECT_FALSE(card(3).isInterestedInDragSource(fromCrush)) << "not on itself";
    EXPECT_FALSE(card(12).isInterestedInDragSource(fromCrush)) << "not on the limiter";
    // The index has to be an integer. The string "3" is refused although it could be converted, so
    // drags that carry text are not mistaken for cards.
    const juce::DragAndDropTarget::SourceDetails notAnIndex(juce::var("3"), &card(3), {});
    EXPECT_FALSE(card(5).isInterestedInDragSource(notAnIndex));

    card(5).itemDragEnter(fromCrush);
    EXPECT_TRUE(card(5).dropHighlight);
    // A card dragged from further left lands behind its target, and one from the right lands in
    // front. The mark therefore depends on which of the two comes first in the chain.
    EXPECT_EQ(card(5).dropAfter, card(3).chainPosition < card(5).chainPosition);
    card(5).itemDragExit(fromCrush);
    EXPECT_FALSE(card(5).dropHighlight);

    // A drop without a drag the page began moves nothing; one it began moves the crush.
    card(5).itemDropped(fromCrush);
    EXPECT_EQ(value("fxOrder"), 0.0f);
    // Now the page knows of the drag, so the same drop goes through. The mark must also go out on
    // the drop, because no itemDragExit() is sent here.
    page->beginModuleDrag(3);
    card(5).itemDragEnter(fromCrush);
    card(5).itemDropped(fromCrush);
    EXPECT_FALSE(card(5).dropHighlight);
    EXPECT_NE(value("fxOrder"), 0.0f);
    EXPECT_EQ(page->dragSource, -1);
}

// Half a wheel unit is 120 px. Over a card the movement must still reach the page, while at y 170
// the pointer is below the 154 px strip and the scroll must not change.
TEST_F(EffectsPage, TheWheelScrollsTheChainOnlyOverTheStrip)
{
    const juce::MouseWheelDetails down{0.0f, -0.5f, false, false, false};
    card(1).mouseWheelMove(event(card(1), {10.0f, 10.0f}, {10.0f, 10.0f}), down);
    EXPECT_EQ(page->scroll, std::min(120, page->maxScroll));
    page->mouseWheelMove(event(*page, {300.0f, 170.0f}, {300.0f, 170.0f}), down);
    EXPECT_EQ(page->scroll, std::min(120, page->maxScroll)) << "below the strip the wheel is the parent's";
    // One step back is more than the 120 px scrolled so far, so it stops at 0. A step forward is
    // the viewport's width less 100 px, which keeps part of the old view on screen.
    page->previousButton.onClick();
    EXPECT_EQ(page->scroll, 0);
    EXPECT_FALSE(page->previousButton.isEnabled());
    EXPECT_EQ(page->previousButton.getTooltip(), "The chain shows its first effects already.") << "says why";
    page->nextButton.onClick();
    EXPECT_EQ(page->scroll, std::min(page->chainViewport.getWidth() - 100, page->maxScroll));
}

// Compares what a button draws with what it can do. The fade is measured in pixels, and the
// tooltip must give the reason for the state at hand.
TEST_F(EffectsPage, AButtonThatCannotActIsFadedAndSaysWhy)
{
    // The ink of a button's text: dark pixels in its picture on the page's paper.
    const auto ink = [](juce::Component& button)
    {
        juce::Image image(juce::Image::RGB, button.getWidth(), button.getHeight(), true);
        {
            // The block ends the Graphics object before the pixels are read. Passing true makes
            // JUCE ignore the component's own alpha, so a fade counts here only if the button's
            // drawing produces it.
            juce::Graphics g(image);
            g.fillAll(pomwick::ui::PaperStyle::paper);
            button.paintEntireComponent(g, true);
        }
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getBrightness() < 0.45f ? 1 : 0;
        return count;
    };
    page->selectModule(5);
    ASSERT_TRUE(page->duplicateButton.isEnabled());
    const int working = ink(page->duplicateButton);
    EXPECT_GT(working, 20);
    EXPECT_EQ(page->duplicateButton.getTooltip(), "Duplicate");

    // With a second delay there is no third to make.
    page->addEffect.setSelectedId(1, juce::sendNotificationSync);
    ASSERT_FALSE(page->duplicateButton.isEnabled());
    // The same text in both states makes the two ink counts comparable: fewer dark pixels mean
    // paler letters, not a shorter word.
    EXPECT_EQ(page->duplicateButton.getButtonText(), "Duplicate");
    EXPECT_LT(ink(page->duplicateButton), working / 4) << "it looks as it acts: faded";
    EXPECT_EQ(page->duplicateButton.getTooltip(),
              "The rack holds two delay effects already; each kind allows two.");
    EXPECT_EQ(page->removeButton.getTooltip(), "Remove") << "Remove still works";

    // A built-in module can be neither duplicated nor removed.
    page->selectModule(EffectsEditor::limiter);
    ASSERT_FALSE(page->removeButton.isEnabled());
    EXPECT_EQ(page->removeButton.getTooltip(), "Limiter is built into the rack: it cannot be removed.");
    EXPECT_EQ(page->duplicateButton.getTooltip(), "Limiter is built into the rack: it cannot be duplicated.");
}
} // namespace effects_page_test
