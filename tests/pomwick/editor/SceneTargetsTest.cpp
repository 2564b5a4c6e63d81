// The scene's action targets and the header's chips over the real processor, without a display.
#include "MenusFixture.h"

#include "pomwick/controls/PaperStyle.h"
#include "pomwick/core/AbRequest.h"

namespace
{
using pomwick::ui::SceneAction;
using SceneTargets = MenusFixture;

// Row i is checked against the target whose SceneAction value is i, so the rows must stay in the
// enum's order. An action inserted in the middle shifts the rows after it.
TEST_F(SceneTargets, ElevenTargetsWithTheirTextsAndIds)
{
    auto& targets = editor->sceneActions();
    const std::vector<std::pair<const char*, const char*>> rows{
        {"Choose preset", "scene-presets"},    {"Previous preset", "scene-previous-preset"},
        {"Next preset", "scene-next-preset"},  {"Open patch", "scene-open"},
        {"Save patch", "scene-save"},          {"Settings", "scene-settings"},
        {"Choose object", "scene-sources"},    {"Choose wave", "scene-body-sources"},
        {"Next wave", "scene-slate"},          {"Object / Wave", "scene-balance"},
        {"Random sound", "scene-random-sound"}};
    // Row 8 expects "Next wave", a text that target has only with the wave layer on. The second
    // half of the test turns the layer off and finds another text there.
    setWaveLayer(true);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        auto& t = targets.target(static_cast<SceneAction>(i));
        EXPECT_EQ(t.getComponentID(), rows[i].second);
        EXPECT_EQ(t.getTooltip(), rows[i].first);
        EXPECT_TRUE(t.getWantsKeyboardFocus());
        // Open and Save have no place in the header; every other target lies over its hotspot.
        EXPECT_EQ(t.isVisible(), i != 3 && i != 4) << rows[i].first;
    }
    // Both flags start true, so the check below passes only if the call itself writes false.
    bool clicks = true, children = true;
    targets.target(SceneAction::objectWave).getInterceptsMouseClicks(clicks, children);
    EXPECT_FALSE(clicks) << "a press on the knob is the editor's";
    EXPECT_TRUE(targets.target(SceneAction::objectWave).getDescription().startsWith("35 Object / 65 Wave"));

    setWaveLayer(false);
    auto& slate = targets.target(SceneAction::nextWave);
    EXPECT_EQ(slate.getName(), "Turn on the wave layer");
    EXPECT_EQ(slate.getButtonText(), "Turn on the wave layer");
    EXPECT_EQ(slate.getTooltip(), "Turn on the wave layer");
    EXPECT_EQ(slate.getTitle(), "Turn on the wave layer");

    // The artwork notice is the Settings target's tooltip while it shows.
    editor->setArtworkNotice("Artwork was not changed. Gone.");
    // A frame of zero length is run after each change of the notice and before the tooltip is
    // read; no animation time passes in it.
    editor->advancePresentation(0.0f);
    EXPECT_EQ(targets.target(SceneAction::settings).getTooltip(), "Artwork was not changed. Gone.");
    editor->setArtworkNotice({});
    editor->advancePresentation(0.0f);
    EXPECT_EQ(targets.target(SceneAction::settings).getTooltip(), "Settings");

    // The header targets follow the header's layout.
    const auto& layout = editor->surfaces().header.layout;
    EXPECT_EQ(targets.target(SceneAction::settings).getBounds(), layout.settings.toNearestInt());
    EXPECT_EQ(targets.target(SceneAction::choosePreset).getBounds(), layout.preset.toNearestInt());
    editor->setSize(960, 640);
    // Both sides of the next check are read after this frame, so the target has to have followed
    // the header's layout to the new size.
    editor->advancePresentation(0.0f);
    EXPECT_EQ(targets.target(SceneAction::settings).getBounds(),
              editor->surfaces().header.layout.settings.toNearestInt());
}

// A plain arrow steps by 0.01 and one with Shift by 0.001; a higher value is nearer the Object.
// Right takes 0.5 to 0.49, Shift and left take that to 0.491, and the two undos return through
// 0.49 to 0.5, so neither step may be merged with the other.
TEST_F(SceneTargets, BalanceArrowsStepTheBalanceOneUndoStepEach)
{
    setWaveLayer(true);
    processor->parameter("balance", 0.5f);
    auto& balance = editor->sceneActions().target(SceneAction::objectWave);
    EXPECT_TRUE(balance.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_NEAR(processor->parameter("balance"), 0.49f, 1.0e-5f) << "right is toward the Wave";
    EXPECT_TRUE(
        balance.keyPressed(juce::KeyPress(juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NEAR(processor->parameter("balance"), 0.491f, 1.0e-5f);
    processor->undo();
    EXPECT_NEAR(processor->parameter("balance"), 0.49f, 1.0e-5f);
    processor->undo();
    EXPECT_NEAR(processor->parameter("balance"), 0.5f, 1.0e-5f);
    // Returning false tells JUCE that the key was not used, so it can be offered to the parent
    // components.
    EXPECT_FALSE(balance.keyPressed(juce::KeyPress('x')));

    processor->parameter("balance", 0.995f);
    // A step of 0.001 leaves the value between 0.994 and 0.996. The plain left step of 0.01 would
    // then pass 1.0, so the exact result shows the clamp.
    balance.keyPressed(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0));
    balance.keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    EXPECT_FLOAT_EQ(processor->parameter("balance"), 1.0f) << "never past the Object side";

    setWaveLayer(false);
    // With the layer on, this step would lower the value to 0.99; with it off the value has to
    // stay at 1.0.
    balance.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ(processor->parameter("balance"), 1.0f) << "the balance means nothing without the Wave";
}

TEST_F(SceneTargets, TheUndoChipFollowsTheHistory)
{
    auto& chips = editor->historyControls();
    auto& undo = chips.undo;
    ASSERT_FALSE(processor->canUndo());
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_EQ(undo.getDescription(), "Nothing to undo");
    EXPECT_EQ(chips.redo.getTooltip(), "Nothing to redo");
    // A component that is not a child has index -1, for which getChildComponent returns null. The
    // equality therefore holds only if the chips are a direct child of the editor.
    EXPECT_EQ(editor->getChildComponent(editor->getIndexOfChildComponent(&chips)), &chips);
    // The chips' component is taller than the header's history area by three layout units, scaled
    // with the header and rounded once after the sum.
    EXPECT_EQ(chips.getBounds().getHeight(),
              juce::roundToInt(editor->surfaces().header.layout.history.getHeight() +
                               3.0f * editor->surfaces().header.layout.scale));

    // This direct write happens before the transaction begins, so 0.2 is the value that undoing
    // returns to. It adds no undo step of its own: after a single undo the chip is disabled again.
    processor->parameter("balance", 0.2f);
    auto edit = pomwick::ui::UiEditTransaction::begin(*processor);
    edit.preview("balance", 0.3f);
    edit.commit();
    // The history changed through the processor and not through a chip, so the chips are refreshed
    // by hand before they are read.
    chips.refresh();
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_EQ(undo.getTooltip(), "Undo the last sound edit");
    // No refresh follows this click, so the click itself has to bring both chips up to date.
    chips.undo.onClick();
    EXPECT_FLOAT_EQ(processor->parameter("balance"), 0.2f);
    EXPECT_FALSE(undo.isEnabled());
    EXPECT_TRUE(chips.redo.isEnabled());
}

TEST_F(SceneTargets, OnlyTheSlotThatIsNotPlayingPostsASwitch)
{
    auto& ab = editor->abControls();
    auto& requests = processor->abRequests();
    // Bit 0 of the state tells which slot plays: 0 for A and 1 for B. The checks below rely on
    // starting with A.
    ASSERT_EQ(processor->abState() & 1u, 0u);
    EXPECT_TRUE(ab.slotA.getToggleState());
    EXPECT_EQ(ab.slotA.getDescription(), "Sound A is playing");
    EXPECT_EQ(ab.slotB.getDescription(), "Switch to sound B");
    EXPECT_FALSE(ab.copy.isVisible());
    ab.slotA.onClick();
    EXPECT_EQ(requests.pending(), PomwickProcessor::AbRequest::none);
    // The click only posts a request, which is read here before messages are pumped. The switch
    // itself is waited for afterwards, as a change of bit 0.
    ab.slotB.onClick();
    EXPECT_EQ(requests.pending(), PomwickProcessor::AbRequest::switchSlots);
    pumpMessagesUntil([&] { return (processor->abState() & 1u) != 0; }, 2000);
    ab.refresh();
    EXPECT_TRUE(ab.slotB.getToggleState());
    EXPECT_EQ(ab.slotA.getDescription(), "Switch to sound A");
    EXPECT_EQ(ab.copy.getButtonText(), "Copy to A");

    // Six units leave no room for the slots. Their width has to end at zero.
    ab.setBounds(0, 0, 6, 30);
    EXPECT_EQ(ab.slotA.getWidth(), 0);
    EXPECT_EQ(ab.slotB.getWidth(), 0);
}
} // namespace

namespace
{
// The balance target's action opens the typed entry, but not while the wave layer is off. An edit
// still open when the action runs is dropped without a trace in the history.
TEST_F(SceneTargets, TypedBalanceEntryOnlyWithTheWaveLayerAndNeverInsideAPointerEdit)
{
    setWaveLayer(false);
    editor->performSceneAction(SceneAction::objectWave);
    EXPECT_FALSE(editor->balanceReadout().isVisible());

    setWaveLayer(true);
    processor->parameter("balance", 0.6f);
    // The transaction is left open with 0.2 previewed, as in the middle of a drag. Cancelling it
    // has to restore 0.6, the value it began from, empty the optional and leave nothing to undo.
    editor->uiEdit.emplace(pomwick::ui::UiEditTransaction::begin(*processor));
    editor->uiEdit->preview("balance", 0.2f);
    editor->performSceneAction(SceneAction::objectWave);
    EXPECT_FALSE(editor->uiEdit.has_value());
    EXPECT_FLOAT_EQ(processor->parameter("balance"), 0.6f) << "the pointer's edit is cancelled first";
    EXPECT_FALSE(processor->canUndo());
    // The readout lies over the balance target.
    EXPECT_EQ(editor->balanceReadout().getBounds(),
              editor->sceneActions().target(SceneAction::objectWave).getBounds());
}
} // namespace

namespace
{
// The colour `paintFeedback` leaves in the middle of a 40 x 20 area of white paper.
juce::Colour feedbackCentre(const pomwick::ui::SceneActions& actions, SceneAction a)
{
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    juce::Graphics g(image);
    // An opaque white ground makes a translucent tint readable as a plain colour.
    g.fillAll(juce::Colours::white);
    actions.paintFeedback(g, a, {0.0f, 0.0f, 40.0f, 20.0f});
    // The pixel is taken at the centre, so whatever is drawn along the border does not count.
    return image.getPixelAt(20, 10);
}

TEST(SceneTargetFeedback, HoverAndPressTintTheHotspotAndNothingElseDoes)
{
    // This test has no fixture, so it starts JUCE's GUI itself. The initialiser is declared first
    // so that it outlives the buttons.
    juce::ScopedJuceInitialiser_GUI gui;
    pomwick::ui::SceneActions actions([](SceneAction) {}, [] {});
    auto& t = actions.target(SceneAction::settings);
    // The expected colour is white moved toward the tint by alpha: 0.18 under the pointer and 0.32
    // when pressed. Red alone is compared, within 2 of 255 to allow for rounding in the blend.
    const auto expect = [](float alpha)
    { return juce::Colours::white.interpolatedWith(pomwick::ui::PaperStyle::hoverTint, alpha); };
    EXPECT_EQ(feedbackCentre(actions, SceneAction::settings), juce::Colours::white);
    t.setState(juce::Button::buttonOver);
    const auto hover = feedbackCentre(actions, SceneAction::settings);
    EXPECT_NEAR(hover.getRed(), expect(0.18f).getRed(), 2);
    t.setState(juce::Button::buttonDown);
    const auto down = feedbackCentre(actions, SceneAction::settings);
    EXPECT_NEAR(down.getRed(), expect(0.32f).getRed(), 2);
    // The settings target is still held down here, so its state must not leak into the drawing of
    // another target.
    EXPECT_EQ(feedbackCentre(actions, SceneAction::choosePreset), juce::Colours::white)
        << "only its own target";
}

// The first flag outranks the second: when it is false the text falls to 0.28 although the second
// is true. When it is true, the second chooses between 1.0 and 0.68.
TEST(HeaderChips, TextAlphaByState)
{
    EXPECT_FLOAT_EQ(pomwick::ui::HeaderChipLook::textAlpha(true, true), 1.0f);
    EXPECT_FLOAT_EQ(pomwick::ui::HeaderChipLook::textAlpha(true, false), 0.68f);
    EXPECT_FLOAT_EQ(pomwick::ui::HeaderChipLook::textAlpha(false, true), 0.28f);
}
} // namespace
